#pragma once
// Every stream of the library: the stream classes with the String and MatX4 forms,
// the file, memory and diagnostic streams.
#include "foundation/stream.h"
#include "foundation/stream_debug.h"
#include "foundation/stream_file.h"
#include "foundation/stream_mem.h"
