/*
 * Copies the view's PictureMapping field by field into the values the picturemap arithmetic takes,
 * so later changes to the mapping do not reach them.
 */
#include "app/tools/picture/picture_space.h"

namespace picturespace {

picturemap::Placement PlacementOf(const PictureMapping& map)
{
    picturemap::Placement p;
    p.centre = map.centre;
    p.offset = map.offset;
    p.scale = map.scale;
    p.angle = map.angle;
    return p;
}

picturemap::Frame FrameOf(const PictureMapping& map)
{
    picturemap::Frame f;
    f.centre = map.frameCentre;
    f.halfWidth = map.frameHalfWidth;
    f.halfHeight = map.frameHalfHeight;
    return f;
}

} // namespace picturespace
