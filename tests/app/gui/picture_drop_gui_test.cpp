// Pictures on the model in the program's real document window: files dropped on
// the 3D view (pictures, part libraries, and things that are no file), a region
// of the background picture mapped by an outline, a dropped picture placed over
// the model and pasted into the paint of the part under it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QUrl>
#include <QWindow>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/exchange/picture_commands.h"
#include "app/frame/command_table.h"
#include "app/views/pat_view.h"
#include "app/model/part_tex_paint.h"
#include "app/tools/free_hand/free_hand_draw_toy.h"
#include "foundation/texture.h"
#include "kernel/mesh/texpaint.h"
#include "tests/app/gui/exposure_hold.h"
#include "tests/app/gui/menu_choice.h"
#include "tests/app/gui/program_window_fixture.h"
#include "tests/app/gui/view_mouse.h"
#include "tests/app/gui/window_strokes.h"
#include "tests/foundation/image_test_support.h"
#include "tests/kernel/mesh/mesh_fixtures.h"
#include "tests/services/recording_prompter.h"
#include "tests/support/file_drags.h"
#include "tests/support/test_support.h"
#include "tests/support/x_input.h"

#include <X11/keysym.h>

using gomb::Pnt3;
using strokes::ClosedCircle;

namespace {

// Quarter colours of the test pictures: top-left red, top-right green,
// bottom-left blue, bottom-right yellow.
const gomb::ColorI kQuarters[4] = {gomb::ColorI(255, 0, 0, 255), gomb::ColorI(0, 255, 0, 255),
    gomb::ColorI(0, 0, 255, 255), gomb::ColorI(255, 255, 0, 255)};

gomb::PixelImage QuarterPicture(unsigned w, unsigned h)
{
    gomb::PixelImage p(w, h);
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x)
            p(x, y) = kQuarters[(y < h / 2 ? 0 : 2) + (x < w / 2 ? 0 : 1)];
    return p;
}

bool Near(const gomb::ColorI& c, const gomb::ColorI& want, int tolerance)
{
    return std::abs(int(c.r) - int(want.r)) <= tolerance && std::abs(int(c.g) - int(want.g)) <= tolerance
        && std::abs(int(c.b) - int(want.b)) <= tolerance;
}

struct PictureWindow : ProgramWindowFixture {
    PictureWindow() : ProgramWindowFixture("", QSize(900, 700))
    {
        if (frame) {
            view = frame->m_pToyView;
            glWindow = view->GetGLWindow();
        }
    }

    FFreeHandDrawToy* Tool() { return FFreeHandDrawToy::Of(view->GetTool()); }

    // A window point in device pixels as an event position.
    QPoint At(const CPoint& p) const
    {
        const double r = glWindow->devicePixelRatio();
        return QPoint(int(std::lround(p.x / r)), int(std::lround(p.y / r)));
    }
    CPoint Centre() const { return CPoint(view->m_gl.Width() / 2, view->m_gl.Height() / 2); }

    // Drags a file over window point p of the 3D view and drops it there;
    // false when the drag was not accepted.
    bool DropAt(const std::string& file, const CPoint& p) { return DropAtScreen(file, glWindow->mapToGlobal(At(p))); }

    // The drag and drop as the window system hands them over: to the widget
    // under the point that takes drops (Qt passes a refused drag on to its
    // parents); false when no widget accepted the drag.
    bool DropAtScreen(const std::string& file, const QPoint& global)
    {
        // The URL of the name's bytes, as file managers hand any name over
        // (one in GBK is no UTF-8: no QString holds it).
        QMimeData data;
        const QByteArray bytes(file.data(), qsizetype(file.size()));
        data.setUrls({QUrl::fromEncoded("file://" + bytes.toPercentEncoding("/"))});
        QWidget* under = main.childAt(main.mapFromGlobal(global));
        QWidget* target = testsupport::DropTaker(under ? under : &main);
        return target && testsupport::DragAndDrop(target, target->mapFromGlobal(global), data);
    }

    // The window point of a model point (parts: with the model's turn) or of a
    // point of the placed picture (without it).
    CPoint WindowOf(const Pnt3& p, bool model)
    {
        const Pnt3 out = WindowPointOf(*view, p, model);
        return CPoint(int(out.x), int(out.y));
    }

    // The colour of window pixel p in a frame drawn now.
    gomb::ColorI PixelAt(const CPoint& p)
    {
        std::vector<unsigned char> px;
        int w = 0, h = 0;
        if (!view->ReadFramePixels(px, w, h) || p.x < 0 || p.y < 0 || p.x >= w || p.y >= h)
            return gomb::ColorI(0, 0, 0, 0);
        const unsigned char* q = &px[(std::size_t(h - 1 - p.y) * std::size_t(w) + std::size_t(p.x)) * 4];
        return gomb::ColorI(q[2], q[1], q[0], q[3]);
    }

    void Stroke(const std::vector<CPoint>& pts)
    {
        QTest::mouseEvent(QTest::MouseMove, glWindow, Qt::NoButton, Qt::NoModifier, At(pts[0]));
        QTest::mousePress(glWindow, Qt::LeftButton, Qt::NoModifier, At(pts[0]));
        for (std::size_t i = 1; i < pts.size(); ++i)
            QTest::mouseEvent(QTest::MouseMove, glWindow, Qt::LeftButton, Qt::NoModifier, At(pts[i]));
        QTest::mouseRelease(glWindow, Qt::LeftButton, Qt::NoModifier, At(pts.back()));
    }
    void DoubleClick(const CPoint& p)
    {
        QTest::mouseEvent(QTest::MouseMove, glWindow, Qt::NoButton, Qt::NoModifier, At(p));
        QTest::mouseClick(glWindow, Qt::LeftButton, Qt::NoModifier, At(p));
        QTest::mouseDClick(glWindow, Qt::LeftButton, Qt::NoModifier, At(p));
    }

    CToyView* view = nullptr;
    QWindow* glWindow = nullptr;
};

} // namespace

TEST(PictureDropGui, DroppedFilesAreTakenOrRefusedWithTheirReason)
{
    servicestest::RecordingPrompter prompter;
    servicestest::ScriptedFileDialog dialog;
    testsupport::TempDir dir;
    PictureWindow w;
    ASSERT_TRUE(w.exposed);
    CDrawDoc& doc = *w.doc;
    CToyView& view = *w.view;

    const std::string picture = dir.file("quarters.png");
    gomb::PixelImage quarters = QuarterPicture(64, 48);
    ASSERT_TRUE(imagetest::WriteFileWith<gomb::PNGImage>(picture, quarters, true));
    std::filesystem::create_directory(dir.file("folder.png"));
    ASSERT_EQ(::mkfifo(dir.file("pipe.png").c_str(), 0600), 0);
    std::filesystem::create_directory(dir.file("folder.tob"));

    // Named like pictures and libraries, but no files: accepted as drags, then
    // refused without a message, a picture or a part (a pipe would block a reader).
    for (const char* name : {"folder.png", "pipe.png", "folder.tob", "missing.png"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(w.DropAt(dir.file(name), w.Centre()));
        EXPECT_EQ(doc.m_model.size(), 0);
        EXPECT_FALSE(view.m_showPicture);
        EXPECT_FALSE(view.Mapping().Active());
        EXPECT_LT(doc.m_bgTexture, 0);
    }
    EXPECT_FALSE(w.DropAt(dir.file("model.toy"), w.Centre())) << "projects are the main window's";
    EXPECT_TRUE(prompter.Texts().empty());

    // Damaged files say why nothing came of the drop, on an empty model and
    // (below) on one with parts.
    const std::string good = testsupport::ReadFile(picture);
    ASSERT_TRUE(testsupport::WriteFile(dir.file("cut.png"), good.substr(0, good.size() / 2)));
    ASSERT_TRUE(testsupport::WriteFile(dir.file("cut.jpeg"), "\xFF\xD8\xFF\xE0 cut short"));
    ASSERT_TRUE(testsupport::WriteFile(dir.file("noise.tob"), "VER 12200\nHEND\n\x42\x5a\x68\x39garbage"));
    ASSERT_TRUE(testsupport::WriteFile(dir.file("plain.tob"), "not a library at all"));
    const struct {
        const char* name;
        const char* message;
    } damaged[] = {
        {"cut.png", "不能打开这种格式的图片文件！"},
        {"cut.jpeg", "不能打开这种格式的图片文件！"},
        {"noise.tob", "无法打开该文件！"},
        {"plain.tob", "无法打开该文件！"},
    };
    const auto dropDamaged = [&] {
        for (const auto& d : damaged) {
            SCOPED_TRACE(d.name);
            const int parts = doc.m_model.size();
            prompter.Clear();
            EXPECT_TRUE(w.DropAt(dir.file(d.name), w.Centre()));
            EXPECT_EQ(prompter.Texts(), std::vector<std::string>{d.message});
            EXPECT_EQ(doc.m_model.size(), parts);
            EXPECT_FALSE(view.Mapping().Active());
        }
        prompter.Clear();
    };
    dropDamaged();
    EXPECT_LT(doc.m_bgTexture, 0);

    // A picture dropped on an empty model becomes the background picture, and
    // the tool goes to selection; its name may be in GBK.
    const std::string gbkName = dir.file("\xC4\xA3\xD0\xCD.png");
    std::filesystem::copy_file(picture, gbkName);
    ASSERT_TRUE(w.DropAt(gbkName, w.Centre()));
    EXPECT_TRUE(prompter.Texts().empty());
    EXPECT_TRUE(view.m_showPicture);
    EXPECT_GE(doc.m_bgTexture, 0);
    EXPECT_EQ(w.Tool()->GetSubMode(), SubMode::Select);
    EXPECT_FALSE(view.Mapping().Active());
    const CPoint c = w.Centre();
    EXPECT_TRUE(Near(w.PixelAt(CPoint(c.x - 10, c.y - 10)), kQuarters[0], 3));
    EXPECT_TRUE(Near(w.PixelAt(CPoint(c.x + 10, c.y + 10)), kQuarters[3], 3));

    // A library dropped on the view adds its parts; one that would pass the part
    // limit adds none.
    gomb::XSubToy part;
    part.id = doc.m_nextToyId++;
    part.name = "Toy0";
    part.mesh3D = gomb::TMesh(meshfix::Cube(100));
    doc.m_model.subToys.push_back(part);
    InitSubToyTexPaint(doc, 0, 0x3366CC);
    doc.m_model.selIdx.push_back(0);
    dialog.Choose(dir.file("cube"));
    ASSERT_TRUE(w.Execute(cmd::kSaveToyLib));
    ASSERT_TRUE(std::filesystem::exists(dir.file("cube.tob")));
    const int steps = doc.UndoStepCount();
    ASSERT_TRUE(w.DropAt(dir.file("cube.tob"), CPoint(c.x + 100, c.y)));
    ASSERT_EQ(doc.m_model.size(), 2);
    EXPECT_EQ(doc.UndoStepCount(), steps + 1);
    EXPECT_TRUE(prompter.Texts().empty());
    dropDamaged();
    EXPECT_EQ(doc.UndoStepCount(), steps + 1);
    while (doc.m_model.size() < 50)
        doc.m_model.subToys.push_back(doc.m_model.subToys[0]);
    EXPECT_TRUE(w.DropAt(dir.file("cube.tob"), c));
    EXPECT_EQ(doc.m_model.size(), 50);
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"不能生成多于50个模型！"});
}

TEST(PictureDropGui, UnderTheOtherToolsOnlyLibrariesAreTakenWhereTheyAreDropped)
{
    servicestest::RecordingPrompter prompter;
    servicestest::ScriptedFileDialog dialog;
    testsupport::TempDir dir;
    PictureWindow w;
    ASSERT_TRUE(w.exposed);
    CDrawDoc& doc = *w.doc;
    CToyView& view = *w.view;
    const CPoint c = w.Centre();

    const std::string picture = dir.file("quarters.png");
    gomb::PixelImage quarters = QuarterPicture(64, 48);
    ASSERT_TRUE(imagetest::WriteFileWith<gomb::PNGImage>(picture, quarters, true));
    ASSERT_TRUE(testsupport::WriteFile(dir.file("plain.tob"), "not a library at all"));
    w.AddParts({{meshfix::Cube(100), 0.0}});
    doc.m_model.selIdx.push_back(0);
    dialog.Choose(dir.file("cube"));
    ASSERT_TRUE(w.Execute(cmd::kSaveToyLib));
    ASSERT_TRUE(std::filesystem::exists(dir.file("cube.tob")));
    ASSERT_TRUE(w.Execute(cmd::kRuler));
    ASSERT_FALSE(view.IsFreeHandToolActive());

    // The library's parts land with their centre under the drop point.
    const struct {
        const char* name;
        CPoint at;
        int partsAfter;
        std::vector<std::string> messages;
    } drops[] = {
        {"quarters.png", c, 1, {}},
        {"plain.tob", c, 1, {"无法打开该文件！"}},
        {"cube.tob", CPoint(c.x + 120, c.y - 60), 2, {}},
    };
    for (const auto& d : drops) {
        SCOPED_TRACE(d.name);
        prompter.Clear();
        EXPECT_TRUE(w.DropAt(dir.file(d.name), d.at));
        EXPECT_EQ(prompter.Texts(), d.messages);
        ASSERT_EQ(doc.m_model.size(), d.partsAfter);
        EXPECT_FALSE(view.m_showPicture) << "the ruler takes no pictures";
        EXPECT_LT(doc.m_bgTexture, 0);
        EXPECT_FALSE(view.Mapping().Active());
        if (d.partsAfter < 2)
            continue;
        gomb::Pnt3 max, min;
        doc.m_model.subToys[1].mesh3D.GetRect3D(max, min);
        const CPoint landed = w.WindowOf((max + min) * 0.5, true);
        EXPECT_NEAR(landed.x, d.at.x, 3);
        EXPECT_NEAR(landed.y, d.at.y, 3);
    }
    EXPECT_FALSE(view.IsFreeHandToolActive());
}

TEST(PictureDropGui, FilesDraggedOverTheViewsGoOnToTheWindowsAroundThem)
{
    // The views' native windows do not keep drags: a project over the 3D view
    // reaches the main window (which opens projects), and a picture over the
    // flat view is not taken for the 3D view.
    testsupport::TempDir dir;
    PictureWindow w;
    ASSERT_TRUE(w.exposed);
    std::vector<std::string> reachedMain;
    struct MainDrops : QObject {
        std::vector<std::string>* seen = nullptr;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::DragEnter) {
                static_cast<QDragEnterEvent*>(e)->acceptProposedAction();
                return true;
            }
            if (e->type() == QEvent::Drop) {
                auto* drop = static_cast<QDropEvent*>(e);
                seen->push_back(drop->mimeData()->urls().first().toLocalFile().toStdString());
                drop->acceptProposedAction();
                return true;
            }
            return false;
        }
    } mainDrops;
    mainDrops.seen = &reachedMain;
    w.main.setAcceptDrops(true);
    w.main.installEventFilter(&mainDrops);

    const std::string project = dir.file("model.toy");
    ASSERT_TRUE(w.DropAt(project, w.Centre()));
    ASSERT_EQ(reachedMain.size(), 1u);
    EXPECT_EQ(reachedMain[0], project);

    const std::string picture = dir.file("quarters.png");
    gomb::PixelImage quarters = QuarterPicture(64, 48);
    ASSERT_TRUE(imagetest::WriteFileWith<gomb::PNGImage>(picture, quarters, true));
    ASSERT_TRUE(w.Execute(cmd::kSplitBoth));
    QWidget* flat = w.frame->m_pPatView->GetContainer();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.frame->m_pPatView->GetGLWindow(), testsupport::kEventWaitMs));
    ASSERT_TRUE(w.DropAtScreen(picture, flat->mapToGlobal(flat->rect().center())));
    ASSERT_EQ(reachedMain.size(), 2u) << "left to the main window";
    EXPECT_FALSE(w.view->m_showPicture);
    EXPECT_LT(w.doc->m_bgTexture, 0);
    // With the flat view alone, where the 3D view was before.
    const QPoint overHidden = w.glWindow->mapToGlobal(w.At(w.Centre()));
    ASSERT_TRUE(w.Execute(cmd::kSplitFlatOnly));
    ASSERT_TRUE(w.DropAtScreen(picture, overHidden));
    ASSERT_EQ(reachedMain.size(), 3u) << "left to the main window";
    EXPECT_FALSE(w.view->m_showPicture);
    // Over the 3D view the same picture is the 3D view's.
    ASSERT_TRUE(w.Execute(cmd::kSplitBoth));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.glWindow, testsupport::kEventWaitMs));
    ASSERT_TRUE(w.DropAt(picture, w.Centre()));
    EXPECT_EQ(reachedMain.size(), 3u);
    EXPECT_TRUE(w.view->m_showPicture);
}

TEST(PictureDropGui, PlacedPicturesArePastedIntoThePaintUnderThem)
{
    servicestest::RecordingPrompter prompter;
    testsupport::TempDir dir;
    PictureWindow w;
    ASSERT_TRUE(w.exposed);
    CDrawDoc& doc = *w.doc;
    CToyView& view = *w.view;
    const CPoint c = w.Centre();

    // A grey background picture, and a large sphere in front of it.
    const std::string background = dir.file("grey.bmp");
    gomb::PixelImage grey(80, 60);
    grey.Fill(gomb::ColorI(128, 128, 128, 255));
    ASSERT_TRUE(imagetest::WriteFileWith<gomb::BMPImage>(background, grey, 24, false, true));
    ASSERT_TRUE(LoadBGPicture(doc, background));
    w.AddParts({{meshfix::Icosphere(4, 260), 0.0}});
    InitSubToyTexPaint(doc, 0, 0xC0C0C0);
    // The new part's step with its paint, as the tools record a part they make.
    doc.m_undoRecords.clear();
    auto* made = new gomb::XToyModelUndoRedoData;
    doc.SetToysUndoRedoData(made, gomb::cvector<bool>(1, true), gomb::cvector<bool>(1, true));
    doc.m_undoRecords.push_back(made);
    doc.AddUndoRedoData();
    ASSERT_TRUE(w.Execute(cmd::kPictureMap));
    ASSERT_EQ(w.Tool()->GetSubMode(), SubMode::PictureMap);

    // No mapping without a closed outline; then a loop over the background
    // picture maps its region, as one undo step.
    int steps = doc.UndoStepCount();
    w.Stroke({CPoint(c.x - 40, c.y), CPoint(c.x, c.y - 40), CPoint(c.x + 40, c.y)});
    EXPECT_FALSE(view.Mapping().Active());
    w.Stroke(ClosedCircle(c, 40, 16));
    ASSERT_TRUE(view.Mapping().Active());
    EXPECT_EQ(doc.m_mapTexture, doc.m_bgTexture);
    EXPECT_EQ(doc.UndoStepCount(), steps + 1);
    const gomb::PixelImage backgroundTexels = doc.m_scene.GetTexture(unsigned(doc.m_bgTexture))->GetImage();

    // A picture dropped on the model is placed there over it, one pixel a model
    // unit, in a texture of its own: the background keeps its picture.
    const std::string picture = dir.file("quarters.png");
    gomb::PixelImage quarters = QuarterPicture(192, 128);
    ASSERT_TRUE(imagetest::WriteFileWith<gomb::PNGImage>(picture, quarters, true));
    steps = doc.UndoStepCount();
    ASSERT_TRUE(w.DropAt(picture, c));
    ASSERT_TRUE(view.Mapping().Active());
    EXPECT_EQ(w.Tool()->GetSubMode(), SubMode::PictureMap);
    ASSERT_GE(doc.m_mapTexture, 0);
    EXPECT_NE(doc.m_mapTexture, doc.m_bgTexture);
    const gomb::PixelImage& afterDrop = doc.m_scene.GetTexture(unsigned(doc.m_bgTexture))->GetImage();
    ASSERT_EQ(afterDrop.Width(), backgroundTexels.Width());
    EXPECT_TRUE(std::equal(backgroundTexels.GetBuffer(), backgroundTexels.GetBufferEnd(), afterDrop.GetBuffer(),
        [](const gomb::ColorI& a, const gomb::ColorI& b) { return Near(a, b, 0); }));
    EXPECT_EQ(doc.UndoStepCount(), steps) << "a drop records no step";
    ASSERT_EQ(view.Mapping().outline.size(), 5u);
    const CPoint topLeft = w.WindowOf(view.Mapping().outline[1], false);
    const CPoint bottomRight = w.WindowOf(view.Mapping().outline[3], false);
    ASSERT_LT(topLeft.x + 40, bottomRight.x);
    ASSERT_LT(topLeft.y + 30, bottomRight.y);
    EXPECT_NEAR((topLeft.x + bottomRight.x) / 2.0, c.x, 2);
    EXPECT_NEAR(double(bottomRight.x - topLeft.x) / (bottomRight.y - topLeft.y), 192.0 / 128, 0.05);
    const int qx = (bottomRight.x - topLeft.x) / 4, qy = (bottomRight.y - topLeft.y) / 4;
    EXPECT_TRUE(Near(w.PixelAt(CPoint(c.x - qx, c.y - qy)), kQuarters[0], 3)) << "shown over the model";
    EXPECT_TRUE(Near(w.PixelAt(CPoint(c.x + qx, c.y - qy)), kQuarters[1], 3));
    EXPECT_TRUE(Near(w.PixelAt(CPoint(c.x - qx, c.y + qy)), kQuarters[2], 3));
    EXPECT_TRUE(Near(w.PixelAt(CPoint(c.x + qx, c.y + qy)), kQuarters[3], 3));

    // A double click beside the picture pastes nothing.
    w.DoubleClick(CPoint(bottomRight.x + 30, c.y));
    EXPECT_EQ(doc.UndoStepCount(), steps);
    gomb::TMesh& mesh = doc.m_model.subToys[0].mesh3D;
    EXPECT_EQ(mesh.GetTexPaint().nDrawFace, 0);

    // One inside pastes it into the sphere's paint under it, as one step.
    w.DoubleClick(c);
    EXPECT_EQ(doc.UndoStepCount(), steps + 1);
    EXPECT_TRUE(view.Mapping().Active()) << "the picture stays placed";
    const TexPaint& paint = mesh.GetTexPaint();
    ASSERT_GT(paint.nDrawFace, 0);
    const int b = paint.blockWidth;
    const Pnt3 toViewer = view.m_viewVec1;
    int checked = 0, outsideChecked = 0;
    for (int f = 0; f < mesh.GetFNum(); ++f) {
        const gomb::TFace& face = mesh.GetF(f);
        if (face.Norm().dotmultiple(toViewer) < 0.5)
            continue;
        CPoint corner[3];
        bool inside = true, outside = true;
        for (int k = 0; k < 3; ++k) {
            corner[k] = w.WindowOf(mesh.GetV(face.p(k)).Pos(), true);
            inside = inside && corner[k].x > topLeft.x + 4 && corner[k].x < bottomRight.x - 4
                && corner[k].y > topLeft.y + 4 && corner[k].y < bottomRight.y - 4;
            outside = outside
                && (corner[k].x < topLeft.x - 4 || corner[k].x > bottomRight.x + 4 || corner[k].y < topLeft.y - 4
                    || corner[k].y > bottomRight.y + 4);
        }
        const FacePaintInfo& info = paint.faceInfo[f];
        if (outside) {
            EXPECT_FALSE(info.painted) << "face " << f << " lies beside the picture";
            ++outsideChecked;
            continue;
        }
        if (!inside)
            continue;
        ASSERT_TRUE(info.painted) << "face " << f;
        // The texel next to the centroid shows the picture's quarter there.
        const CPoint g((corner[0].x + corner[1].x + corner[2].x) / 3, (corner[0].y + corner[1].y + corner[2].y) / 3);
        if (std::abs(g.x - c.x) < 5 || std::abs(g.y - (topLeft.y + bottomRight.y) / 2) < 5)
            continue;
        const int quarter = (g.y < (topLeft.y + bottomRight.y) / 2 ? 0 : 2) + (g.x < c.x ? 0 : 1);
        const gomb::PixelImage& img = doc.m_scene.GetTexture(unsigned(paint.imageTexIdx[info.image]))->GetImage();
        EXPECT_TRUE(Near(img(unsigned(info.x + b - 2), unsigned(info.y + b - 2)), kQuarters[quarter], 40))
            << "face " << f << " in quarter " << quarter;
        ++checked;
    }
    EXPECT_GE(checked, 8);
    EXPECT_GE(outsideChecked, 8);

    // Undo takes the paste back, the picture still placed as that step left
    // it; the next undo takes back the step that placed a picture, and the
    // picture goes from the screen. A redo does not place it again.
    ASSERT_TRUE(w.Execute(cmd::kUndo));
    EXPECT_EQ(doc.m_model.subToys[0].mesh3D.GetTexPaint().nDrawFace, 0);
    EXPECT_TRUE(view.Mapping().Active());
    ASSERT_TRUE(w.Execute(cmd::kUndo));
    EXPECT_FALSE(view.Mapping().Active());
    EXPECT_FALSE(Near(w.PixelAt(CPoint(c.x - qx, c.y - qy)), kQuarters[0], 3)) << "no picture over the model";
    ASSERT_TRUE(w.Execute(cmd::kRedo));
    EXPECT_FALSE(view.Mapping().Active());
    EXPECT_TRUE(prompter.Texts().empty());
}

// Leaving the mode with a right click takes a picture that was placed but never
// pasted from the screen at once: it must not look as if it were on the part.
TEST(PictureDropGui, ARightClickTakesAnUnpastedPictureFromTheScreen)
{
    servicestest::RecordingPrompter prompter;
    testsupport::TempDir dir;
    PictureWindow w;
    ASSERT_TRUE(w.exposed);
    // Only the program's own frames count: an exposure would draw one anyway.
    const ExposureHold hold(w.glWindow);
    CDrawDoc& doc = *w.doc;
    CToyView& view = *w.view;
    const CPoint c = w.Centre();
    w.AddParts({{meshfix::Icosphere(4, 260), 0.0}});
    InitSubToyTexPaint(doc, 0, 0xC0C0C0);

    const std::string picture = dir.file("quarters.png");
    gomb::PixelImage quarters = QuarterPicture(192, 128);
    ASSERT_TRUE(imagetest::WriteFileWith<gomb::PNGImage>(picture, quarters, true));
    ASSERT_EQ(w.Tool()->GetSubMode(), SubMode::Outline);
    ASSERT_TRUE(w.DropAt(picture, c));
    ASSERT_TRUE(view.Mapping().Active());
    ASSERT_EQ(w.Tool()->GetSubMode(), SubMode::PictureMap);
    EXPECT_EQ(menuchoice::TipsPageOf(view), 10001 + 32) << "the tips window names picture mapping";
    const CPoint topLeft = w.WindowOf(view.Mapping().outline[1], false);
    const CPoint bottomRight = w.WindowOf(view.Mapping().outline[3], false);
    const CPoint inTopLeft(
        (3 * topLeft.x + bottomRight.x) / 4, (3 * topLeft.y + bottomRight.y) / 4);
    auto shown = [&](const CPoint& p) {
        view.FlushRender();
        const QPoint g = w.glWindow->mapToGlobal(w.At(p));
        const QColor q = w.glWindow->screen()->grabWindow(0, g.x(), g.y(), 1, 1).toImage().pixelColor(0, 0);
        return gomb::ColorI(q.red(), q.green(), q.blue(), 255);
    };
    view.Render();
    ASSERT_TRUE(Near(shown(inTopLeft), kQuarters[0], 3)) << "the placed picture is on the screen";
    const int steps = doc.UndoStepCount();

    const CPoint beside(c.x, bottomRight.y + 60);
    QTest::mouseEvent(QTest::MouseMove, w.glWindow, Qt::NoButton, Qt::NoModifier, w.At(beside));
    QTest::mouseClick(w.glWindow, Qt::RightButton, Qt::NoModifier, w.At(beside));
    EXPECT_EQ(w.Tool()->GetSubMode(), SubMode::Select);
    EXPECT_FALSE(view.Mapping().Active());
    EXPECT_FALSE(Near(shown(inTopLeft), kQuarters[0], 3)) << "the picture is gone from the screen";
    EXPECT_EQ(doc.UndoStepCount(), steps);
    EXPECT_EQ(doc.m_model.subToys[0].mesh3D.GetTexPaint().nDrawFace, 0) << "nothing was pasted";
    EXPECT_TRUE(prompter.Texts().empty());
}

TEST(PictureDropGui, OutlineSketchMapsOnOkAndPlacedPictureFollowsTheDrag)
{
    servicestest::RecordingPrompter prompter;
    testsupport::TempDir dir;
    PictureWindow w;
    ASSERT_TRUE(w.exposed);
    CDrawDoc& doc = *w.doc;
    CToyView& view = *w.view;
    const CPoint c = w.Centre();
    view.Sketch().advanceFun = true;
    w.AddParts({{meshfix::Icosphere(2, 200), 0.0}});

    // Without a background picture the mode is not offered, and an outline drawn
    // in it maps nothing.
    EXPECT_FALSE(platform::Commands().Query(cmd::kPictureMap).enabled);
    w.Tool()->SetSubMode(SubMode::PictureMap);
    w.Stroke(ClosedCircle(c, 50, 16));
    EXPECT_FALSE(view.Mapping().Active());
    EXPECT_EQ(w.Tool()->GetSubMode(), SubMode::PictureMap);

    const std::string background = dir.file("grey.bmp");
    gomb::PixelImage grey(80, 60);
    grey.Fill(gomb::ColorI(128, 128, 128, 255));
    ASSERT_TRUE(imagetest::WriteFileWith<gomb::BMPImage>(background, grey, 24, false, true));
    ASSERT_TRUE(LoadBGPicture(doc, background));
    ASSERT_TRUE(w.Execute(cmd::kPictureMap));

    // With the sketch workflow the outline becomes a sketch with its dialog; Cancel
    // drops it, OK maps it.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        w.Stroke(ClosedCircle(c, 50, 16));
        EXPECT_FALSE(view.Mapping().Active());
        EXPECT_EQ(w.Tool()->GetSubMode(), SubMode::SketchEdit);
        EXPECT_EQ(w.Tool()->m_nSketchSubMode, SubMode::PictureMap);
        EXPECT_TRUE(w.Tool()->m_sketch.m_bHasSketch);
        QWidget* dlg = w.Tool()->OptionDialog();
        ASSERT_NE(dlg, nullptr);
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_EQ(dlg->windowTitle(), QString::fromUtf8("轮廓线编辑"));
        const int steps = doc.UndoStepCount();
        QMetaObject::invokeMethod(dlg, ok ? "accept" : "reject");
        EXPECT_FALSE(dlg->isVisible());
        EXPECT_EQ(w.Tool()->GetSubMode(), SubMode::PictureMap);
        EXPECT_FALSE(w.Tool()->m_sketch.m_bHasSketch);
        EXPECT_EQ(view.Mapping().Active(), ok);
        EXPECT_EQ(doc.UndoStepCount(), steps + (ok ? 1 : 0));
    }
    ASSERT_TRUE(view.Mapping().Active());
    EXPECT_EQ(doc.m_mapTexture, doc.m_bgTexture);
    // The region's picture coordinates follow its place over the background
    // picture: the loop's centre is the picture's centre.
    const std::size_t n = view.Mapping().outline.size();
    ASSERT_GE(n, 6u);
    ASSERT_EQ(view.Mapping().texCoords.size(), 2 * n);
    double u = 0, v = 0;
    for (std::size_t i = 0; i < n; ++i) {
        u += view.Mapping().texCoords[int(2 * i)];
        v += view.Mapping().texCoords[int(2 * i + 1)];
    }
    EXPECT_NEAR(u / n, 0.5, 0.03);
    EXPECT_NEAR(v / n, 0.5, 0.03);

    // A plain drag moves the placed picture by the drag's model length and
    // records nothing; a press without a drag changes nothing.
    const int steps = doc.UndoStepCount();
    const Pnt3 before = view.Mapping().offset;
    w.Stroke({c, CPoint(c.x + 10, c.y), CPoint(c.x + 30, c.y + 20)});
    const double pixel = 2 * view.m_halfWidth / view.m_gl.Width();
    EXPECT_NEAR(view.Mapping().offset.x - before.x, 30 * pixel, 1.5 * pixel);
    EXPECT_NEAR(view.Mapping().offset.y - before.y, -20 * pixel, 1.5 * pixel);
    const Pnt3 moved = view.Mapping().offset;
    w.Stroke({CPoint(c.x + 30, c.y + 20)});
    EXPECT_NEAR(view.Mapping().offset.x, moved.x, 1e-9);
    EXPECT_EQ(doc.UndoStepCount(), steps);
    EXPECT_TRUE(view.Mapping().Active());
    EXPECT_TRUE(prompter.Texts().empty());
}

// An Alt drag with both buttons scales the placed picture by one per cent a
// pixel; one quick step of a hundred pixels or more to the left used to make the
// scale zero or negative: the picture vanished (or turned over) and no drag
// brought it back. Real X input, so that Alt and the buttons are read as the
// user holds them.
TEST(PictureDropGui, AQuickShrinkingDragKeepsThePlacedPictureAndItsWayBack)
{
    testsupport::TempDir dir;
    PictureWindow w;
    ASSERT_TRUE(w.exposed);
    testsupport::XPointer x;
    ASSERT_TRUE(x.Ok());
    CDrawDoc& doc = *w.doc;
    CToyView& view = *w.view;
    const CPoint c = w.Centre();
    const std::string background = dir.file("quarters.bmp");
    gomb::PixelImage quarters = QuarterPicture(160, 120);
    ASSERT_TRUE(imagetest::WriteFileWith<gomb::BMPImage>(background, quarters, 24, false, true));
    ASSERT_TRUE(LoadBGPicture(doc, background));
    w.AddParts({{meshfix::Icosphere(3, 200), 0.0}});
    ASSERT_TRUE(w.Execute(cmd::kPictureMap));
    w.Stroke(ClosedCircle(c, 40, 16));
    ASSERT_TRUE(view.Mapping().Active());

    const qreal r = w.glWindow->devicePixelRatio();
    auto screen = [&](const CPoint& p) { return w.glWindow->mapToGlobal(w.At(p)) * r; };
    auto reach = [&](const CPoint& p) {
        x.MoveTo(screen(p));
        x.Send();
        return QTest::qWaitFor([&] { return view.m_mousePoint.x == p.x && view.m_mousePoint.y == p.y; },
            testsupport::kEventWaitMs);
    };
    // One Alt drag with both buttons from the centre by dx in a single move.
    auto scaleDrag = [&](int dx) {
        ASSERT_TRUE(x.KeyDown(XK_Alt_L));
        ASSERT_TRUE(reach(c));
        x.Press(1);
        x.Press(3);
        x.Send();
        EXPECT_TRUE(reach(CPoint(c.x + dx, c.y))) << dx;
        x.Release(3);
        x.Release(1);
        x.Send();
        ASSERT_TRUE(x.KeyUp(XK_Alt_L));
    };
    const struct { int dx; bool shrinks; } steps[] = {
        {-100, true}, {-150, true}, {-400, true}, {60, false}, {150, false}};
    for (const auto& step : steps) {
        const float before = view.Mapping().scale;
        scaleDrag(step.dx);
        const float after = view.Mapping().scale;
        EXPECT_GT(after, 0.f) << "step " << step.dx << ": the picture stays the right way up and on screen";
        if (step.shrinks)
            EXPECT_LT(after, before) << step.dx;
        else
            EXPECT_GT(after, before) << step.dx;
    }
    EXPECT_TRUE(view.Mapping().Active());
}
