#pragma once
// The free-hand tool's contour deformation (sub-mode 21): a stroke across a
// part lays two guides beside it, and dragging, adding (a click on a guide) or
// deleting (a right click) their points reshapes the part. Its state between
// events (ContourState: the guides and the moves waiting for the next frame) is
// kept by the tool, reached through ContourTool, the little the tool lends it.
#include <array>
#include <vector>

#include "app/model/sub_mode.h"
#include "app/tools/deform/contour_deform.h"
#include "app/tools/shared/deform_step.h"
#include "foundation/cvector.h"
#include "foundation/points.h"
#include "foundation/win_point.h"

class ToolView;

namespace gomb {
class TMesh;
}

// The contour deformation's state between events.
struct ContourState {
    ContourDeformRecord m_contour;
    // Guide moves since the last frame wait for one reshape there; the guides as
    // the last reshape taken left them, and as each waiting move left them,
    // oldest first.
    bool m_bContourPending = false;
    ContourSplineRecord m_contourTaken[2];
    std::vector<std::array<ContourSplineRecord, 2>> m_contourMoves;
};

// What the contour deformation uses of the free-hand tool.
class ContourTool {
public:
    virtual ToolView& View() = 0;
    virtual void SetSubMode(SubMode mode) = 0;
    // Empties list and puts the part under the window point into it; whether one was.
    virtual bool PickPartAt(gomb::cvector<int>& list, int x, int y) = 0;
    // The model point under the window point at the depth of the model origin,
    // and the view's viewing direction.
    virtual gomb::Pnt3 ModelPointAt(int x, int y) = 0;
    virtual gomb::Pnt3 ViewDirection() = 0;
    // Whether the left button went down in this gesture, where, the window point
    // of the move before and the cursor in the model.
    virtual bool& Pressed() = 0;
    virtual CPoint& PressPointToSet() = 0;
    virtual CPoint& PreviousPoint() = 0;
    virtual const gomb::Pnt3& CurrentModelPoint() = 0;
    // Whether the left button is held since a press on the view.
    virtual bool LeftPressHeld() = 0;
    // -1 idle, 0 the stroke is drawn, 1 the guides are shown; the part they reshape.
    virtual DeformStep& DeformState() = 0;
    virtual int& CurPickedPart() = 0;
    // The main mesh of part, or null for an index outside the model, and the
    // undo step of a deformed part's mesh.
    virtual gomb::TMesh* DeformMesh(int part) = 0;
    virtual void RecordDeformStep(int part) = 0;
    // The guides; whether guide moves since the last frame wait for one
    // reshape, the guides as the last reshape taken left them (two records),
    // and as each waiting move left them, oldest first.
    virtual ContourDeformRecord& Contour() = 0;
    virtual bool& ContourPending() = 0;
    virtual ContourSplineRecord* ContourTaken() = 0;
    virtual std::vector<std::array<ContourSplineRecord, 2>>& ContourMoves() = 0;

protected:
    ~ContourTool() = default;
};

class FreeHandContour {
public:
    explicit FreeHandContour(ContourTool& tool) : m_tool(tool) {}

    void OnContourLButtonDown(int x, int y);
    void OnContourMouseMove(int x, int y);
    void OnContourLButtonUp(int x, int y);
    void OnContourRButtonDown(int x, int y);
    // Reshapes the part once by the guides as the moves since the last frame
    // left them; when that is refused, by the latest of the earlier moves' the
    // part can take, else the guides go back to where the last reshape taken
    // left them.
    void ApplyContourMoves();
    void DrawContourHandles();

private:
    bool FindPartAlongStroke(int& part, const CPoint& a, const CPoint& b);
    bool BuildContourGuides(gomb::TMesh& mesh, const CPoint& a, const CPoint& b);
    // 0 for a control point (index, point), 1 for a guide segment (span, nearest
    // point), -1 for neither; guide receives the guide.
    int PickContourGuide(int x, int y, int& index, gomb::Pnt3& point, int& guide);
    bool InsertContourPoint(int x, int y);
    bool DeleteContourPoint(int x, int y);
    bool MoveContourPoint(int x, int y);
    // Applies the selected guide to the part. A change that would make the part
    // pass through itself is not taken: both guides go back to kept (two
    // records) and the user is told (false).
    bool ApplyContourDeform(const ContourSplineRecord* kept);

    ContourTool& m_tool;
};
