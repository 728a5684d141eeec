// What a file dropped on the 3D view is taken as: by its name, and only when a
// regular file of a sane size lies there.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/exchange/dropped_file.h"
#include "tests/support/test_support.h"

using droppedfile::Kind;

TEST(DroppedFile, KindByNameAndByWhatLiesThere)
{
    // The TempDir is a local, so the files, links and pipe below are made fresh under its path for
    // this one test.
    testsupport::TempDir dir;
    auto write = [&](const std::string& name) {
        std::ofstream(dir.file(name), std::ios::binary) << "data";
        return dir.file(name);
    };
    const std::string png = write("a.png");
    const std::string library = write("parts.TOB");
    const std::string tiff = write("scan.Tiff");
    const std::string jpeg = write("photo.jpeg");
    const std::string project = write("model.toy");
    std::filesystem::create_directory(dir.file("folder.png"));
    // Opening a pipe for reading waits for a writer, so a Classify that opened the file before
    // looking at its type would hang here.
    ASSERT_EQ(::mkfifo(dir.file("pipe.png").c_str(), 0600), 0);
    // Links are judged by what they lead to: link.jpg ends at the regular a.png and stays a
    // Picture, dirlink.bmp ends at a folder and becomes None.
    std::filesystem::create_symlink(png, dir.file("link.jpg"));
    std::filesystem::create_symlink(dir.file("folder.png"), dir.file("dirlink.bmp"));
    // A sparse file one byte over the limit.
    const std::string huge = dir.file("huge.tga");
    {
        const int fd = ::open(huge.c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, off_t(droppedfile::kMaxDroppedFileBytes + 1)), 0);
        ::close(fd);
    }
    // The limit itself is still accepted: kMaxDroppedFileBytes gives Picture, one byte more gives
    // None.
    const std::string atLimit = dir.file("limit.bmp");
    {
        const int fd = ::open(atLimit.c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, off_t(droppedfile::kMaxDroppedFileBytes)), 0);
        ::close(fd);
    }

    // byName is the answer from the path's text alone, classified the one after looking at the
    // disk. The missing.png row parts the two: its name says Picture, but nothing lies there, so
    // Classify gives None.
    struct Case {
        std::string path;
        Kind byName, classified;
    };
    const Case cases[] = {
        {png, Kind::Picture, Kind::Picture},
        {library, Kind::Library, Kind::Library},
        {tiff, Kind::Picture, Kind::Picture},
        {jpeg, Kind::Picture, Kind::Picture},
        {project, Kind::None, Kind::None},
        {dir.file("folder.png"), Kind::Picture, Kind::None},
        {dir.file("pipe.png"), Kind::Picture, Kind::None},
        {dir.file("link.jpg"), Kind::Picture, Kind::Picture},
        {dir.file("dirlink.bmp"), Kind::Picture, Kind::None},
        {dir.file("missing.png"), Kind::Picture, Kind::None},
        {huge, Kind::Picture, Kind::None},
        {atLimit, Kind::Picture, Kind::Picture},
        {"", Kind::None, Kind::None},
        {dir.file("noextension"), Kind::None, Kind::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(droppedfile::KindOfName(c.path), c.byName) << c.path;
        EXPECT_EQ(droppedfile::Classify(c.path), c.classified) << c.path;
    }
}
