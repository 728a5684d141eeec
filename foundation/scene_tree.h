#pragma once
// The scene tree: nodes with their key-frame tracks, scene objects, properties
// and textures, and the scene that owns them.
#include "foundation/controllers.h"
#include "foundation/node.h"
#include "foundation/scene.h"
#include "foundation/texture.h"
#include "foundation/tree.h"
