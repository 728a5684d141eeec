#pragma once
// The sketch option dialogs as the free-hand tool uses them: the dialog of each
// sketch sub-mode that has one here, and the tool and view as the dialog's target.
class CToyView;
class FFreeHandDrawToy;
class SketchDialogTarget;

// Makes the free-hand tool open the sketch dialogs of this library (outline,
// ellipse and heart sketches: CSketchDrawDlg) and makes those dialogs work on the
// free-hand tool current in their view. Called once with the tools' registration.
void RegisterSketchDialogs();

// The view's current free-hand tool as a sketch dialog's target, valid until the
// next call; null when another tool (or none) is current.
SketchDialogTarget* FreeHandSketchTarget(CToyView* view);

// Whether the sketch is an untouched ellipse sketch: exactly 16 control points,
// each opposite pair (i, i + 8) centred within 0.01 of the centre of pair (0, 8).
bool IsSketchCentrallySymmetric(const FFreeHandDrawToy& tool);
