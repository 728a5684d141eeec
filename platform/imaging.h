#pragma once
// The platform's imaging service: reads picture types that the system's own
// codecs do not read (TIFF, GIF, ...). The kernel calls ReadPicture; the
// program installs the service at start (StartImagingService) and removes it at
// exit. Without a service, as in kernel tests, ReadPicture reads nothing.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct PictureData {
    unsigned width = 0;
    unsigned height = 0;
    // Packed 0xAARRGGBB, row-major, top row first.
    std::vector<uint32_t> pixels;
};

// A reader fills out and returns true, or returns false.
using PictureReader = bool (*)(const std::string& path, PictureData& out);

// Installs a reader (null removes it); returns the previous one.
PictureReader SetPictureReader(PictureReader reader);
PictureReader GetPictureReader();
// False when no reader is installed or it cannot read the file. The picture
// has at most MaxPicturePixels pixels and exactly width x height of them.
bool ReadPicture(const std::string& path, PictureData& out);

constexpr uint64_t MaxPicturePixels = uint64_t(1) << 26;

// The Qt reader behind the service: any type the Qt image plugins read, the
// pixels opaque. Only regular files are opened.
bool ReadPictureWithQt(const std::string& path, PictureData& out);
void StartImagingService();
void StopImagingService();

} // namespace platform
