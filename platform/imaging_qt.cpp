// The imaging service over Qt's image readers.
#include <QImage>
#include <QImageReader>
#include <QString>

#include "platform/file.h"
#include "platform/imaging.h"

namespace platform {

bool ReadPictureWithQt(const std::string& path, PictureData& out)
{
    // Devices and pipes could block or never end: regular files only.
    if (!IsRegularFile(path))
        return false;
    QImageReader reader(QString::fromStdString(path));
    // Asked before decoding, so a picture that states too large a size is refused without its
    // pixels being read. A format that cannot tell its size goes on to the check after the read.
    const QSize size = reader.size();
    if (size.isValid()) {
        const uint64_t n = uint64_t(size.width()) * uint64_t(size.height());
        if (size.width() <= 0 || size.height() <= 0 || n > MaxPicturePixels)
            return false;
    }
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return false;
    const uint64_t n = uint64_t(image.width()) * uint64_t(image.height());
    if (n == 0 || n > MaxPicturePixels)
        return false;
    // One 32-bit layout whatever the file held, so that the rows below can be read as QRgb.
    image = image.convertToFormat(QImage::Format_RGB32);
    out.width = unsigned(image.width());
    out.height = unsigned(image.height());
    out.pixels.resize(n);
    for (int y = 0; y < image.height(); ++y) {
        // Row y starts at y * width in the output: at width 100, pixel (5, 2) lands at 205. Its
        // top byte is forced to 0xFF.
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            out.pixels[std::size_t(y) * out.width + std::size_t(x)] = 0xFF000000u | (row[x] & 0x00FFFFFFu);
    }
    return true;
}

} // namespace platform
