#include "shell/program_icon.h"

#include <QFileInfo>
#include <QPixmap>
#include <QThreadPool>

#include <exception>
#include <future>
#include <memory>
#include <vector>

#include "foundation/image_png.h"
#include "foundation/pixel_image.h"
#include "foundation/stream_file.h"
#include "shell/file_types.h"

namespace {

// The first use of Qt's image reader in a process looks through every
// image-format plugin, about 30 ms on the way to the first window; the
// icon's pictures are plain 8-bit PNGs without a gamma chunk, which the
// picture codec decodes to the same pixels. Null when it cannot.
QImage ReadPicture(const std::string& path)
{
    gomb::PixelImage picture;
    try {
        gomb::CStreamFile file;
        if (!file.open(path.c_str(), gomb::CStreamFile::modeRead))
            return QImage();
        gomb::PNGImage codec(picture, true);
        if (!codec.Read(file))
            return QImage();
    } catch (const std::exception&) {
        return QImage();
    }
    QImage image(int(picture.Width()), int(picture.Height()), QImage::Format_ARGB32);
    if (image.isNull())
        return image;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const gomb::ColorI& c = picture(unsigned(x), unsigned(y));
            line[x] = qRgba(c.r, c.g, c.b, c.a);
        }
    }
    return image;
}

// Each PNG picture of the icon beside the program, decoded (null when our codec
// cannot: Qt reads that file when the icon is used), with its file name.
struct Picture {
    QString file;
    QImage image;
};

std::vector<Picture> ReadPictures(const std::string& programDir)
{
    std::vector<Picture> pictures;
    for (const std::string& file : filetypes::IconFiles()) {
        // The PNGs only: the drawing needs Qt's SVG plugin, which may be absent.
        const std::string path = programDir + "/icon/hicolor/" + file;
        const QString name = QString::fromStdString(path);
        if (!name.endsWith(QLatin1String(".png")) || !QFileInfo::exists(name))
            continue;
        pictures.push_back({name, ReadPicture(path)});
    }
    return pictures;
}

struct Reading {
    std::string programDir;
    std::future<std::vector<Picture>> pictures;
};

Reading& PendingReading()
{
    static Reading reading;
    return reading;
}

} // namespace

void StartReadingProgramIcon(const std::string& programDir)
{
    Reading& reading = PendingReading();
    if (reading.pictures.valid())
        return;
    auto task = std::make_shared<std::packaged_task<std::vector<Picture>()>>(
        [programDir] { return ReadPictures(programDir); });
    reading.programDir = programDir;
    reading.pictures = task->get_future();
    // Qt's pool: the application object waits for it before Qt's image plugins go.
    QThreadPool::globalInstance()->start([task] { (*task)(); });
}

QIcon ProgramIcon(const std::string& programDir)
{
    Reading& reading = PendingReading();
    std::vector<Picture> pictures;
    if (reading.pictures.valid() && reading.programDir == programDir)
        pictures = reading.pictures.get();
    else
        pictures = ReadPictures(programDir);
    // Pixmaps belong to the window thread: they are made here.
    QIcon icon;
    for (const Picture& picture : pictures) {
        if (picture.image.isNull())
            icon.addFile(picture.file);
        else
            icon.addPixmap(QPixmap::fromImage(picture.image));
    }
    return icon;
}
