#pragma once
// The sketch option dialogs as the free-hand tool uses them: the dialog of each
// sketch sub-mode that has one here, and the tool and view as the dialog's target.
class ToolView;
class FFreeHandDrawToy;
class SketchDialogTarget;

// Makes the free-hand tool open the sketch dialogs of this library (outline,
// ellipse and heart sketches: CSketchDrawDlg; revolve, pipe and extrusion
// sketches: CSketchRevolveDlg, CSketchPipelineDlg, CSketchExtrudeDlg) and makes those dialogs work on the
// free-hand tool current in their view. Called once with the tools' registration.
void RegisterSketchDialogs();

// The view's current free-hand tool as a sketch dialog's target, valid until the
// next call; null when another tool (or none) is current.
SketchDialogTarget* FreeHandSketchTarget(ToolView* view);

// Mirrors the sketch's right half (as seen in the tool's view) onto its left when
// its symmetric flag is set, then records a sketch undo step (also when it is not).
void MakeSketchSymmetric(FFreeHandDrawToy& tool);

// Whether the tool's sketch is an untouched ellipse sketch (IsCentrallySymmetric).
bool IsSketchCentrallySymmetric(const FFreeHandDrawToy& tool);
