#pragma once
// Pictures: pixel and palette images, blenders, scalers, the codecs and textures.
#include "foundation/image_scaler.h"
#include "foundation/pixel_blender.h"
#include "foundation/pixel_image.h"
