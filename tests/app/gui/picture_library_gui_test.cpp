// The picture, snapshot and part-library commands of the document window, run
// through the command route on a shown window, with the frames read back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMainWindow>
#include <QMimeData>
#include <QUrl>
#include <QWindow>
#include <QScreen>
#include <QTest>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>

#include "app/frame/command_table.h"
#include "foundation/stream_file.h"
#include "app/frame/doc_template.h"
#include "app/exchange/library_commands.h"
#include "app/frame/draw_frame.h"
#include "app/model/draw_doc.h"
#include "app/tools/registration/tools_registration.h"
#include "app/views/toy_view.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/command_registry.h"
#include "platform/control_id.h"
#include "platform/progress.h"
#include "services/prog_status_bar.h"
#include "services/sys_manager.h"
#include "tests/app/gui/program_window_fixture.h"
#include "tests/app/gui/toy_view_fixture.h"
#include "tests/foundation/image_test_support.h"
#include "tests/kernel/mesh/mesh_fixtures.h"
#include "tests/services/recording_prompter.h"
#include "tests/support/file_drags.h"
#include "tests/support/recording_progress_bar.h"

namespace {

using platform::Commands;

// The program's window at 900 x 700, untitled, with its 3D view at hand.
struct DocumentWindow : ProgramWindowFixture {
    DocumentWindow() : ProgramWindowFixture("", QSize(900, 700))
    {
        if (frame)
            view = frame->m_pToyView;
    }

    CToyView* view = nullptr;
};

bool Near(const gomb::ColorI& c, int r, int g, int b, int tolerance)
{
    return std::abs(int(c.r) - r) <= tolerance && std::abs(int(c.g) - g) <= tolerance
        && std::abs(int(c.b) - b) <= tolerance;
}

} // namespace

TEST(PictureLibraryGui, PictureShowsInTheViewAndSnapshotsKeepItsTopLeftCorner)
{
    if (!imagetest::HaveConvert())
        GTEST_SKIP() << "ImageMagick's convert is the independent reader";
    servicestest::RecordingPrompter prompter;
    servicestest::ScriptedFileDialog dialog;
    testsupport::TempDir dir;
    DocumentWindow w;
    ASSERT_TRUE(w.exposed);
    CToyView& view = *w.view;
    const int W = view.m_gl.Width(), H = view.m_gl.Height();

    // A red picture through the command: centred, two thirds of the width or one
    // unit a pixel, whichever is less.
    gomb::PixelImage red(64, 48);
    red.Fill(gomb::ColorI(255, 0, 0, 255));
    const std::string picture = dir.file("red.png");
    ASSERT_TRUE(imagetest::WriteFileWith<gomb::PNGImage>(picture, red, true));
    EXPECT_TRUE(Commands().Query(cmd::kLoadPicture).enabled);
    dialog.Choose(picture);
    ASSERT_TRUE(Commands().Execute(cmd::kLoadPicture));
    gomb::Pnt3 p0, p1;
    ASSERT_TRUE(view.GetVisibleCorners(p0, p1));
    EXPECT_TRUE(view.m_showPicture);
    EXPECT_FLOAT_EQ(view.m_pictureHalfWidth, float(std::min(std::fabs(p1.x - p0.x) / 3, 64.0)));
    EXPECT_NEAR(view.m_pictureOffset.x, (p0.x + p1.x) / 2, 1e-6);
    std::vector<unsigned char> frame;
    int fw = 0, fh = 0;
    ASSERT_TRUE(view.ReadFramePixels(frame, fw, fh));
    ASSERT_EQ(fw, W);
    ASSERT_EQ(fh, H);
    auto at = [&](int x, int yFromTop) {
        const unsigned char* p = &frame[(std::size_t(fh - 1 - yFromTop) * std::size_t(fw) + std::size_t(x)) * 4];
        return gomb::ColorI(p[2], p[1], p[0], p[3]);
    };
    EXPECT_TRUE(Near(at(W / 2, H / 2), 255, 0, 0, 2));

    // A marker: the picture moved into the view's top-left corner, 24 pixels wide.
    const double unitsPerPixel = std::fabs(p1.x - p0.x) / W;
    const float half = float(12 * unitsPerPixel);
    view.m_pictureHalfWidth = half;
    view.m_pictureOffset = gomb::Pnt3(p0.x + half, p0.y - half * 48.0 / 64.0, 0);
    view.Render();

    struct Case {
        std::string typed; // the name as typed
        int filter;        // the filter left chosen
        std::string written;
        int tolerance; // the marker shows its picture resampled into a texture
    };
    const Case cases[] = {
        {"shot.bmp", 3, "shot.bmp", 6},
        {"shot.png", 2, "shot.png", 6},
        {"shot.tga", 4, "shot.tga", 6},
        {"shot.jpg", 1, "shot.jpg", 40},
        // A name of a type that is written is written as that type whatever the
        // filter; another name under the JPG filter is written as JPEG.
        {"other.png", 1, "other.png", 6},
        {"other.bmp", 1, "other.bmp", 6},
        {"plain", 1, "plain.jpg", 40},
        // ".jpeg" names a JPEG as well, under any filter.
        {"photo.jpeg", 1, "photo.jpeg", 40},
        {"PHOTO2.JPEG", 2, "PHOTO2.JPEG", 40},
        {"plain.gif", 1, "plain.gif.jpg", 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        dialog.Choose(dir.file(c.typed), c.filter);
        ASSERT_TRUE(Commands().Execute(cmd::kSaveSnapshot));
        gomb::PixelImage read;
        // ImageMagick keeps a TGA's rows in file order and their orientation apart.
        const bool tga = c.written.find(".tga") != std::string::npos;
        ASSERT_TRUE(imagetest::ReadWithMagick(dir, dir.file(c.written), unsigned(W), unsigned(H), read,
            tga ? "-auto-orient" : ""));
        EXPECT_TRUE(Near(read(2, 2), 255, 0, 0, c.tolerance));
        EXPECT_TRUE(Near(read(unsigned(W) - 3, unsigned(H) - 3), 255, 255, 255, c.tolerance));
        EXPECT_TRUE(Near(read(2, unsigned(H) - 3), 255, 255, 255, c.tolerance));
        EXPECT_TRUE(Near(read(40, 40), 255, 255, 255, c.tolerance));
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("other.png.jpg")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("other.bmp.jpg")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("photo.jpeg.jpg")));
    EXPECT_EQ(testsupport::ReadFile(dir.file("PHOTO2.JPEG")).substr(0, 2), "\xFF\xD8");
    EXPECT_EQ(testsupport::ReadFile(dir.file("other.png")).substr(0, 4), "\x89PNG");
    EXPECT_EQ(testsupport::ReadFile(dir.file("other.bmp")).substr(0, 2), "BM");
    EXPECT_EQ(testsupport::ReadFile(dir.file("plain.gif.jpg")).substr(0, 2), "\xFF\xD8");
    // Another type under another filter writes nothing.
    dialog.Choose(dir.file("shot.gif"), 5);
    ASSERT_TRUE(Commands().Execute(cmd::kSaveSnapshot));
    EXPECT_FALSE(std::filesystem::exists(dir.file("shot.gif")));
    EXPECT_TRUE(prompter.Texts().empty());
    // A folder that cannot be written says so.
    dialog.Choose(dir.file("missing/shot.png"), 2);
    ASSERT_TRUE(Commands().Execute(cmd::kSaveSnapshot));
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
    EXPECT_EQ(prompter.Texts(), std::vector<std::string> {"保存文件失败！"});

    // With only the flat view shown the snapshot is the 3D view's frame at the
    // size it was last shown at, the same picture as with both views shown (not
    // a sliver of the squeezed window, nor a refusal), and alike for every type.
    prompter.Clear();
    ASSERT_TRUE(Commands().Execute(cmd::kSplitFlatOnly));
    ASSERT_FALSE(view.GetContainer()->isVisible());
    for (const Case& c : {cases[0], cases[1], cases[2], cases[3]}) {
        SCOPED_TRACE("hidden " + c.written);
        const std::string hidden = dir.file("hidden-" + c.written);
        dialog.Choose(hidden, c.filter);
        ASSERT_TRUE(Commands().Execute(cmd::kSaveSnapshot));
        const bool tga = c.written.find(".tga") != std::string::npos;
        gomb::PixelImage shown, read;
        ASSERT_TRUE(imagetest::ReadWithMagick(dir, dir.file(c.written), unsigned(W), unsigned(H), shown,
            tga ? "-auto-orient" : ""));
        ASSERT_TRUE(imagetest::ReadWithMagick(dir, hidden, unsigned(W), unsigned(H), read,
            tga ? "-auto-orient" : ""));
        int differ = 0;
        for (unsigned y = 0; y < unsigned(H); ++y)
            for (unsigned x = 0; x < unsigned(W); ++x)
                differ += Near(read(x, y), shown(x, y).r, shown(x, y).g, shown(x, y).b, 1) ? 0 : 1;
        EXPECT_EQ(differ, 0);
        EXPECT_TRUE(Near(read(2, 2), 255, 0, 0, c.tolerance));
    }
    EXPECT_TRUE(prompter.Texts().empty());
    // The 3D view shown again draws and snapshots as before.
    ASSERT_TRUE(Commands().Execute(cmd::kSplitBoth));
    dialog.Choose(dir.file("shown.png"), 2);
    ASSERT_TRUE(Commands().Execute(cmd::kSaveSnapshot));
    gomb::PixelImage again;
    ASSERT_TRUE(imagetest::ReadWithMagick(dir, dir.file("shown.png"), unsigned(W), unsigned(H), again));
    EXPECT_TRUE(Near(again(2, 2), 255, 0, 0, 6));
    EXPECT_TRUE(prompter.Texts().empty());
}

TEST(PictureLibraryGui, LibraryCommandsFollowTheSelectionAndAddParts)
{
    servicestest::RecordingPrompter prompter;
    servicestest::ScriptedFileDialog dialog;
    testsupport::TempDir dir;
    DocumentWindow w;
    ASSERT_TRUE(w.exposed);
    CDrawDoc& doc = *w.doc;

    EXPECT_FALSE(Commands().Query(cmd::kSaveToyLib).enabled);
    EXPECT_TRUE(Commands().Query(cmd::kOpenToyLib).enabled);
    gomb::XSubToy part;
    part.id = doc.m_nextToyId++;
    part.name = "Toy0";
    part.mesh3D = gomb::TMesh(meshfix::Cube(100));
    doc.m_model.subToys.push_back(part);
    doc.AddTexPaintColor(0xFF3366CC);
    doc.m_model.subToys[0].mesh3D.InitTMeshTexPaint(doc.m_texWidth, doc.m_blockWidth, 0);
    EXPECT_FALSE(Commands().Query(cmd::kSaveToyLib).enabled);
    doc.m_model.selIdx.push_back(0);
    ASSERT_TRUE(Commands().Query(cmd::kSaveToyLib).enabled);

    dialog.Choose(dir.file("cube"));
    ASSERT_TRUE(Commands().Execute(cmd::kSaveToyLib));
    ASSERT_TRUE(std::filesystem::exists(dir.file("cube.tob")));
    dialog.Choose(dir.file("cube.tob"));
    ASSERT_TRUE(Commands().Execute(cmd::kOpenToyLib));
    ASSERT_EQ(doc.m_model.size(), 2);
    // The open dialog started where the library was just kept, not beside the
    // project (which has no folder yet).
    ASSERT_EQ(dialog.Requests().size(), 2u);
    EXPECT_EQ(dialog.Requests()[1].folder, std::filesystem::path(dir.file("cube.tob")).parent_path().string());
    EXPECT_EQ(doc.m_model.subToys[1].color, 0xCC6633u);
    EXPECT_EQ(doc.m_palette.size(), 1u);
    EXPECT_TRUE(doc.IsCanUnDo());

    // Dropped on the window, the library lands under the drop point, in front
    // of the model by its depth toward the viewer.
    CToyView& view = *w.view;
    QWindow* glWindow = view.GetGLWindow();
    const QPoint inWindow(glWindow->width() / 4, glWindow->height() / 3);
    const qreal ratio = glWindow->devicePixelRatio();
    view.m_gl.SceneBegin();
    view.SetProjection();
    view.SetModelView();
    view.RotAxis();
    const gomb::Pnt3 under =
        view.m_gl.Cvt2Dto3D(int(inWindow.x() * ratio), int(inWindow.y() * ratio), gomb::Pnt3(0, 0, 0));
    view.m_gl.SceneEnd();
    const double pixel = 2 * view.m_halfWidth / view.m_gl.Width();
    double box[6];
    doc.m_model.GetToyBox(box[0], box[1], box[2], box[3], box[4], box[5]);
    const gomb::Pnt3 e = view.m_viewVec1;
    ASSERT_GT(std::fabs(e.z), 0.5);
    const double t = e.z > 0 ? box[4] : -box[5];

    QWidget* target = w.frame;
    const QPoint at = target->mapFromGlobal(glWindow->mapToGlobal(inWindow));
    auto drag = [&](const std::string& file) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(file))});
        return testsupport::DragAndDrop(target, at, data);
    };
    EXPECT_FALSE(drag(dir.file("project.toy"))) << "projects are the main window's";
    ASSERT_TRUE(drag(dir.file("cube.tob")));
    ASSERT_EQ(doc.m_model.size(), 3);
    gomb::TMesh& dropped = doc.m_model.subToys[2].mesh3D;
    dropped.ComputeMeshBox3D();
    gomb::Pnt3 max, min;
    dropped.GetRect3D(max, min);
    const gomb::Pnt3 centre = (max + min) * 0.5;
    const gomb::Pnt3 expected = under + e * t;
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(centre[k], expected[k], 2 * pixel) << "axis " << k;
    EXPECT_TRUE(prompter.Texts().empty());
}

// A dense part's library takes seconds to come in: the status bar rises as its
// parts are read and placed, and hides at the end.
TEST(PictureLibraryGui, APartLibraryComesInWithRisingProgress)
{
    testsupport::TempDir dir;
    CDrawDoc doc;
    doc.OnNewDocument();
    for (int i = 0; i < 2; ++i) {
        gomb::XSubToy part;
        part.id = doc.m_nextToyId++;
        part.mesh3D = gomb::TMesh(meshfix::Cube(100));
        doc.m_model.subToys.push_back(part);
        doc.m_model.subToys[i].mesh3D.InitTMeshTexPaint(doc.m_texWidth, doc.m_blockWidth, 0);
        doc.m_model.selIdx.push_back(i);
    }
    doc.AddTexPaintColor(0xFF3366CC);
    // The readable form the project manager writes before compressing.
    const std::string path = dir.file("two.tob");
    {
        gomb::CStreamFile out;
        ASSERT_TRUE(out.open(path.c_str(), gomb::CStreamFile::modeCreate));
        out.set_ascii(true);
        out.textout("VER 12200\nHEND\n");
        ASSERT_TRUE(doc.AddToToyLib(out));
        out.flush();
        out.close();
    }
    doc.OnNewDocument();

    testsupport::ProgressRecorder progress;
    ASSERT_TRUE(LoadToyLib(doc, path, 12200, gomb::Pnt3(0, 0, 0), true));
    EXPECT_EQ(doc.m_model.size(), 2);
    EXPECT_TRUE(testsupport::RoseAndClosedAtZero(progress.bar->positions, 4u));
}
