#pragma once
// The background picture of the 3D view and snapshots of the view, without a
// window: reading a picture by its extension, where it sits in the view, and
// writing a frame read from the view as a picture file.
#include <string>
#include <vector>

#include "foundation/pixel_image.h"
#include "foundation/points.h"

namespace bgpicture {

// What the user is told of a picture file that does not read.
inline const char* const kUnreadablePicture = "不能打开这种格式的图片文件！";

// The extension from the last "." of the path's file name, lower case; "" without.
std::string LowerExtension(const std::string& path);
// A JPEG file's name: ".jpg" or ".jpeg" (cameras and most programs write the longer).
bool IsJpegExtension(const std::string& lowerExt);
// The types the load dialog accepts: ".bmp", ".jpg" (".jpeg"), ".png", ".tga", ".tiff", ".tif".
bool IsLoadableExtension(const std::string& lowerExt);
// The types a snapshot is written as: ".bmp", ".png", ".jpg" (".jpeg"), ".tga".
bool IsSnapshotExtension(const std::string& lowerExt);
// The file a snapshot goes to when the save dialog gave `chosen` with its filter
// number `filter` (1 is the JPG filter): a name whose extension is a type a
// snapshot is written as keeps it, and is written as that type; any other name
// gets ".jpg" under the JPG filter and stays as it is under the others.
std::string SnapshotPath(const std::string& chosen, int filter);

// Reads the picture at path into image by the lower-case extension: ".bmp",
// ".png" and ".tga" with the own codecs, ".jpg" and ".jpeg" with the own codec and, when
// that refuses it, the platform's imaging service, ".tif" and ".tiff" with the
// imaging service (pixels from it get alpha 1). Sizes are capped by the codecs
// and the service before anything is allocated. False, image unchanged, for any
// other extension, a file that is not a readable regular file or a picture
// that does not read whole. The picture is decoded into the one copy that image
// takes over. fromPlatform, when given, tells whether the imaging service read it.
bool ReadPicture(const std::string& path, gomb::PixelImage& image, bool* fromPlatform = nullptr);

// Where a w x h picture sits in a view whose top-left and bottom-right window
// corners show the model points p0 and p1: two thirds of the visible width (a
// portrait picture, w < h, two thirds of the visible height), at most one model
// unit per pixel, centred in the view.
struct Placement {
    float halfWidth = 0.0f;
    gomb::Pnt3 offset;
};
Placement PlacePicture(int w, int h, const gomb::Pnt3& p0, const gomb::Pnt3& p1);

// Writes a frame read from the view (four bytes a pixel, blue, green, red,
// alpha; rows bottom-up) as a picture by the path's extension (".bmp" 24-bit,
// ".png", ".jpg" quality 75, ".tga" 32-bit), top row first. False, nothing
// written, for another extension, a frame that does not hold w x h pixels or a
// file that cannot be written.
bool WriteSnapshot(const std::string& path, const std::vector<unsigned char>& bgra, int w, int h);

} // namespace bgpicture
