#pragma once
// The free-hand tool's pictures (sub-mode 32): a region of the background
// picture, or a dropped picture file, placed over the model and moved, turned
// and scaled there; the placed picture pasted into the paint of the part under
// it; and the files dropped on the 3D view. It keeps no state: the placed
// picture is the view's, and it works on the tool's stroke, sketch and picked
// part through PictureTool, the little the tool lends it.
#include <string>

#include "foundation/cvector.h"
#include "foundation/points.h"
#include "foundation/win_point.h"

class CSketchCurve;
class ToolDocument;
class ToolView;

namespace gomb {
class TMeshBase;
}

namespace picturemap {
struct Frame;
}

// What the pictures use of the free-hand tool.
class PictureTool {
public:
    virtual ToolView& View() = 0;
    // The document, or null when the tool has none.
    virtual ToolDocument* Document() = 0;
    virtual void SetSubMode(int mode) = 0;
    // The sub-mode the sketch under edit was drawn in.
    virtual int SketchSubMode() = 0;
    // The stroke: whether one is being drawn and whether it closed, its points
    // in the window and in the model, and the cursor's in both.
    virtual bool Stroking() = 0;
    virtual bool& StrokeClosed() = 0;
    virtual gomb::cvector<CPoint>& Stroke2D() = 0;
    virtual gomb::cvector<gomb::Pnt3>& Stroke3D() = 0;
    virtual const CPoint& CurrentPoint() = 0;
    virtual const gomb::Pnt3& CurrentModelPoint() = 0;
    // Both strokes end where they began.
    virtual void CloseStroke() = 0;
    // The window point of the move before.
    virtual CPoint& PreviousPoint() = 0;
    virtual float PixelLength() = 0;
    virtual gomb::Pnt3 ViewDirection() = 0;
    virtual CSketchCurve& EditedSketch() = 0;
    // The sketch drawn in sketchSubMode goes to sketch editing with a fresh
    // option dialog, as one undo step.
    virtual void EditSketchFrom(int sketchSubMode) = 0;
    // A sketch dialog's OK or Cancel is done.
    virtual void EndSketchEdit() = 0;
    // The part worked on (-1 none).
    virtual int& CurPickedPart() = 0;
    // Empties list and puts the part under the window point into it; whether one was.
    virtual bool PickPartAt(gomb::cvector<int>& list, int x, int y) = 0;
    // The face of mesh under the window point, or -1, and the point on it there.
    virtual int PickFaceAt(gomb::TMeshBase& mesh, int x, int y) = 0;
    virtual gomb::Pnt3 PointOnFaceAt(gomb::TMeshBase& mesh, int face, int x, int y) = 0;
    // Undo steps of the flagged parts' meshes, and of their paint, with the
    // model tree and the views brought up to date.
    virtual void RecordGeometryStep(const gomb::cvector<bool>& flags) = 0;
    virtual void RecordPaintStepAndShow(const gomb::cvector<bool>& flags) = 0;

protected:
    ~PictureTool() = default;
};

class FreeHandPicture {
public:
    explicit FreeHandPicture(PictureTool& tool) : m_tool(tool) {}

    // A press starts an outline over the background picture, or the drag of
    // the placed picture; a move extends the one or moves the other; the
    // release maps the closed outline (or, with the sketch workflow, makes it a
    // sketch whose dialog maps it).
    void PictureMapButtonDown(int x, int y);
    void PictureMapMouseMove(int x, int y);
    void CommitPictureOutline();
    // Maps the current sketch; false when there is no background picture.
    bool MapPictureFromSketch();
    // The sketch dialog's OK (map) or Cancel: back to sub-mode 32, the sketch
    // and the stroke gone, the dialog hidden.
    void FinishPictureSketch(bool map);
    // A move with Alt held over the placed picture: both buttons (or the
    // middle one) scale it, the left turns it, the right moves it.
    void AdjustMappedPicture(int x, int y);
    // An arrow key moves the placed picture three pixels; with Shift, up and
    // down scale it, left and right turn it.
    void PictureKey(unsigned key);
    // A picture file dropped on the view at window point (x, y), a regular file
    // within the size a drop takes (the frame checked it): placed over the model
    // there, or the background picture of an empty model. A damaged picture says
    // so.
    void HandleDroppedPicture(const std::string& path, int x, int y);
    // Places a picture file over the model centred at the window point, one
    // picture pixel a model unit; false, nothing changed, when it was not read.
    bool DropPictureOnModel(const std::string& path, int x, int y);
    // The double click: pastes the placed picture into the paint of the part
    // under its outline, as one undo step; silent when it cannot.
    void PasteMappedPicture(int x, int y);

private:
    // The background picture's frame; false when there is no background picture.
    bool BackgroundFrame(picturemap::Frame& frame);
    // Window points simplified and taken to the placed picture's plane (z 1000).
    gomb::cvector<gomb::Pnt3> PictureOutlineOf(const gomb::cvector<CPoint>& window);
    void StartPictureMapping(const gomb::cvector<gomb::Pnt3>& outline, const picturemap::Frame& frame);
    void MakePictureSketch(const gomb::cvector<gomb::Pnt3>& outline);
    // The scene texture a dropped picture is shown from, loaded from path; -1
    // when the picture cannot be read.
    int DroppedPictureTexture(const std::string& path);

    PictureTool& m_tool;
};
