// The free-hand tool's pictures: a region of the background picture, or a
// dropped picture file, placed over the model and moved, turned and scaled
// there (the paste into the paint of the part under it is in
// free_hand_picture_paste.cpp); and the files dropped on the 3D view.
//
// The placed picture lives in the camera's frame (the view's model-view matrix
// without the model's own turn), as the background picture does: its outline is
// converted to and from window points there. Parts are picked in model space.
#include "app/tools/picture/free_hand_picture.h"

#include <cmath>
#include <exception>

#include "app/exchange/background_picture.h"
#include "app/model/tool_document.h"
#include "app/tools/picture/picture_map_logic.h"
#include "app/tools/picture/picture_space.h"
#include "app/tools/shared/arrow_keys.h"
#include "app/tools/shared/f3d_default_action.h"
#include "app/tools/shared/stroke_rules.h"
#include "app/tools/sketch/sketch_curve.h"
#include "app/views/tool_view.h"
#include "foundation/scene.h"
#include "foundation/texture.h"
#include "kernel/curves/c3dline.h"
#include "kernel/curves/c3dspline.h"
#include "kernel/editing/trim_records.h"
#include "kernel/geometry/angles_distances.h"
#include "kernel/geometry/centres_bounds.h"
#include "kernel/geometry/polyline_simplify.h"
#include "kernel/geometry/side_tests.h"
#include "kernel/geometry/sketch_polyline.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/key_state.h"
#include "platform/prompter.h"

using gomb::Pnt2;
using gomb::Pnt3;

namespace {

// Shows the region of the picture of texture `texture` mapped in its frame,
// not yet moved, turned or scaled; shape is how the next region will be outlined.
void ShowMappedPicture(ToolView& view, ToolDocument& doc, const PictureMapping::Region& region,
    const picturemap::Frame& frame, int texture, int shape)
{
    // The region goes to the view and the texture index to the document, so the two are set
    // together here; PasteMappedPicture gives up unless both are there.
    view.Mapping().Begin(region, frame.centre, float(frame.halfWidth), float(frame.halfHeight), shape);
    doc.SetMappedPictureTexture(texture);
}

bool ButtonDown(int button)
{
    return platform::keystate::IsDown(button);
}

// Points in the picture's space as the window shows them.
gomb::cvector<CPoint> PictureWindowPoints(ToolView& view, const gomb::cvector<Pnt3>& points)
{
    gomb::cvector<CPoint> window;
    // Cvt3Dto2D converts by the view's current matrices, so the scope has to outlive the loop. The
    // casts below drop the fraction of a pixel: 12.9 becomes 12.
    picturespace::Scope scope(view);
    for (int i = 0; i < int(points.size()); ++i) {
        Pnt3 w;
        view.Gl().Cvt3Dto2D(&w, &points[i]);
        window.push_back(CPoint(int(w.x), int(w.y)));
    }
    return window;
}

} // namespace

// ------------------------------------------------------------------ placing

void FreeHandPicture::PictureMapButtonDown(int x, int y)
{
    // An Alt press needs no starting point from here: AdjustMappedPicture renews PreviousPoint on
    // each call, whether or not a button is down.
    if (platform::keystate::IsAltDown())
        return;
    if (m_tool.View().Mapping().Active())
        m_tool.PreviousPoint() = CPoint(x, y);
    else
        m_tool.View().Mapping().OutlineFreeHand();
}

// Handles two drags: with a picture placed it shifts that picture, otherwise it extends the
// outline being drawn. Moves without the left button do nothing.
void FreeHandPicture::PictureMapMouseMove(int x, int y)
{
    if (!ButtonDown(platform::keystate::kLButton))
        return;
    if (m_tool.View().Mapping().Active()) {
        Pnt3 previous, current;
        {
            // Both window points are converted in the same scope and against the same reference
            // point, so their difference is the drag alone.
            picturespace::Scope scope(m_tool.View());
            previous = m_tool.View().Gl().Cvt2Dto3D(m_tool.PreviousPoint().x, m_tool.PreviousPoint().y, Pnt3(0, 0, 0));
            current = m_tool.View().Gl().Cvt2Dto3D(x, y, Pnt3(0, 0, 0));
        }
        // PreviousPoint is not advanced here. It has to be moved on between two calls, or the
        // distance already dragged would be added again.
        m_tool.View().Mapping().offset += current - previous;
        m_tool.View().Render();
        return;
    }
    if (!m_tool.Stroking())
        return;
    // Once the stroke has closed, later moves add no points and only redraw it. Until then the
    // model and window strokes grow by one point each.
    if (!m_tool.StrokeClosed()) {
        m_tool.Stroke3D().push_back(m_tool.CurrentModelPoint());
        m_tool.Stroke2D().push_back(m_tool.CurrentPoint());
        if (strokerules::ReachesStart(m_tool.Stroke2D())) {
            // Closing makes the last window point equal to the first, which is what
            // CommitPictureOutline tests before it accepts the stroke.
            m_tool.CloseStroke();
            m_tool.StrokeClosed() = true;
        }
    }
    m_tool.View().RenderToolOverlay();
}

bool FreeHandPicture::BackgroundFrame(picturemap::Frame& frame)
{
    // Without a background picture there is nothing to cut a region from: its
    // height over its width would divide by zero.
    if (!m_tool.Document() || m_tool.Document()->PictureTexture() < 0 || !m_tool.Document()->Scene().GetTexture(unsigned(m_tool.Document()->PictureTexture())))
        return false;
    // Only the half width comes from the view; the half height follows from the picture's
    // proportions. A half width of zero or less is refused too.
    return picturemap::PictureFrame(m_tool.View().PictureOffset(), m_tool.View().PictureHalfWidth(),
        m_tool.Document()->PictureWidth(), m_tool.Document()->PictureHeight(), frame);
}

gomb::cvector<Pnt3> FreeHandPicture::PictureOutlineOf(const gomb::cvector<CPoint>& window)
{
    gomb::cvector<Pnt3> flat, simplified, outline;
    for (int i = 0; i < int(window.size()); ++i)
        flat.push_back(Pnt3(window[i].x, window[i].y, 0));
    // The points are still in window units here, so the tolerance of 2 is in pixels and does not
    // depend on the zoom. Simplifying can leave fewer than three points, which is why the callers
    // test the size.
    SimplifyPolyLine(flat, simplified, 2);
    picturespace::Scope scope(m_tool.View());
    for (int i = 0; i < int(simplified.size()); ++i)
        outline.push_back(
            m_tool.View().Gl().Cvt2Dto3D(int(simplified[i].x), int(simplified[i].y), Pnt3(0, 0, 1000)));
    return outline;
}

// Turns the finished stroke into a placed region or an editable sketch. Each check that fails
// returns quietly, and a picture already placed is never replaced from here.
void FreeHandPicture::CommitPictureOutline()
{
    if (m_tool.View().Mapping().Active())
        return;
    picturemap::Frame frame;
    if (!BackgroundFrame(frame))
        return;
    const int n = int(m_tool.Stroke2D().size());
    // A usable stroke has at least six points, and its last equals its first; an open stroke is
    // dropped.
    if (n <= 5 || m_tool.Stroke2D()[0] != m_tool.Stroke2D()[n - 1])
        return;
    // This may reverse the tool's own window stroke in place. Stroke3D is not reversed with it, so
    // from here on the two must not be matched by index.
    picturemap::MakeAnticlockwise(m_tool.Stroke2D());
    gomb::cvector<Pnt3> outline = PictureOutlineOf(m_tool.Stroke2D());
    if (outline.size() < 3)
        return;
    Pnt3 minimum, maximum;
    Compute3DBoundingBox(outline, minimum, maximum);
    // An outline wholly beside the background picture would have no part of it to show.
    if (!picturemap::OverlapsFrame(minimum, maximum, frame))
        return;
    // Without advanceFun the region is mapped at once. With it the outline becomes a sketch first,
    // and FinishPictureSketch maps that later.
    if (!m_tool.View().Sketch().advanceFun) {
        StartPictureMapping(outline, frame);
        return;
    }
    MakePictureSketch(outline);
}

// Goes from the picture's plane to window points and from there into model space, because sketches
// are edited in model space while the outline was made in the camera's frame.
void FreeHandPicture::MakePictureSketch(const gomb::cvector<Pnt3>& outline)
{
    gomb::cvector<CPoint> window = PictureWindowPoints(m_tool.View(), outline);
    gomb::cvector<Pnt3> model;
    {
        ModelSpaceScope scope(m_tool.View());
        for (int i = 0; i < int(window.size()); ++i)
            model.push_back(m_tool.View().Gl().Cvt2Dto3D(window[i].x, window[i].y, Pnt3(0, 0, 0)));
    }
    const double p = m_tool.PixelLength();
    // Lengths are given in pixels and turned into model units by p. With p = 0.5 the tolerance
    // starts at 5 and the even spacing below is 40.
    double t = 10 * p;
    ReComputeTol(window, t);
    gomb::cvector<Pnt3> simplified, pts;
    SimplifyPolyLine(model, simplified, t);
    UniformPolyLine(simplified, pts, 80 * p);
    gomb::CSpline spline;
    spline.ChangeMode(CSketchCurve::kClosedMode);
    // The last point is left out: a closed outline ends on the point it began with, and the
    // spline's closed mode joins the ends itself.
    for (int i = 0; i + 1 < int(pts.size()); ++i)
        spline.AddCtrlPoint(pts[i]);
    // Checked before the reset below, so an outline too small for a closed curve leaves the sketch
    // under edit as it was.
    if (spline.size() < 3)
        return;
    m_tool.EditedSketch().Reset();
    m_tool.EditedSketch().SetSketch(spline, SketchKind::PictureMapping, false);
    m_tool.EditedSketch().RebuildPolyLines();
    // Passing PictureMap here lets FinishPictureSketch recognise the sketch as one to be mapped.
    m_tool.EditSketchFrom(SubMode::PictureMap);
}

void FreeHandPicture::StartPictureMapping(const gomb::cvector<Pnt3>& outline, const picturemap::Frame& frame)
{
    PictureMapping::Region region;
    region.outline = outline;
    // The region's centre is the mean of the outline's points, and a repeated closing point counts
    // twice: (0,0), (10,0), (10,10), (0,10), (0,0) gives (4,4).
    region.centre = Pnt3(0, 0, 0);
    for (int i = 0; i < int(outline.size()); ++i) {
        region.centre += outline[i];
        Pnt2 uv;
        picturemap::PictureCoords(frame, outline[i], uv);
        // Coordinates are stored flat, u then v, so those of outline point i are at 2i and 2i + 1.
        region.texCoords.push_back(uv.x);
        region.texCoords.push_back(uv.y);
    }
    if (outline.size() > 0)
        region.centre = region.centre * (1.0 / outline.size());
    // The region outlined keeps its way of outlining for the next one.
    ShowMappedPicture(m_tool.View(), *m_tool.Document(), region, frame, m_tool.Document()->PictureTexture(),
        m_tool.View().Mapping().Shape());
    // The flag list is empty because placing a picture changes no part's mesh.
    m_tool.RecordGeometryStep(gomb::cvector<bool>());
}

bool FreeHandPicture::MapPictureFromSketch()
{
    picturemap::Frame frame;
    if (!BackgroundFrame(frame))
        return false;
    gomb::cvector<Pnt3> points;
    m_tool.EditedSketch().GetPolyLinePoints(points);
    const gomb::cvector<CPoint> window = PictureWindowPoints(m_tool.View(), points);
    const gomb::cvector<Pnt3> outline = PictureOutlineOf(window);
    if (outline.size() < 3)
        return false;
    StartPictureMapping(outline, frame);
    return true;
}

// A sketch drawn in another sub-mode skips the mapping and only has its editing ended. The mapping
// has to come before EndSketchEdit, since it reads the sketch that is put away there.
void FreeHandPicture::FinishPictureSketch(bool map)
{
    if (m_tool.SketchSubMode() == SubMode::PictureMap) {
        m_tool.SetSubMode(SubMode::PictureMap);
        if (map)
            MapPictureFromSketch();
        m_tool.CurPickedPart() = -1;
    }
    m_tool.EndSketchEdit();
}

void FreeHandPicture::AdjustMappedPicture(int x, int y)
{
    if (!m_tool.View().Mapping().Active()) {
        // PreviousPoint is kept up even with nothing placed, so that the first adjustment after a
        // placing does not start from an old point.
        m_tool.PreviousPoint() = CPoint(x, y);
        return;
    }
    PictureMapping& map = m_tool.View().Mapping();
    if (platform::keystate::IsAltDown()) {
        using platform::keystate::kLButton;
        using platform::keystate::kMButton;
        using platform::keystate::kRButton;
        const bool left = ButtonDown(kLButton), right = ButtonDown(kRButton), middle = ButtonDown(kMButton);
        // The two-button case is tested first; otherwise the left button alone would claim it and
        // turn the picture.
        if ((left && right) || middle) {
            map.scale = float(map.scale * picturemap::DragScaleFactor(x - m_tool.PreviousPoint().x, y - m_tool.PreviousPoint().y));
        } else if (left) {
            // The pivot includes the offset, so the picture turns about where it now stands and
            // not about where it was first placed.
            const Pnt3 pivot = map.offset + map.centre;
            Pnt3 a, b;
            {
                picturespace::Scope scope(m_tool.View());
                a = m_tool.View().Gl().Cvt2Dto3D(m_tool.PreviousPoint().x, m_tool.PreviousPoint().y, Pnt3(0, 0, 1000));
                b = m_tool.View().Gl().Cvt2Dto3D(x, y, Pnt3(0, 0, 1000));
            }
            const double angle = GetAngleOf2Vector(a - pivot, b - pivot);
            // With the cursor right on the pivot one vector has no length and the angle may not be
            // a number; adding that would spoil the stored angle for good.
            if (std::isfinite(angle)) {
                // The sign comes from the cross product. From (1,0) to (0,1) its z is 1 and the
                // angle is added; the other way round z is -1 and it is subtracted.
                const double turn = (a - pivot).Cross(b - pivot).z < 0 ? -angle : angle;
                map.angle = float(map.angle + turn);
            }
        } else if (right) {
            Pnt3 a, b;
            {
                picturespace::Scope scope(m_tool.View());
                a = m_tool.View().Gl().Cvt2Dto3D(m_tool.PreviousPoint().x, m_tool.PreviousPoint().y, Pnt3(0, 0, 0));
                b = m_tool.View().Gl().Cvt2Dto3D(x, y, Pnt3(0, 0, 0));
            }
            map.offset += b - a;
        }
    }
    // Set last, because the scale, turn and shift above measure from the old point.
    m_tool.PreviousPoint() = CPoint(x, y);
}

// ------------------------------------------------------------------ dropped files

void FreeHandPicture::HandleDroppedPicture(const std::string& path, int x, int y)
{
    if (path.empty() || !m_tool.Document())
        return;
    // A model with parts gets the picture placed over it; an empty one takes it as its background
    // and goes to the Select sub-mode.
    if (m_tool.Document()->Model().size() > 0) {
        // A damaged picture says so, as the background picture's load does.
        if (!DropPictureOnModel(path, x, y))
            platform::Message(bgpicture::kUnreadablePicture);
    } else {
        m_tool.Document()->LoadBackgroundPicture(path);
        m_tool.SetSubMode(SubMode::Select);
    }
    m_tool.View().Render();
}

int FreeHandPicture::DroppedPictureTexture(const std::string& path)
{
    gomb::TScene& scene = m_tool.Document()->Scene();
    // A reference into the view's mapping: assigning to it below is what remembers the texture for
    // the next drop.
    int& index = m_tool.View().Mapping().droppedTexture;
    // The texture of an earlier drop is reused only while it still is one that
    // nothing else shows: the palette, the background picture and the parts'
    // paint images keep theirs.
    bool own = index > 0 && index != m_tool.Document()->PictureTexture() && scene.GetTexture(unsigned(index));
    for (int i = 0; own && i < m_tool.Document()->Model().size(); ++i) {
        const TexPaint& paint = m_tool.Document()->Model().subToys[i].mesh3D.GetTexPaint();
        for (int k = 0; k < int(paint.imageTexIdx.size()); ++k)
            own = own && paint.imageTexIdx[k] != index;
    }
    gomb::Texture* texture = own ? scene.GetTexture(unsigned(index)) : nullptr;
    // The same path dropped again finds its texture by name and returns it without loading the
    // file.
    if (texture && std::string(texture->GetName().getbuf()) == path)
        return index;
    gomb::Texture fresh;
    fresh.SetName(path.c_str());
    // The file is loaded into a local texture first, so a failed read leaves the texture of the
    // earlier drop unchanged.
    if (!fresh.Reload(true))
        return -1;
    // With no texture of its own to overwrite, the drop gets a new one, and index moves to it. The
    // old texture stays in the scene for whatever still shows it.
    if (!texture) {
        index = int(scene.CreateTexture());
        texture = scene.GetTexture(unsigned(index));
        if (!texture)
            return index = -1;
    }
    texture->SetName(path.c_str());
    texture->GetImage() = fresh.GetImage();
    return index;
}

bool FreeHandPicture::DropPictureOnModel(const std::string& path, int x, int y)
{
    if (!m_tool.Document())
        return false;
    // The codecs cap the picture's size before they allocate it.
    gomb::PixelImage picture;
    // Read here for its width and height, which give the outline its size.
    if (!bgpicture::ReadPicture(path, picture))
        return false;
    Pnt3 p;
    {
        picturespace::Scope scope(m_tool.View());
        p = m_tool.View().Gl().Cvt2Dto3D(x, y, Pnt3(0, 0, 0));
    }
    picturemap::Frame frame;
    gomb::cvector<Pnt3> outline;
    gomb::cvector<Pnt2> uv;
    if (!picturemap::DroppedPictureOutline(int(picture.Width()), int(picture.Height()), p, frame, outline, uv))
        return false;
    // The last step that can fail; the region is shown and the sub-mode changed only after it.
    const int texture = DroppedPictureTexture(path);
    if (texture < 0)
        return false;

    PictureMapping::Region region;
    region.outline = outline;
    for (int i = 0; i < int(uv.size()); ++i) {
        region.texCoords.push_back(uv[i].x);
        region.texCoords.push_back(uv[i].y);
    }
    // The frame's centre is used and not the mean of the outline, because the repeated first
    // corner would pull the mean towards itself: corners at ±10 would give (2,2).
    region.centre = frame.centre;
    // A dropped picture's region is followed by one outlined with the rectangle band.
    ShowMappedPicture(m_tool.View(), *m_tool.Document(), region, frame, texture, 0);
    m_tool.SetSubMode(SubMode::PictureMap);
    return true;
}

void FreeHandPicture::PictureKey(unsigned key)
{
    namespace keys = platform::keystate;
    // The next drag is then measured from the cursor's present place and not from a point before
    // the key.
    m_tool.PreviousPoint() = m_tool.CurrentPoint();
    PictureMapping& map = m_tool.View().Mapping();
    // The scale steps multiply, so up then down does not quite return to the start: 1.01 × 0.99 is
    // 0.9999. The turns add and do cancel.
    if (keys::IsShiftDown()) {
        if (key == keys::kUp)
            map.scale = float(map.scale * 1.01);
        else if (key == keys::kDown)
            map.scale = float(map.scale * 0.99);
        else if (key == keys::kLeft)
            map.angle = float(map.angle - kArrowKeyTurn);
        else if (key == keys::kRight)
            map.angle = float(map.angle + kArrowKeyTurn);
    } else {
        map.offset += ArrowKeyStep(m_tool.View(), m_tool.CurrentPoint(), key);
    }
    m_tool.View().Render();
}
