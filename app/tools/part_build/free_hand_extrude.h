#pragma once
// Extruded parts, sub-mode 35 of the free-hand tool: a closed outline becomes a
// part of constant thickness, at once or through an editable sketch whose
// dialog builds it. It keeps no state: it works through PartBuildTool.
#include "foundation/cvector.h"
#include "foundation/points.h"

class PartBuildTool;

class FreeHandExtrusion {
public:
    explicit FreeHandExtrusion(PartBuildTool& tool) : m_tool(tool) {}

    // The button-up commit of sub-mode 35.
    void CommitExtrusion();
    // The option dialog's OK: a part from the edited sketch. False when nothing
    // was added (the builder failed or the model is full).
    bool ExtrudeSketch();

private:
    // The extruded part of an outline (closed model points).
    bool BuildExtrudedPart(gomb::cvector<gomb::Pnt3> outline, bool fromSketch);

    PartBuildTool& m_tool;
};
