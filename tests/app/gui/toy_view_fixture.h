/*
 * Gives the view tests a document held in memory and a tool that logs the calls it gets, with the
 * behaviour of either set through public fields. The view asks the document for its model, scene,
 * operations and picture, and calls the tool's handlers; a test changes the fields beforehand and
 * reads the logs and counters afterwards. Document objects are handed out by reference, so the
 * document has to outlive the view. A program that uses the tool has to define its static alive
 * count in one source file.
 */
#pragma once
// A document, a recording stand-in tool and status panes for the view tests.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/model/view_document.h"
#include "app/views/tool_ops.h"
#include "app/views/toy_view.h"
#include "app/views/view_frame.h"
#include "foundation/scene.h"
#include "foundation/spline.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/status_panes.h"
#include "services/base_operation.h"
#include "tests/kernel/mesh/mesh_fixtures.h"
#include "tests/support/recording_status_panes.h"

class FakeOperations : public CBaseOperation {
public:
    bool IsNeedSave() override { return false; }
    bool IsNeedSaveAs() override { return false; }
};

class FakeViewDocument : public ViewDocument {
public:
    gomb::XToyModel& Model() override { return model; }
    gomb::TScene& Scene() override { return scene; }
    CBaseOperation& Operations() override { return ops; }
    double ModelScale() const override { return modelScale; }
    bool HasBackgroundPicture() const override { return picture; }
    int PictureWidth() const override { return pictureWidth; }
    int PictureHeight() const override { return pictureHeight; }
    int PictureTexture() const override { return pictureTexture; }
    int MappedPictureTexture() const override { return mappedTexture; }
    // corner0 is the upper left and corner1 the lower right: with a half width of 500 in a 400 by
    // 300 window they get (-500, 375) and (500, -375).
    void SetViewCorners(const gomb::Pnt3& a, const gomb::Pnt3& b) override
    {
        corner0 = a;
        corner1 = b;
    }
    void Undo() override { ++undos; }
    void Redo() override { ++redos; }

    // Adds the palette texture the solid modes need.
    void AddWhiteTexture()
    {
        const unsigned i = scene.CreateTexture();
        scene.GetTexture(i)->Reload(false);
    }
    // Adds a part whose main mesh is the cube from lo to lo + (s, s, s).
    gomb::XSubToy& AddCube(const gomb::Pnt3& lo, double s)
    {
        // The fixture cube starts at the origin and is then moved by lo: lo = (-100, -100, -100)
        // with s = 200 gives a cube centred on the origin.
        gomb::TMeshBase m = meshfix::Cube(s);
        for (int v = 0; v < m.GetVNum(); ++v)
            m.GetV(v).Pos() += lo;
        m.ComputeNormals(true, true);
        gomb::XSubToy part;
        part.mesh3D = gomb::TMesh(m);
        part.name = "Toy" + std::to_string(model.size());
        model.subToys.push_back(part);
        // The model holds a copy of part, so the caller gets the stored one and changes made
        // through it reach the view.
        return model.subToys[model.size() - 1];
    }

    gomb::XToyModel model;
    gomb::TScene scene;
    FakeOperations ops;
    double modelScale = 1.0;
    bool picture = false;
    // Textures are indices into the scene, where 0 is a valid one; -1 stands for none.
    int pictureWidth = 0, pictureHeight = 0, pictureTexture = -1, mappedTexture = -1;
    gomb::Pnt3 corner0, corner1;
    int undos = 0, redos = 0;
};

using testsupport::FakePanes;

// A tool that records what reaches it. It answers the view's questions as the
// tool of its kind does, and as the free-hand or local-shape tool it also offers
// that tool's state to the view.
class RecordingTool : public FActionT, public FreeHandToolOps, public LocalShapeToolOps {
public:
    using Kind = views::ToolKind;
    // The base class is given no document; every tool built here, clones included, counts in
    // alive.
    RecordingTool(ToolView* view, Kind kind) : FActionT(view, nullptr), kind(kind) { ++alive; }
    ~RecordingTool() override { --alive; }

    FActionT* Clone() const override { return new RecordingTool(m_pView, kind); }
    // This and the next five answers depend on kind alone, and kind Other says no to each.
    bool TakesPressWithoutAlt() const override
    {
        return kind == Kind::FreeHand || kind == Kind::LocalShape || kind == Kind::Ruler;
    }
    bool TakesRightPressAlone() const override { return kind == Kind::Ruler; }
    bool EndsOnRightRelease() const override { return kind == Kind::LocalShape; }
    bool DrawsIntoScene() const override { return kind == Kind::LocalShape; }
    bool TakenForAWhile() const override { return kind == Kind::LocalShape || kind == Kind::Ruler; }
    bool MeasuresDistances() const override { return kind == Kind::Ruler; }
    void OnLButtonDown(unsigned, const CPoint&) override
    {
        calls.push_back("LDown");
        // The handler may install another tool in the view. The view must keep this one until the
        // call returns, because the running function is itself a member and calls is written once
        // more below.
        if (onLButtonDown)
            onLButtonDown();
        calls.push_back("LDown done");
    }
    void OnRButtonDown(unsigned, const CPoint&) override { calls.push_back("RDown"); }
    void OnLButtonUp(unsigned, const CPoint&) override { calls.push_back("LUp"); }
    void OnRButtonUp(unsigned, const CPoint&) override { calls.push_back("RUp"); }
    void OnLButtonDblClk(unsigned, const CPoint&) override { calls.push_back("LDbl"); }
    void OnMouseMove(unsigned, const CPoint&) override { calls.push_back("Move"); }
    void OnKeyUp(unsigned key, unsigned, unsigned) override { calls.push_back("KeyUp " + std::to_string(key)); }
    void OnKeyDown(unsigned key, unsigned, unsigned) override
    {
        calls.push_back("KeyDown " + std::to_string(key));
    }
    bool OnSetCursor(QWindow*, unsigned, unsigned) override
    {
        ++cursorCalls;
        return false;
    }
    void Draw(ToolView*) override { ++draws; }
    void Reset() override { ++resets; }
    // The class implements both tool interfaces but offers at most one, by kind; for Ruler and
    // Other both pointers are null.
    FreeHandToolOps* FreeHandOps() override
    {
        return kind == Kind::FreeHand ? this : nullptr;
    }
    LocalShapeToolOps* LocalShapeOps() override
    {
        return kind == Kind::LocalShape ? this : nullptr;
    }

    // FreeHandToolOps
    SubMode GetSubMode() const override { return subMode; }
    void SetSubMode(SubMode m) override { subMode = m; }
    bool SelectsParts() const override { return subMode == SubMode::Select; }
    bool EditsSketch() const override { return subMode == SubMode::SketchEdit; }
    bool MapsPicture() const override { return subMode == SubMode::PictureMap; }
    // Returned by reference, as is the current pick below, so the view can empty the list or set
    // the pick to -1 itself.
    gomb::cvector<int>& PickedParts() override { return picked; }
    int& CurPickedPart() override { return curPicked; }
    void ClearStrokes() override { ++strokeClears; }
    // A forced clear raises both counters, an unforced one only deformClears.
    void ClearDeformSelection(unsigned, bool force) override
    {
        ++deformClears;
        forcedDeformClears += force ? 1 : 0;
    }
    void TransformSketch(int, int) override { ++sketchTransforms; }
    void AdjustMappedPicture(int, int) override { ++pictureAdjusts; }
    void ScaleSketch(double k) override { sketchScales.push_back(k); }
    int TransformAxis() const override { return -1; }
    int BrushSize() const override { return brushSize; }
    float BrushUnitLength() const override { return brushUnit; }
    // LocalShapeToolOps
    void ClearWorkLists() override { ++workListClears; }

    // Compares whole strings and ignores order and repeats, so LDown does not match LDown done.
    bool Received(const std::string& call) const
    {
        for (const std::string& c : calls)
            if (c == call)
                return true;
        return false;
    }

    Kind kind;
    std::vector<std::string> calls;
    std::function<void()> onLButtonDown;
    SubMode subMode = SubMode::Outline;
    gomb::cvector<int> picked;
    int curPicked = -1;
    int strokeClears = 0, deformClears = 0, forcedDeformClears = 0, sketchTransforms = 0,
        pictureAdjusts = 0, workListClears = 0, cursorCalls = 0, draws = 0, resets = 0;
    std::vector<double> sketchScales;
    int brushSize = 10;
    float brushUnit = 2.0f;
    static int alive;
};
