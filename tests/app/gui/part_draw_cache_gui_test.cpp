// The 3D view keeps the scene pictures' textures and its parts' arrays: frames
// that change nothing upload nothing, picks send only the faces near the point,
// and every kind of edit shows on the very next frame or pick, whether or not it
// announces itself.
#include <QTest>
#include <QWindow>

#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "foundation/texture.h"
#include "tests/app/gui/exposure_hold.h"
#include "tests/app/gui/free_hand_fixture.h"
#include "tests/app/gui/rendered_view_fixture.h"
#include "viewlib/select_send.h"

using gomb::Pnt3;

namespace {

bool IsBackground(const Rgb& p)
{
    return p.r > 250 && p.g > 250 && p.b > 250;
}

bool IsLitGrey(const Rgb& p)
{
    return !IsBackground(p) && p.r > 40 && std::abs(p.r - p.g) <= 3 && std::abs(p.g - p.b) <= 3;
}

bool IsLitRed(const Rgb& p)
{
    return p.r > 40 && p.g < 10 && p.b < 10;
}

void MoveAll(gomb::TMesh& mesh, const Pnt3& d)
{
    for (int v = 0; v < mesh.GetVNum(); ++v)
        mesh.GetV(v).Pos() += d;
}

// Shaded frames with the paint atlas over one white texture.
void ShadeWithAtlas(RenderedView& t)
{
    t.s.view.m_renderMode = 1;
    t.s.view.m_showTexture = true;
    t.doc.AddWhiteTexture();
}

void AddAtlasCube(RenderedView& t, const Pnt3& lo, double side)
{
    t.doc.AddCube(lo, side).mesh3D.InitTMeshTexPaint(512, 16, 0);
}

// A ball of radius 90 around `centre` as the model's next part.
gomb::TMesh& AddBall(RenderedView& t, const Pnt3& centre)
{
    gomb::TMeshBase ball = meshfix::Icosphere(3, 90);
    for (int k = 0; k < ball.GetVNum(); ++k)
        ball.GetV(k).Pos() += centre;
    ball.ComputeNormals(true, true);
    gomb::XSubToy part;
    part.mesh3D = gomb::TMesh(ball);
    t.doc.model.subToys.push_back(part);
    return t.doc.model.subToys[t.doc.model.subToys.size() - 1].mesh3D;
}

} // namespace

TEST(PartDrawCacheGui, EditsShowOnTheNextFrameAndUnchangedFramesUploadNothing)
{
    RenderedView t;
    ASSERT_TRUE(t.s.exposed);
    CToyView& v = t.s.view;
    ShadeWithAtlas(t);
    AddAtlasCube(t, Pnt3(-100, -100, -100), 200);
    const int row = t.H / 2 + 10;
    const int left = t.Column(-50), right = t.Column(250);

    v.RenderFrame(false);
    EXPECT_TRUE(IsLitGrey(PixelAt(v, left, row)));
    EXPECT_TRUE(IsBackground(PixelAt(v, right, row)));
    // The picture is blank, as a texture is made: nothing more is sent.
    const int uploaded = v.m_sceneTextures.Uploads();
    EXPECT_EQ(uploaded, 0);

    // Nothing changed: the frame binds the texture it has, and looks the same.
    v.RenderFrame(false);
    EXPECT_EQ(v.m_sceneTextures.Uploads(), uploaded);
    EXPECT_TRUE(IsLitGrey(PixelAt(v, left, row)));

    // Paint written straight into the picture: red at once.
    gomb::PixelImage& picture = t.doc.scene.GetTexture(0)->GetImage();
    uint32_t* px = reinterpret_cast<uint32_t*>(picture.GetBuffer());
    for (size_t i = 0; i < size_t(picture.Width()) * picture.Height(); ++i)
        px[i] = 0xFFFF0000u; // blue, green, red, alpha bytes: opaque red
    v.RenderFrame(false);
    EXPECT_TRUE(IsLitRed(PixelAt(v, left, row)));
    EXPECT_EQ(v.m_sceneTextures.Uploads(), uploaded + 1);

    // A copy that shares the pixels, as an undo step keeps one; a dab then gives
    // the picture pixels of its own elsewhere. Only the dab goes up (the faces'
    // palette strip, 48 x 16 texels at the corner), and so does putting the copy
    // back.
    const gomb::PixelImage kept = picture;
    auto* own = reinterpret_cast<uint32_t*>(picture.GetBuffer());
    ASSERT_NE(own, px);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 48; ++x)
            own[size_t(y) * picture.Width() + size_t(x)] = 0xFF00FF00u; // opaque green
    int64_t sent = v.m_sceneTextures.TexelsSent();
    v.RenderFrame(false);
    EXPECT_EQ(v.m_sceneTextures.TexelsSent() - sent, 48 * 16);
    const Rgb green = PixelAt(v, left, row);
    EXPECT_TRUE(green.g > 40 && green.r < 10 && green.b < 10);
    picture = kept;
    sent = v.m_sceneTextures.TexelsSent();
    v.RenderFrame(false);
    EXPECT_EQ(v.m_sceneTextures.TexelsSent() - sent, 48 * 16);
    EXPECT_TRUE(IsLitRed(PixelAt(v, left, row)));

    // A move of the vertices in place, as the transforms do, with the atlas
    // refreshed: the part is drawn where it went.
    const gomb::XSubToy before = t.doc.model.subToys[0];
    gomb::TMesh& mesh = t.doc.model.subToys[0].mesh3D;
    MoveAll(mesh, Pnt3(300, 0, 0));
    v.RenderFrame(false);
    EXPECT_TRUE(IsBackground(PixelAt(v, left, row)));
    EXPECT_TRUE(IsLitRed(PixelAt(v, right, row)));

    // Smoothing the moved part, seen in the transparent mode and the shaded one.
    mesh.SurfaceSmoothing(1);
    for (int mode : {3, 1}) {
        v.m_renderMode = mode;
        v.RenderFrame(false);
        EXPECT_TRUE(IsBackground(PixelAt(v, left, row))) << mode;
        EXPECT_FALSE(IsBackground(PixelAt(v, right, row))) << mode;
    }

    // The part put back as the undo does, by assignment: back where it was.
    t.doc.model.subToys[0] = before;
    v.RenderFrame(false);
    EXPECT_TRUE(IsLitRed(PixelAt(v, left, row)));
    EXPECT_TRUE(IsBackground(PixelAt(v, right, row)));

    // Another part in the first one's place, then no part at all.
    t.doc.model.subToys.clear();
    AddAtlasCube(t, Pnt3(150, -100, -100), 200);
    v.RenderFrame(false);
    EXPECT_TRUE(IsBackground(PixelAt(v, left, row)));
    EXPECT_TRUE(IsLitRed(PixelAt(v, right, row)));
    t.doc.model.subToys.clear();
    v.RenderFrame(false);
    EXPECT_TRUE(IsBackground(PixelAt(v, right, row)));

    // Without the atlas the plain faces are drawn; a face hidden by a tool
    // leaves the wire frame's lines of that face.
    v.m_showTexture = false;
    t.doc.AddCube(Pnt3(-100, -100, -100), 200);
    v.m_renderMode = 0;
    v.RenderFrame(false);
    auto dark = [](const Rgb& p) { return p.r < 60 && p.g < 60 && p.b < 60; };
    const int edge = t.Column(100);
    auto edgeShown = [&]() {
        for (int x = edge - 2; x <= edge + 2; ++x)
            if (dark(PixelAt(v, x, row)))
                return true;
        return false;
    };
    EXPECT_TRUE(edgeShown());
    gomb::TMesh& cube = t.doc.model.subToys[0].mesh3D;
    for (int f = 0; f < cube.GetFNum(); ++f)
        cube.GetF(f).GetVisible() = false;
    v.RenderFrame(false);
    EXPECT_FALSE(edgeShown());
}

TEST(PartDrawCacheGui, AFrameLooksAgainAtThePartsWrittenSinceTheLastOnly)
{
    RenderedView t;
    ASSERT_TRUE(t.s.exposed);
    CToyView& v = t.s.view;
    ShadeWithAtlas(t);
    AddAtlasCube(t, Pnt3(-100, -100, -100), 200);
    AddAtlasCube(t, Pnt3(150, -100, -100), 100);
    const int row = t.H / 2 + 10;
    const int left = t.Column(-50);
    v.RenderFrame(false);
    ASSERT_TRUE(IsLitGrey(PixelAt(v, left, row)));

    // Frames that follow no write read no part: in every render mode, with a
    // part selected (its highlight) and the wire frame's lines. The first round
    // may fill what the parts keep for the wire frame (their mean edge length).
    t.doc.model.selIdx.push_back(1);
    auto everyMode = [&]() {
        for (int mode : {0, 1, 2, 3})
            for (bool texture : {true, false}) {
                v.m_renderMode = mode;
                v.m_showTexture = texture;
                v.RenderFrame(false);
            }
        v.m_renderMode = 1;
        v.m_showTexture = true;
        v.RenderFrame(false);
    };
    everyMode();
    const int taken = v.m_partDraws.Fingerprints();
    everyMode();
    EXPECT_EQ(v.m_partDraws.Fingerprints(), taken);

    // Every kind of write to the first part: the next frame looks at it alone
    // again, and draws what it now is.
    struct Write {
        const char* name;
        std::function<void(gomb::TMesh&)> apply;
    };
    const Write writes[] = {
        {"vertex moved", [](gomb::TMesh& m) { m.GetV(0).Pos() += Pnt3(0, 0, 1); }},
        {"face hidden and shown", [](gomb::TMesh& m) { m.GetF(0).GetVisible() = !m.GetF(0).GetVisible(); }},
        {"atlas record", [](gomb::TMesh& m) { m.GetTexPaint().faceInfo.Edit()[0].painted = true; }},
        {"normals computed again", [](gomb::TMesh& m) { m.ComputeNormals(true, true); }},
        {"smoothed", [](gomb::TMesh& m) { m.SurfaceSmoothing(1); }},
        {"everything moved off the row", [](gomb::TMesh& m) { MoveAll(m, Pnt3(0, 400, 0)); }},
    };
    for (const Write& w : writes) {
        SCOPED_TRACE(w.name);
        const int before = v.m_partDraws.Fingerprints();
        w.apply(t.doc.model.subToys[0].mesh3D);
        v.RenderFrame(false);
        EXPECT_EQ(v.m_partDraws.Fingerprints(), before + 1);
    }
    EXPECT_TRUE(IsBackground(PixelAt(v, left, row)));
}

TEST(PartDrawCacheGui, AMoveThatChangesNothingDrawsNothingAndADragDraws)
{
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    CToyView& v = t.s.view;
    t.AddSphere(Pnt3(0, 0, 0), 80);
    const CPoint c = t.Centre();
    const CPoint corner(10, 10);
    // Only the input below may draw.
    const ExposureHold hold(t.w);

    // The last frame drawn has a red background; the next would have a blue one.
    v.m_bgColor = 0x0000FF;
    v.RenderFrame(false);
    v.m_bgColor = 0xFF0000;
    for (const CPoint& p : {c, c, CPoint(c.x + 30, c.y + 7), corner})
        t.Move(p);
    t.Flush();
    const Rgb still = PixelAt(v, corner.x, corner.y);
    EXPECT_EQ(still.r, 255);
    EXPECT_EQ(still.b, 0);

    // Turning the view draws.
    t.Move(c, Qt::AltModifier);
    QTest::mousePress(t.w, Qt::LeftButton, Qt::AltModifier, t.At(c.x, c.y));
    t.Move(CPoint(c.x + 40, c.y), Qt::AltModifier);
    QTest::mouseRelease(t.w, Qt::LeftButton, Qt::AltModifier, t.At(c.x + 40, c.y));
    t.Flush();
    const Rgb turned = PixelAt(v, corner.x, corner.y);
    EXPECT_EQ(turned.r, 0);
    EXPECT_EQ(turned.b, 255);
}

TEST(PartDrawCacheGui, APickAfterAnEditInPlaceFindsThePartWhereItIsNow)
{
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    t.AddSphere(Pnt3(-150, 0, 0), 60);
    t.AddSphere(Pnt3(150, 0, 0), 60);
    const CPoint left = t.WindowOf(Pnt3(-150, 0, 0));
    const CPoint right = t.WindowOf(Pnt3(150, 0, 0));
    gomb::cvector<int> picked;
    ASSERT_TRUE(t.tool->PickToys(picked, left.x, left.y));
    EXPECT_EQ(picked[0], 0);
    // A second pick with nothing changed takes the stroke's way (no fingerprints).
    ASSERT_TRUE(t.tool->PickToys(picked, left.x, left.y, false));
    EXPECT_EQ(picked[0], 0);

    // The first sphere moves onto the second's place and a bit nearer the viewer,
    // without a frame in between.
    MoveAll(t.doc.m_model.subToys[0].mesh3D, Pnt3(300, 0, 0) + t.s.view.m_viewVec1 * 200.0);
    EXPECT_FALSE(t.tool->PickToys(picked, left.x, left.y));
    ASSERT_TRUE(t.tool->PickToys(picked, right.x, right.y));
    EXPECT_EQ(picked[0], 0);

    // Deleted parts are no longer picked.
    t.doc.m_model.subToys.clear();
    EXPECT_FALSE(t.tool->PickToys(picked, right.x, right.y));
}

// The part a pick finds, from a selection pass over every part's whole set of
// visible faces, as the picks did before they left out faces.
int PickOverWholeParts(FreeHandView& t, const CPoint& at)
{
    CToyView& v = t.s.view;
    v.BeginPicking(at, 10);
    for (int i = 0; i < t.doc.m_model.size(); ++i) {
        const gomb::TMesh& mesh = t.doc.m_model.subToys[i].mesh3D;
        glLoadName(GLuint(i));
        selectsend::SendFaces(mesh, [&](int f) { return mesh.GetF(f).GetVisible(); });
    }
    return v.EndPicking();
}

TEST(PartDrawCacheGui, APickSendsOnlyFacesNearThePointAndFindsThePartTheWholePartsGive)
{
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    // Overlapping fine spheres in a row at several depths, one with hidden faces:
    // a point over an overlap has several parts in the pick region.
    const Pnt3 toward = t.s.view.m_viewVec1;
    for (int i = 0; i < 4; ++i) {
        gomb::TMeshBase m = meshfix::Icosphere(4, 70);
        const Pnt3 centre = Pnt3(-150 + 100 * i, 10 * (i % 2), 0) + toward * (30.0 * ((i * 7) % 4));
        for (int k = 0; k < m.GetVNum(); ++k)
            m.GetV(k).Pos() += centre;
        m.ComputeNormals(true, true);
        t.AddPart(m);
    }
    gomb::TMesh& hidden = t.doc.m_model.subToys[2].mesh3D;
    for (int f = 0; f < hidden.GetFNum(); f += 3)
        hidden.GetF(f).GetVisible() = false;
    int faces = 0;
    for (int i = 0; i < t.doc.m_model.size(); ++i)
        faces += t.doc.m_model.subToys[i].mesh3D.GetFNum();

    std::mt19937 random(56);
    std::uniform_int_distribution<int> x(0, t.s.view.m_gl.Width() - 1), y(0, t.s.view.m_gl.Height() - 1);
    const CPoint row = t.WindowOf(Pnt3(0, 0, 0));
    int hits = 0;
    for (int n = 0; n < 200; ++n) {
        // Three points in four along the row of parts, the others anywhere.
        const CPoint at = n % 4 == 3 ? CPoint(x(random), y(random)) : CPoint(x(random), row.y + y(random) % 40 - 20);
        SCOPED_TRACE(testing::Message() << at.x << "," << at.y);
        const int whole = PickOverWholeParts(t, at);
        const long sent = t.s.view.m_partDraws.PickFacesSent();
        gomb::cvector<int> picked;
        const bool found = t.tool->PickToys(picked, at.x, at.y, n == 0);
        if (whole >= 0) {
            ++hits;
            ASSERT_TRUE(found);
            EXPECT_EQ(picked[0], whole);
        } else if (whole == -1) {
            EXPECT_FALSE(found);
        }
        EXPECT_LT(t.s.view.m_partDraws.PickFacesSent() - sent, faces / 20);
    }
    EXPECT_GT(hits, 50);
}

TEST(PartDrawCacheGui, AGrowingStrokeOverTheKeptSceneLooksAsAWholeFrame)
{
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    CToyView& v = t.s.view;
    const int W = v.m_gl.Width(), H = v.m_gl.Height();
    t.AddSphere(Pnt3(0, 0, 0), 80);
    t.AddSphere(Pnt3(120, 40, -100), 60);
    t.doc.m_model.selIdx.push_back(1);
    auto backBuffer = [&]() {
        v.m_gl.SceneBegin();
        std::vector<unsigned char> px = ReadBack(0, 0, W, H);
        v.m_gl.SceneEnd();
        return px;
    };
    const CPoint c = t.Centre();
    t.tool->SetSubMode(SubMode::Outline);
    t.tool->m_stroke3D.clear();
    t.tool->m_stroke3D.push_back(t.ModelAt(c.x - 120, c.y - 30));
    t.tool->m_stroke3D.push_back(t.ModelAt(c.x + 150, c.y + 10));

    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        v.m_renderMode = mode;
        v.RenderFrame(false);
        const std::vector<unsigned char> whole = backBuffer();
        // The first overlay draws a whole frame and keeps its scene; it looks the same.
        v.RenderToolOverlay(false);
        EXPECT_TRUE(backBuffer() == whole);

        // The stroke grows over the parts: drawn over the copy, as a whole frame draws it.
        t.tool->m_stroke3D.push_back(t.ModelAt(c.x + 20, c.y + 90));
        v.RenderToolOverlay(false);
        const std::vector<unsigned char> overlay = backBuffer();
        v.RenderFrame(false);
        EXPECT_TRUE(backBuffer() == overlay);
        t.tool->m_stroke3D.pop_back();
    }

    // The overlay really comes from the copy: a background changed since is not
    // seen until a whole frame is drawn, after which the copy is not used.
    v.RenderToolOverlay(false);
    v.m_bgColor = 0x0000FF;
    v.RenderToolOverlay(false);
    EXPECT_GT(PixelAt(v, 5, 5).b, 250);
    v.RenderFrame(false);
    v.RenderToolOverlay(false);
    const Rgb now = PixelAt(v, 5, 5);
    EXPECT_EQ(now.r, 255);
    EXPECT_EQ(now.b, 0);
}

TEST(PartDrawCacheGui, FramesLookTheSameFromKeptArraysAndBeyondTheirBudget)
{
    // Two parts; the second does not fit the budget left after the first and is
    // sent vertex by vertex. Both look as when both are kept, and the memory the
    // arrays held is given back when the parts go or change.
    RenderedView t;
    ASSERT_TRUE(t.s.exposed);
    CToyView& v = t.s.view;
    ShadeWithAtlas(t);
    AddAtlasCube(t, Pnt3(-200, -100, -100), 150);
    AddAtlasCube(t, Pnt3(100, -100, -100), 150);
    const int row = t.H / 2 + 10;
    const int columns[] = {t.Column(-120), t.Column(180), t.Column(30)};
    auto frame = [&]() {
        v.RenderFrame(false);
        std::vector<Rgb> px;
        for (int x : columns)
            px.push_back(PixelAt(v, x, row));
        return px;
    };
    const std::vector<Rgb> bothKept = frame();
    const size_t perPart = v.m_partDraws.KeptBytes() / 2;
    ASSERT_GT(perPart, 0u);
    EXPECT_TRUE(IsLitGrey(bothKept[0]));
    EXPECT_TRUE(IsLitGrey(bothKept[1]));
    EXPECT_TRUE(IsBackground(bothKept[2]));

    v.m_partDraws.Release();
    EXPECT_EQ(v.m_partDraws.KeptBytes(), 0u);
    v.m_partDraws.SetKeptBudget(perPart + perPart / 2);
    const std::size_t madeBefore = v.m_partDraws.MadeBytes();
    const std::vector<Rgb> oneKept = frame();
    EXPECT_EQ(v.m_partDraws.KeptBytes(), perPart);
    // Arrays beyond the budget are not made only to be dropped.
    EXPECT_EQ(v.m_partDraws.MadeBytes() - madeBefore, perPart);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(oneKept[i].r, bothKept[i].r) << i;
        EXPECT_EQ(oneKept[i].g, bothKept[i].g) << i;
        EXPECT_EQ(oneKept[i].b, bothKept[i].b) << i;
    }

    // The first part moved: its arrays are made again, in the room it gave back.
    MoveAll(t.doc.model.subToys[0].mesh3D, Pnt3(0, 0, 5));
    frame();
    EXPECT_EQ(v.m_partDraws.KeptBytes(), perPart);
    t.doc.model.subToys.clear();
    frame();
    EXPECT_EQ(v.m_partDraws.KeptBytes(), 0u);
}

// The kept arrays send each vertex once and index the triangles' corners;
// beyond the budget the triangles go in pieces made at each frame (pieces of a
// few faces here, so that many meet). Both look as the triangles sent vertex by
// vertex looked. A patterned picture and a strip of its own for each face of the
// sphere show any texture coordinate or corner in the wrong place.
TEST(PartDrawCacheGui, FramesFromKeptArraysAreThoseSentInPieces)
{
    RenderedView t;
    ASSERT_TRUE(t.s.exposed);
    CToyView& v = t.s.view;
    ShadeWithAtlas(t);
    gomb::PixelImage& picture = t.doc.scene.GetTexture(0)->GetImage();
    uint32_t* px = reinterpret_cast<uint32_t*>(picture.GetBuffer());
    for (int y = 0; y < int(picture.Height()); ++y)
        for (int x = 0; x < int(picture.Width()); ++x)
            px[size_t(y) * picture.Width() + size_t(x)] = 0xFF000000u | uint32_t(x * 37 % 256) << 16
                | uint32_t(y * 53 % 256) << 8 | uint32_t((x ^ y) * 11 % 256);
    AddAtlasCube(t, Pnt3(-220, -100, -100), 150);
    gomb::TMesh& mesh = AddBall(t, Pnt3(90, 0, 0));
    mesh.InitTMeshTexPaint(512, 16, 0);
    TexPaint& paint = mesh.GetTexPaint();
    for (int f = 0; f < mesh.GetFNum(); ++f) {
        FacePaintInfo& info = paint.faceInfo.Edit()[f];
        info.x = (f % 10) * 48;
        info.y = (f / 10 % 31) * 16;
        paint.ComputeStripUV(f);
    }
    t.doc.model.selIdx.push_back(0);
    v.m_node.Rotate(&v.m_node, Pnt3(0.3, 1, 0.2), 0.6);

    const std::size_t budget = std::size_t(384) << 20;
    auto frame = [&](std::size_t keep) {
        v.m_partDraws.Release();
        v.m_partDraws.SetKeptBudget(keep);
        std::vector<unsigned char> pixels;
        int w = 0, h = 0;
        EXPECT_TRUE(v.ReadFramePixels(pixels, w, h));
        return pixels;
    };
    for (int mode : {0, 1, 2, 3})
        for (bool texture : {true, false}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", texture " << texture);
            v.m_renderMode = mode;
            v.m_showTexture = texture;
            const std::vector<unsigned char> kept = frame(budget);
            EXPECT_GT(v.m_partDraws.KeptBytes(), 0u);
            for (int pieceFaces : {7, 16384}) {
                v.m_partDraws.SetPieceFaces(pieceFaces);
                const std::vector<unsigned char> pieces = frame(0);
                EXPECT_EQ(v.m_partDraws.KeptBytes(), 0u);
                ASSERT_EQ(kept.size(), pieces.size());
                EXPECT_TRUE(kept == pieces) << "pieces of " << pieceFaces << " faces";
            }
        }
    v.m_partDraws.SetKeptBudget(budget);
}

// The sides of the faces (the wire frame, the outline of a selected part,
// and the corners a joint marks, in their own colour) go as lines from arrays,
// in pieces; they look as the loops sent face by face, vertex by vertex, looked.
// Hidden faces are left out of both.
TEST(PartDrawCacheGui, WireFramesFromArraysAreTheLoopsSentVertexByVertex)
{
    RenderedView t;
    ASSERT_TRUE(t.s.exposed);
    CToyView& v = t.s.view;
    ShadeWithAtlas(t);
    AddAtlasCube(t, Pnt3(-220, -100, -100), 150);
    gomb::TMesh& mesh = AddBall(t, Pnt3(90, 0, 0));
    for (int k = 0; k < mesh.GetVNum(); k += 3)
        mesh.GetV(k).Marked = 1;
    for (int f = 0; f < mesh.GetFNum(); f += 5)
        mesh.GetF(f).GetVisible() = false;
    v.m_node.Rotate(&v.m_node, Pnt3(0.3, 1, 0.2), 0.6);
    auto frame = [&](bool loops) {
        v.m_partDraws.SetWireLoops(loops);
        std::vector<unsigned char> pixels;
        int w = 0, h = 0;
        EXPECT_TRUE(v.ReadFramePixels(pixels, w, h));
        return pixels;
    };
    // Pixels (blue, green, red, alpha) of the faces' black sides and of the
    // marks' blue.
    auto count = [](const std::vector<unsigned char>& px, bool blue) {
        int n = 0;
        for (std::size_t i = 0; i + 3 < px.size(); i += 4)
            n += (blue ? px[i] > 150 : px[i] < 64) && px[i + 1] < 60 && px[i + 2] < 60;
        return n;
    };
    for (int mode : {0, 1})
        for (bool selected : {false, true})
            for (bool marks : {false, true}) {
                SCOPED_TRACE(testing::Message()
                    << "mode " << mode << (selected ? ", selected" : "") << (marks ? ", marks shown" : ""));
                v.m_renderMode = mode;
                t.doc.model.selIdx.clear();
                if (selected)
                    t.doc.model.selIdx.push_back(1);
                mesh.ShowMarkedVert = marks;
                const std::vector<unsigned char> loops = frame(true);
                if (mode == 0 && !marks) {
                    EXPECT_GT(count(loops, false), 200);
                }
                for (int pieceFaces : {7, 16384}) {
                    v.m_partDraws.SetPieceFaces(pieceFaces);
                    const std::vector<unsigned char> lines = frame(false);
                    ASSERT_EQ(loops.size(), lines.size());
                    EXPECT_TRUE(loops == lines) << "pieces of " << pieceFaces << " faces";
                }
            }
    // The marks show: many more blue pixels than the corner axes alone give.
    v.m_renderMode = 0;
    mesh.ShowMarkedVert = true;
    const int marked = count(frame(false), true);
    mesh.ShowMarkedVert = false;
    EXPECT_GT(marked, count(frame(false), true) + 500);
    v.m_partDraws.SetWireLoops(false);
}

// Paint strokes give faces strips of their own at their moves, and an undo puts
// the old paint back: changes of the paint alone. Each frame's paint images,
// brought up to date from the arrays they held, look as drawn from new ones.
TEST(PartDrawCacheGui, PaintedFramesLookAsFromNewArrays)
{
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    CToyView& v = t.s.view;
    t.HideTips();
    v.m_renderMode = 1;
    t.AddSphere(Pnt3(0, 0, 0), 120);
    gomb::TMesh& mesh = t.ReadyBrush(0);
    v.Render();
    const TexPaint unpainted = mesh.GetTexPaint();
    const CPoint c = t.WindowOf(Pnt3(0, 0, 0));

    // The pixels of a whole frame from the arrays as they are, and from new ones.
    auto differences = [&]() {
        std::vector<unsigned char> kept, fresh;
        int w = 0, h = 0, w2 = 0, h2 = 0;
        if (!v.ReadFramePixels(kept, w, h))
            return -1;
        v.m_partDraws.Release();
        if (!v.ReadFramePixels(fresh, w2, h2) || w != w2 || h != h2)
            return -1;
        int n = 0;
        for (size_t i = 0; i < kept.size(); ++i)
            n += kept[i] != fresh[i];
        return n;
    };
    const struct {
        uint32_t colour;
        int dy;
    } strokes[] = {{0x2020E0, 0}, {0x20E020, 25}, {0xE02020, -25}, {0x2020E0, 10}};
    for (const auto& s : strokes) {
        SCOPED_TRACE(s.dy);
        v.Tools().curColor = s.colour;
        t.Press(CPoint(c.x - 70, c.y + s.dy));
        t.Flush();
        for (int i = 1; i <= 20; ++i) {
            t.Move(CPoint(c.x - 70 + 7 * i, c.y + s.dy + (i % 2)));
            t.Flush();
        }
        t.Release(CPoint(c.x + 70, c.y + s.dy));
        t.Flush();
        EXPECT_EQ(differences(), 0);
    }
    ASSERT_GT(mesh.GetTexPaint().imageFaces.size(), 1u);
    EXPECT_GT(mesh.GetTexPaint().imageFaces[1].size(), 0u);
    EXPECT_GT(v.m_partDraws.Refreshes(), 0);

    // Painted again, then the paint before any stroke put back.
    v.Tools().curColor = 0x20E020;
    t.Stroke({CPoint(c.x - 50, c.y), CPoint(c.x, c.y + 1), CPoint(c.x + 50, c.y)});
    t.Flush();
    mesh.GetTexPaint() = unpainted;
    const int refreshed = v.m_partDraws.Refreshes();
    v.Render();
    EXPECT_GT(v.m_partDraws.Refreshes(), refreshed);
    EXPECT_EQ(differences(), 0);
}

// Drags that move vertices (flattening, the local-shape handle, the transforms)
// change positions and normals alone: the kept arrays of the faces they touch
// are written again in place, none made anew, and every frame looks as drawn
// from new arrays. A change of the faces' layout makes them anew.
TEST(PartDrawCacheGui, FramesAfterMovedVerticesLookAsFromNewArrays)
{
    FreeHandView t;
    ASSERT_TRUE(t.s.exposed);
    CToyView& v = t.s.view;
    t.HideTips();
    t.AddSphere(Pnt3(0, 0, 0), 120, 3);
    gomb::TMesh& mesh = t.ReadyBrush(0);
    const CPoint c = t.WindowOf(Pnt3(0, 0, 0));
    t.Stroke({CPoint(c.x - 60, c.y), CPoint(c.x, c.y + 1), CPoint(c.x + 60, c.y)});
    t.Flush();
    ASSERT_GT(mesh.GetTexPaint().imageFaces.size(), 1u);
    // The highlight draws the paint blocks; the shaded frame the paint images,
    // the untextured one the plain faces.
    t.doc.m_model.selIdx.push_back(0);
    const struct {
        int mode;
        bool texture;
    } looks[] = {{1, true}, {3, true}, {1, false}};
    auto frames = [&]() {
        std::vector<std::vector<unsigned char>> all;
        for (const auto& look : looks) {
            v.m_renderMode = look.mode;
            v.m_showTexture = look.texture;
            std::vector<unsigned char> px;
            int w = 0, h = 0;
            EXPECT_TRUE(v.ReadFramePixels(px, w, h));
            all.push_back(px);
        }
        return all;
    };
    frames();

    auto moveSome = [&](const Pnt3& d) {
        for (int k = 0; k < mesh.GetVNum(); k += 7)
            mesh.GetV(k).Pos() += d;
    };
    // Other unit normals for the vertices moveSome moves: their x and z swapped.
    auto turnNormals = [&]() {
        for (int k = 0; k < mesh.GetVNum(); k += 7) {
            const Pnt3 n = mesh.GetV(k).Norm();
            mesh.GetV(k).Norm() = Pnt3(n.z, n.y, n.x);
        }
    };
    const struct {
        const char* name;
        bool inPlace;
        std::function<void()> apply;
    } edits[] = {
        {"flattened by the tool", true, [&] {
             t.tool->SetSubMode(SubMode::Flatten);
             t.Press(CPoint(c.x - 40, c.y - 20));
             for (int i = 1; i <= 12; ++i) {
                 t.Move(CPoint(c.x - 40 + 6 * i, c.y - 20 + i % 2));
                 t.Flush();
             }
             t.Release(CPoint(c.x + 32, c.y - 20));
             t.Flush();
             t.tool->SetSubMode(SubMode::Outline);
         }},
        {"some vertices moved, normals kept", true, [&] { moveSome(Pnt3(0, 0, 4)); }},
        // The arrays must keep the normals a move gave, or putting the old ones
        // back alone is taken for no change.
        {"some vertices moved with other normals, drawn, then the normals put back", true, [&] {
             moveSome(Pnt3(0, 0, 3));
             turnNormals();
             frames();
             turnNormals();
         }},
        {"normals made again", true, [&] { mesh.ComputeNormals(true, true); }},
        {"one face's normal alone", true, [&] { mesh.GetF(5).Norm() = mesh.GetF(5).Norm() * -1.0; }},
        {"every vertex scaled", true, [&] {
             for (int k = 0; k < mesh.GetVNum(); ++k)
                 mesh.GetV(k).Pos() = mesh.GetV(k).Pos() * 1.1;
         }},
        {"a face hidden", false, [&] { mesh.GetF(0).GetVisible() = false; }},
        // Its paint blocks were written again from face records it lacks.
        {"given way to a part of as many faces with no paint yet", false, [&] {
             gomb::TMesh plain{gomb::TMeshBase(mesh)};
             for (int k = 0; k < plain.GetVNum(); k += 7)
                 plain.GetV(k).Pos() += Pnt3(0, 0, 4);
             mesh = plain;
         }},
    };
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.name);
        const int rewrites = v.m_partDraws.Rewrites();
        const std::size_t made = v.m_partDraws.MadeBytes();
        edit.apply();
        const std::vector<std::vector<unsigned char>> kept = frames();
        if (edit.inPlace) {
            EXPECT_GT(v.m_partDraws.Rewrites(), rewrites);
            EXPECT_EQ(v.m_partDraws.MadeBytes(), made);
        } else {
            EXPECT_EQ(v.m_partDraws.Rewrites(), rewrites);
        }
        v.m_partDraws.Release();
        const std::vector<std::vector<unsigned char>> fresh = frames();
        for (size_t i = 0; i < kept.size(); ++i)
            EXPECT_TRUE(kept[i] == fresh[i]) << i;
    }
}
