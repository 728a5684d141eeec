#pragma once
// The 3D view's commands: the mode commands that put the free-hand tool into a
// sub-mode and prepare it, the standard views, render modes, undo and redo, the
// display switches, the tips, the model tree and the About box, each with its
// enable and tick rule; and the windows of the tips and of the model tree. The
// view owns one object of this class as its companion, which fills the view's
// command map (the frame puts that map on the command route while the 3D view is
// the active view).
#include <QObject>

#include <functional>
#include <memory>
#include <string>

#include "app/frame/mode_commands.h"
#include "app/frame/toy_view_part_commands.h"
#include "app/views/toy_view_companion.h"
#include "platform/command_registry.h"

class CInstructorDlg;
class CModelTreeDlg;
class CToyView;
class FreeHandFrontDoor;
class QDialog;

class ToyViewCommands : public ToyViewCompanion, public PartCommandsOwner {
public:
    // Makes every view made from now on get an object of this class. The library
    // does it itself when it is loaded.
    static void RegisterAsCompanion();

    explicit ToyViewCommands(CToyView& view);
    // Takes its commands out of the view's map.
    ~ToyViewCommands() override;
    ToyViewCommands(const ToyViewCommands&) = delete;
    ToyViewCommands& operator=(const ToyViewCommands&) = delete;

    // What the mode commands' rules read of the view, its tool and its document.
    modecmd::ToolState ToolState() const;

    // The view window's context help id, as the last mode command set it (0 none).
    int ContextHelpId() const { return m_helpId; }

    void SetContextHelpId(int id) override { m_helpId = id; }

    // How the view's modal dialogs are run (tests answer them from here).
    using ModalRunner = std::function<void(QDialog&)>;
    static void SetModalRunner(ModalRunner runner);
    // Runs a modal dialog through the runner when one is set; its result.
    static int RunModal(QDialog& dialog);

    // The whole-part commands.
    ToyViewPartCommands* Parts() const { return m_parts.get(); }
    // ---- PartCommandsOwner
    void RefreshModelTree() override;
    int RunDialog(QDialog& dialog) override { return RunModal(dialog); }

    // ---- the tips window (toy_view_tips.cpp)
    void UpdateTipsPage() override;
    void ShowTipsPage(const std::string& page) override;
    void FollowToolTips() override;
    void TipsCorner(int viewWidth, int viewHeight, int& width, int& height) const override;

    // The tips window and the model tree, made when first shown (the tips window
    // not before the start's first frame is on the screen).
    std::unique_ptr<CInstructorDlg> m_pTipsDlg;
    std::unique_ptr<CModelTreeDlg> m_pTreeDlg;

private:
    void AddModeCommand(const modecmd::ModeCommand& cmd);
    void RunModeCommand(const modecmd::ModeCommand& cmd);
    void UpdateModeCommand(const modecmd::ModeCommand& cmd, platform::CmdUI& ui);
    // The preparations of the paint commands: the colour bar and the brush unit.
    void PreparePaint(const modecmd::ModeCommand& cmd);
    void AddViewCommands();
    void OnModelTree();
    void OnAbout();
    FreeHandFrontDoor* FreeHandTool() const;
    int PartCount() const;

    // The tips page of the current tool, mode and transform; 0 for none.
    int CurrentTipsPage() const;
    // Hides the tips window and forgets a page waiting for the first frame.
    void HideTips();

    CToyView& m_view;
    int m_helpId = 0;
    int m_tipsPage = 0; // the page the tips window was last given
    // The page to show once the start's first frame is up ("" none).
    std::string m_putOffTipsPage;
    // Work queued for later goes with this object.
    QObject m_lifetime;
    std::unique_ptr<ToyViewPartCommands> m_parts;
};

// The commands of a view whose companion is a ToyViewCommands (null otherwise).
ToyViewCommands* CommandsOf(const CToyView& view);
