// Paint strokes and commits drawn over the scene the last whole frame kept:
// the press, the queued moves and the release draw only what changed over it,
// and the screen ends with what a whole frame draws.
#include "tests/app/gui/frame_pacing_fixture.h"

using gomb::Pnt3;
using namespace framepacing;

// Paint strokes on one of two parts, each press finding the scene the last
// whole frame kept: the press and its moves draw the painted part over that
// scene, and what the screen ends with is what a whole frame draws, changed
// only where the part is.
TEST(FramePacingGui, PaintStrokesOverTheKeptSceneShowOnTheirPartAndNowhereElse)
{
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    t.HideTips();
    t.AddSphere(Pnt3(0, 0, 0), 120);
    t.AddSphere(Pnt3(-230, 0, 0), 60);
    t.ReadyBrush(0);
    t.s.view.m_renderMode = 1;
    t.s.view.Render();
    // The painted sphere's box on screen, with room for the brush circle.
    const CPoint c = t.WindowOf(Pnt3(0, 0, 0));
    const int reach = std::abs(t.WindowOf(Pnt3(120, 0, 0)).x - c.x) + 12;
    const CPoint other = t.WindowOf(Pnt3(-230, 0, 0));
    ASSERT_GT(other.x, 0);
    ASSERT_LT(other.x + reach, c.x);

    auto paint = [&](uint32_t colour, int dy) {
        t.s.view.Tools().curColor = colour;
        const CPoint press(c.x - 60, c.y + dy);
        std::vector<CPoint> moves;
        for (int i = 1; i <= 30; ++i)
            moves.push_back(CPoint(press.x + 4 * i, press.y + (i % 2)));
        t.Press(press);
        return QueueMovesTillDrawn(t, moves);
    };
    auto release = [&] {
        t.Release(CPoint(c.x + 60, c.y));
        return WaitTillDrawn(t);
    };

    ASSERT_TRUE(paint(0x2020E0, 0));
    EXPECT_EQ(DifferencesFromAWholeFrame(t), 0);
    ASSERT_TRUE(release());
    const QImage before = Shown(t);

    // The second stroke, in another colour across another band of the part.
    ASSERT_TRUE(paint(0x20E020, 30));
    const QImage after = Shown(t);
    EXPECT_EQ(DifferencesFromAWholeFrame(t), 0);
    ASSERT_EQ(before.size(), after.size());
    int inside = 0, outside = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x) {
            if (before.pixel(x, y) == after.pixel(x, y))
                continue;
            if (std::abs(x - c.x) <= reach && std::abs(y - c.y) <= reach)
                ++inside;
            else
                ++outside;
        }
    EXPECT_GT(inside, 100);
    EXPECT_EQ(outside, 0);
    ASSERT_TRUE(release());
    EXPECT_EQ(DifferencesFromAWholeFrame(t), 0);

    // The press draws over the scene kept before it, not a whole frame: a
    // background changed since is not seen until a whole frame is drawn.
    const QPoint corner(before.width() - 4, 3);
    t.s.view.m_bgColor = 0x0000FF;
    ASSERT_TRUE(paint(0x2020E0, -30));
    EXPECT_EQ(Shown(t).pixel(corner), before.pixel(corner));
    // The release commits the paint and draws the part over that scene too.
    ASSERT_TRUE(release());
    EXPECT_EQ(Shown(t).pixel(corner), before.pixel(corner));
    t.s.view.Render();
    EXPECT_EQ(qRed(Shown(t).pixel(corner)), 255);
    EXPECT_EQ(qBlue(Shown(t).pixel(corner)), 0);
    EXPECT_EQ(DifferencesFromAWholeFrame(t), 0);
}

// When the loop is idle after a shown frame, the view builds the pipelines a
// press will use, among them a painted part drawn over a kept scene. That is
// neither shown nor kept: the screen stays as it was, and the first paint
// stroke draws a whole frame of the scene as it is then.
TEST(FramePacingGui, PipelinesBuiltWhenIdleShowNothingAndKeepNoScene)
{
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    CToyView& v = t.s.view;
    t.HideTips();
    t.AddSphere(Pnt3(0, 0, 0), 120);
    // The frame is drawn in the fill, whose frames keep no scene; the brush's
    // press then finds only what the priming may have kept.
    t.ReadyBrush(0, SubMode::Fill);
    v.m_renderMode = 1;
    v.Render();
    const QImage shown = Shown(t);
    ASSERT_TRUE(QTest::qWaitFor([&] { return v.PipelinesPrimed(); }, testsupport::kEventWaitMs));
    EXPECT_TRUE(Shown(t) == shown);
    t.tool->SetSubMode(SubMode::Brush);

    // A background changed without a frame is seen at the stroke's press.
    const QPoint corner(shown.width() - 4, 3);
    v.m_bgColor = 0x0000FF;
    const CPoint c = t.WindowOf(Pnt3(0, 0, 0));
    t.Press(CPoint(c.x - 60, c.y));
    ASSERT_TRUE(WaitTillDrawn(t));
    EXPECT_EQ(qRed(Shown(t).pixel(corner)), 255);
    EXPECT_EQ(qBlue(Shown(t).pixel(corner)), 0);
    EXPECT_EQ(DifferencesFromAWholeFrame(t), 0);
    t.Release(CPoint(c.x - 60, c.y));
}

// The first stroke or paint stroke after a whole frame in its sub-mode: the
// frame kept its scene, so the press and the moves draw over it and no whole
// frame of every part holds the moves back; the outline's release draws the
// whole frame, the paint stroke's draws over the scene too.
TEST(FramePacingGui, TheFirstStrokeAfterAWholeFrameDrawsOverItsScene)
{
    const struct {
        const char* name;
        SubMode subMode;
        int dx; // where the press lies from the part's centre
    } cases[] = {{"brush", SubMode::Brush, -60}, {"outline", SubMode::Outline, 160}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        FreeHandView t;
        ASSERT_TRUE(t.s.exposed);
        // Only the press and the moves draw until the release.
        const ExposureHold hold(t.w);
        CToyView& v = t.s.view;
        t.HideTips();
        t.AddSphere(Pnt3(0, 0, 0), 120);
        const gomb::TMesh& mesh = t.ReadyBrush(0, k.subMode);
        v.m_renderMode = 1;
        v.Render();
        const QImage before = Shown(t);
        const QPoint corner(before.width() - 4, 3);
        // Seen only by a whole frame.
        v.m_bgColor = 0x0000FF;
        const CPoint c = t.WindowOf(Pnt3(0, 0, 0));
        const CPoint press(c.x + k.dx, c.y);
        std::vector<CPoint> moves;
        for (int i = 1; i <= 30; ++i)
            moves.push_back(CPoint(press.x + 3 * i, press.y + 2 * i));
        t.Press(press);
        ASSERT_TRUE(QueueMovesTillDrawn(t, moves));
        const QImage held = Shown(t);
        EXPECT_EQ(held.pixel(corner), before.pixel(corner));
        // What the moves drew is on screen.
        EXPECT_FALSE(held == before);
        if (k.subMode == SubMode::Brush) {
            const TexPaint& paint = mesh.GetTexPaint();
            EXPECT_TRUE(paint.imageFaces.size() > 1 && paint.imageFaces[1].size() > 0);
        } else {
            EXPECT_EQ(int(t.tool->m_stroke2D.size()), int(moves.size()) + 1);
        }
        t.Release(moves.back());
        ASSERT_TRUE(WaitTillDrawn(t));
        // The paint stroke's release draws over the kept scene as its moves
        // did; the outline's draws a whole frame.
        if (k.subMode == SubMode::Brush) {
            EXPECT_EQ(Shown(t).pixel(corner), before.pixel(corner));
            v.Render();
        }
        EXPECT_EQ(qBlue(Shown(t).pixel(corner)), 0);
    }
}

// Between paint strokes the brush circle follows the pointer and the arrow keys
// size it: the hovers and the keys draw it over the kept scene (no whole frame
// of every part), and what is on screen is what a whole frame shows with the
// circle there.
TEST(FramePacingGui, BrushHoversAndSizeKeysAfterAStrokeDrawOnlyTheCircleOverTheKeptScene)
{
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    const ExposureHold hold(t.w);
    CToyView& v = t.s.view;
    t.HideTips();
    t.AddSphere(Pnt3(0, 0, 0), 120);
    t.ReadyBrush(0);
    v.m_renderMode = 1;
    v.Render();
    const CPoint c = t.WindowOf(Pnt3(0, 0, 0));
    std::vector<CPoint> stroke;
    for (int i = 0; i <= 10; ++i)
        stroke.push_back(CPoint(c.x - 60 + 4 * i, c.y));
    t.Stroke(stroke);
    ASSERT_TRUE(WaitTillDrawn(t));
    const QImage painted = Shown(t);
    const QPoint corner(painted.width() - 4, 3);
    // Seen only by a whole frame.
    const uint32_t bg = v.m_bgColor;
    v.m_bgColor = 0x0000FF;
    std::vector<CPoint> hovers;
    for (int i = 1; i <= 20; ++i)
        hovers.push_back(CPoint(c.x - 20 + 3 * i, c.y + 30 + (i % 2)));
    ASSERT_TRUE(QueueMovesTillDrawn(t, hovers, Qt::NoModifier, Qt::NoButton));
    const QImage hovered = Shown(t);
    EXPECT_EQ(hovered.pixel(corner), painted.pixel(corner));
    EXPECT_NE(hovered, painted);
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(t.w, Qt::Key_Up);
    ASSERT_TRUE(WaitTillDrawn(t));
    const QImage larger = Shown(t);
    EXPECT_EQ(larger.pixel(corner), painted.pixel(corner));
    EXPECT_NE(larger, hovered);
    v.m_bgColor = bg;
    EXPECT_EQ(DifferencesFromAWholeFrame(t), 0);
}

// The red pixels (a brush circle) within 90 pixels of p, either way.
static int RedAround(const QImage& shown, const CPoint& p)
{
    int red = 0;
    for (int y = std::max(0, p.y - 90); y <= std::min(shown.height() - 1, p.y + 90); ++y)
        for (int x = std::max(0, p.x - 90); x <= std::min(shown.width() - 1, p.x + 90); ++x) {
            const QRgb c = shown.pixel(x, y);
            red += qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60 ? 1 : 0;
        }
    return red;
}

// Every brush that shows a circle shows it, red, at the pointer while no
// button is held, not where the last drawn frame left it: the flattening brush
// and the curve paint as the paint brush does.
TEST(FramePacingGui, EveryBrushCircleFollowsThePointerWhileNoButtonIsHeld)
{
    const struct {
        const char* name;
        SubMode subMode;
    } cases[] = {{"flattening", SubMode::Flatten}, {"brush", SubMode::Brush}, {"curve paint", SubMode::CurvePaint}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        FreeHandView t;
        ASSERT_TRUE(t.s.exposed);
        const ExposureHold hold(t.w);
        CToyView& v = t.s.view;
        t.HideTips();
        t.AddSphere(Pnt3(0, 0, 0), 150).color = 0x808080;
        t.ReadyBrush(0, k.subMode);
        t.tool->m_nBrushSize = 20;
        v.Tools().brushRadius = 15;
        v.m_renderMode = 1;
        const CPoint c = t.WindowOf(Pnt3(0, 0, 0));
        const CPoint a(c.x - 100, c.y - 10), b(c.x + 100, c.y + 10);
        ASSERT_TRUE(QueueMovesTillDrawn(t, {a}, Qt::NoModifier, Qt::NoButton));
        v.Render();
        ASSERT_TRUE(WaitTillDrawn(t));
        EXPECT_GT(RedAround(Shown(t), a), 20);
        std::vector<CPoint> hovers;
        for (int i = 1; i <= 20; ++i)
            hovers.push_back(CPoint(a.x + (b.x - a.x) * i / 20, a.y + (b.y - a.y) * i / 20));
        ASSERT_TRUE(QueueMovesTillDrawn(t, hovers, Qt::NoModifier, Qt::NoButton));
        const QImage shown = Shown(t);
        EXPECT_GT(RedAround(shown, b), 20);
        EXPECT_EQ(RedAround(shown, a), 0);
        EXPECT_EQ(DifferencesFromAWholeFrame(t), 0);
    }
}

// A paint stroke across overlapping parts changes part on the way: the stroke
// on each is committed and the next is painted from the next move on. They
// are drawn again over the scene the press kept, with no whole frame, and the
// screen ends as a whole frame shows them all. A quick stroke crosses many
// parts before a frame comes: past a handful, still drawn over the scene while
// they hold at most half of the scene's faces.
TEST(FramePacingGui, APaintStrokeAcrossPartsDrawsThemOverTheKeptScene)
{
    struct RowCase {
        const char* name;
        int parts;
        double radius, step;
        // A part beside the row, unpainted, of this subdivision level (0: none).
        int besideLevel;
    };
    const RowCase cases[] = {
        {"two large parts", 2, 100, 140, 0},
        {"twelve small parts beside one of more faces", 12, 24, 34, 4},
    };
    for (const RowCase& rc : cases) {
        SCOPED_TRACE(rc.name);
        FreeHandView t;
        ASSERT_TRUE(t.s.exposed);
        CToyView& v = t.s.view;
        t.HideTips();
        const double x0 = -rc.step * (rc.parts - 1) / 2;
        for (int i = 0; i < rc.parts; ++i)
            t.AddSphere(Pnt3(x0 + rc.step * i, 0, 0), rc.radius);
        if (rc.besideLevel > 0)
            t.AddSphere(Pnt3(0, -120, 0), 60, rc.besideLevel);
        // Each gets a paint picture; the brush's unit is the first part's.
        for (int i = rc.parts - 1; i >= 0; --i)
            t.ReadyBrush(i);
        v.m_renderMode = 1;
        v.Render();
        const CPoint left = t.WindowOf(Pnt3(x0 - 0.7 * rc.radius, 0, 0));
        const CPoint right = t.WindowOf(Pnt3(-x0 + 0.7 * rc.radius, 0, 0));
        // A stroke from the first part's left to the last's right; `held` looks
        // at the screen once its moves are drawn, before the release.
        auto stroke = [&](uint32_t colour, int dy, const std::function<void()>& held) {
            v.Tools().curColor = colour;
            const CPoint press(left.x, left.y + dy);
            const int span = right.x - press.x;
            std::vector<CPoint> moves;
            for (int i = 1; i <= 40; ++i)
                moves.push_back(CPoint(press.x + span * i / 40, press.y + (i % 2)));
            t.Press(press);
            const bool handled = QueueMovesTillDrawn(t, moves);
            held();
            t.Release(moves.back());
            return handled && WaitTillDrawn(t);
        };
        auto painted = [&](int part) {
            const TexPaint& paint = t.doc.m_model.subToys[part].mesh3D.GetTexPaint();
            return paint.imageFaces.size() > 1 && paint.imageFaces[1].size() > 0;
        };

        ASSERT_TRUE(stroke(0x2020E0, 0, [&] { EXPECT_EQ(DifferencesFromAWholeFrame(t), 0); }));
        for (int i = 0; i < rc.parts; ++i)
            EXPECT_TRUE(painted(i)) << "part " << i;
        EXPECT_EQ(DifferencesFromAWholeFrame(t), 0);

        // The first press kept the scene. A background changed without a frame
        // is not seen until a whole frame: the press, the moves across the
        // parts and the release drew over the kept scene.
        const QImage before = Shown(t);
        const QPoint corner(before.width() - 4, 3);
        v.m_bgColor = 0x0000FF;
        const int wholeFrames = v.WholeFramesShown();
        ASSERT_TRUE(stroke(0x20E020, int(rc.radius / 4), [&] { EXPECT_EQ(Shown(t).pixel(corner), before.pixel(corner)); }));
        EXPECT_EQ(Shown(t).pixel(corner), before.pixel(corner));
        EXPECT_EQ(v.WholeFramesShown(), wholeFrames);
        v.Render();
        EXPECT_EQ(qBlue(Shown(t).pixel(corner)), 0);
        EXPECT_EQ(DifferencesFromAWholeFrame(t), 0);
    }
}

// A quick paint stroke over every part of a project just opened: the first
// paint of each part since the open (a new picture for each) in a colour new
// to the palette. The moves and the release draw over the kept scene only the
// faces the paint changed, send only the changed texels of the pictures, and
// the screen is what a whole frame shows, in both opaque render modes.
TEST(FramePacingGui, AQuickStrokeOverEveryPartOfAnOpenedProjectShowsAsAWholeFrame)
{
    for (const int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        FreeHandView t;
        ASSERT_TRUE(t.s.exposed);
        CToyView& v = t.s.view;
        t.HideTips();
        constexpr int kParts = 8;
        constexpr double kRadius = 26, kStep = 60;
        const double x0 = -kStep * (kParts - 1) / 2;
        for (int i = 0; i < kParts; ++i) {
            gomb::XSubToy& part = t.AddSphere(Pnt3(x0 + kStep * i, 0, 0), kRadius, 3);
            part.id = t.doc.m_nextToyId++;
            part.name = "Toy" + std::to_string(part.id);
            part.color = 0x40A0E0;
            InitSubToyTexPaint(t.doc, i, part.color);
        }
        auto* model = new gomb::XToyModelUndoRedoData;
        t.doc.SetToysUndoRedoData(model, gomb::cvector<bool>(unsigned(kParts), true), gomb::cvector<bool>(unsigned(kParts), true));
        t.doc.m_undoRecords.push_back(model);
        t.doc.AddUndoRedoData();
        testsupport::TempDir dir;
        ASSERT_TRUE(CSysManager::GetInstance()->SaveProject(dir.file("row.toy"), false));
        ASSERT_TRUE(CSysManager::GetInstance()->OpenFileVersion(dir.file("row.toy")));
        ASSERT_EQ(t.doc.m_model.size(), kParts);
        t.doc.m_model.subToys[0].mesh3D.AverageLenCalculation();
        v.m_renderMode = mode;
        v.ZoomToModel(false, false);
        t.Brush(0x2020E0);
        v.Render();
        ASSERT_TRUE(WaitTillDrawn(t));
        const CPoint left = t.WindowOf(Pnt3(x0 - 0.7 * kRadius, 0, kRadius));
        const CPoint right = t.WindowOf(Pnt3(-x0 + 0.7 * kRadius, 0, kRadius));

        // Two strokes, the second over another band in another new colour.
        const struct {
            uint32_t colour;
            int dy;
        } strokes[] = {{0x2020E0, 0}, {0x20E020, int(std::lround(std::abs(left.x - right.x) * 0.02))}};
        for (const auto& k : strokes) {
            SCOPED_TRACE(k.colour);
            v.Tools().curColor = k.colour;
            const CPoint press(left.x, left.y + k.dy);
            std::vector<CPoint> moves;
            for (int x = press.x + 4; x < right.x; x += 4)
                moves.push_back(CPoint(x, press.y + (x - press.x) / 4 % 2));
            const int64_t texels = v.m_sceneTextures.TexelsSent();
            t.Press(press);
            ASSERT_TRUE(WaitTillDrawn(t));
            const int wholeFrames = v.WholeFramesShown();
            ASSERT_TRUE(QueueMovesTillDrawn(t, moves));
            EXPECT_EQ(v.WholeFramesShown(), wholeFrames);
            for (int i = 0; i < kParts; ++i) {
                const TexPaint& paint = t.doc.m_model.subToys[i].mesh3D.GetTexPaint();
                EXPECT_TRUE(paint.imageFaces.size() > 1 && paint.imageFaces[1].size() > 0) << "part " << i;
            }
            // The painted strips and the new colour's swatch (a strip sent
            // again for each frame a dab changed it): less than half of each
            // part's new picture, which was not sent whole.
            EXPECT_LT(v.m_sceneTextures.TexelsSent() - texels, int64_t(kParts) * 512 * 512 / 2);
            EXPECT_EQ(DifferencesFromAWholeFrame(t), 0);
            t.Release(moves.back());
            ASSERT_TRUE(WaitTillDrawn(t));
            EXPECT_EQ(DifferencesFromAWholeFrame(t), 0);
        }
    }
}

// A release that commits an edit records its undo step and draws the views,
// which asked for a frame each: one whole frame shows the edit, drawn before
// the release returns. On a large model each frame takes a good part of a second.
TEST(FramePacingGui, AReleaseThatCommitsAnEditDrawsOneFrameShowingIt)
{
    struct ReleaseCase {
        const char* name;
        SubMode subMode;
        // The stroke's points, press first, around the part at the origin.
        std::function<std::vector<CPoint>(const CPoint& centre)> stroke;
        std::function<void(FreeHandView&, int partsBefore, int stepsBefore)> check;
    };
    const ReleaseCase cases[] = {
        {"a closed outline beside the part makes a part", SubMode::Outline,
            [](const CPoint& c) { return freehandfix::Circle(CPoint(c.x + 200, c.y), 40, 60); },
            [](FreeHandView& t, int parts, int) { EXPECT_EQ(t.doc.m_model.size(), parts + 1); }},
        {"a paint stroke across the part paints it", SubMode::Brush,
            [](const CPoint& c) {
                std::vector<CPoint> pts;
                for (int i = 0; i <= 40; ++i)
                    pts.push_back(CPoint(c.x - 60 + 3 * i, c.y + (i % 2)));
                return pts;
            },
            [](FreeHandView& t, int, int steps) { EXPECT_EQ(t.doc.UndoStepCount(), steps + 1); }},
    };
    for (const ReleaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        FreeHandView t;
        ASSERT_TRUE(t.s.exposed);
        t.HideTips();
        t.AddSphere(Pnt3(0, 0, 0), 120);
        t.ReadyBrush(0, c.subMode);
        freehandfix::RecordWholeModel(t.doc);
        t.s.view.Render();
        const std::vector<CPoint> pts = c.stroke(t.WindowOf(Pnt3(0, 0, 0)));

        t.Drag(pts);
        t.Flush();
        const int parts = t.doc.m_model.size();
        const int steps = t.doc.UndoStepCount();
        const int framesBefore = t.s.view.FramesShown();
        t.Release(pts.back());
        EXPECT_EQ(t.s.view.FramesShown(), framesBefore + 1);
        EXPECT_FALSE(t.s.view.RenderPending());
        c.check(t, parts, steps);
        EXPECT_EQ(DifferencesFromAWholeFrame(t), 0);
    }
}

// Paint strokes on one part after another: each press, its moves and its
// release draw the part over the kept scene, the parts drawn again pile up, and
// past a few the scene with them is kept anew. No stroke ever falls back to a
// whole frame (a good part of a second each on a large model), and the screen
// stays what a whole frame shows.
TEST(FramePacingGui, PaintStrokesOnPartAfterPartNeverFallBackToAWholeFrame)
{
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    // Only the strokes draw.
    const ExposureHold hold(t.w);
    CToyView& v = t.s.view;
    t.HideTips();
    constexpr int kParts = 10;
    auto centre = [](int i) { return Pnt3(-202.5 + 45 * i, 0, 0); };
    for (int i = 0; i < kParts; ++i)
        t.AddSphere(centre(i), 20);
    // The brush's unit is the first part's.
    for (int i = kParts - 1; i >= 0; --i)
        t.ReadyBrush(i);
    v.m_renderMode = 1;
    v.Render();
    const QImage first = Shown(t);
    const QPoint corner(first.width() - 4, 3);
    const uint32_t background = v.m_bgColor;
    // Seen only by a whole frame.
    v.m_bgColor = 0x0000FF;
    for (int i = 0; i < kParts; ++i) {
        SCOPED_TRACE(i);
        const CPoint c = t.WindowOf(centre(i) + Pnt3(0, 0, 20));
        std::vector<CPoint> moves;
        for (int k = 1; k <= 10; ++k)
            moves.push_back(CPoint(c.x - 5 + k, c.y + (k % 2)));
        t.Press(CPoint(c.x - 5, c.y));
        ASSERT_TRUE(QueueMovesTillDrawn(t, moves));
        t.Release(moves.back());
        ASSERT_TRUE(WaitTillDrawn(t));
        EXPECT_EQ(Shown(t).pixel(corner), first.pixel(corner));
        const TexPaint& paint = t.doc.m_model.subToys[i].mesh3D.GetTexPaint();
        EXPECT_TRUE(paint.imageFaces.size() > 1 && paint.imageFaces[1].size() > 0);
    }
    v.m_bgColor = background;
    EXPECT_EQ(DifferencesFromAWholeFrame(t), 0);
}
