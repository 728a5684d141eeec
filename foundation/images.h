#pragma once
// Pictures: pixel and palette images, blenders, scalers, the codecs and textures.
#include "foundation/image_bmp.h"
#include "foundation/image_io.h"
#include "foundation/image_jpg.h"
#include "foundation/image_png.h"
#include "foundation/image_ppm.h"
#include "foundation/image_scaler.h"
#include "foundation/image_tga.h"
#include "foundation/pixel_blender.h"
#include "foundation/pixel_image.h"
#include "foundation/texture.h"
