#pragma once
// The 3D view's whole-part commands: delete, copy, paste, mirrored paste,
// symmetry, model size, and the whole-mesh refinement, simplification and
// smoothing. The changes of the model and their undo steps are partcmd's
// (part_commands.h); these handlers add the tool's state, the question, the
// dialogs and the drawing around them. The view's command object owns one of
// these, which puts its commands into the view's command map, and gives it
// what it needs of that object through PartCommandsOwner.
#include "app/model/sub_mode.h"
#include "foundation/cvector.h"

class CToyView;
class CDrawDoc;
class FreeHandFrontDoor;
class QDialog;

// What the whole-part commands ask of the view's command object that owns them.
class PartCommandsOwner {
public:
    // The model tree, when it is shown, lists the parts anew.
    virtual void RefreshModelTree() = 0;
    // The view window's context help id.
    virtual void SetContextHelpId(int id) = 0;
    // Runs one of the commands' modal dialogs as the view runs its dialogs; its result.
    virtual int RunDialog(QDialog& dialog) = 0;

protected:
    ~PartCommandsOwner() = default;
};

class ToyViewPartCommands {
public:
    ToyViewPartCommands(CToyView& view, PartCommandsOwner& owner);
    ~ToyViewPartCommands();
    ToyViewPartCommands(const ToyViewPartCommands&) = delete;
    ToyViewPartCommands& operator=(const ToyViewPartCommands&) = delete;

    void OnDelete();
    void OnCopy();
    void OnPaste();
    void OnMirrorPaste();
    void OnSymmetry();
    void OnModelSize();
    void OnRefineAll();
    void OnSimplifyAll();
    void OnSmoothAll();

private:
    // The ids this object puts into the view's map.
    static const unsigned kIds[9];
    FreeHandFrontDoor* FreeHandTool() const;
    CDrawDoc* Document() const;
    void SetSubMode(SubMode mode);
    // The start of the whole-mesh commands: back to a fresh free-hand tool with
    // the selection kept, the context help id set; the parts to work on.
    gomb::cvector<int> StartWholeMesh(int helpId);
    void ResetToolKeepingSelection();
    // The end of a whole-mesh command that changed its parts: they stay
    // selected, and picked as they are shown.
    void KeepChangedPartsPicked();

    CToyView& m_view;
    PartCommandsOwner& m_owner;
};
