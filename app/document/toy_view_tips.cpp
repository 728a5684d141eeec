// The 3D view's tips window: the help page of the current tool.
#include "app/document/command_table.h"
#include "app/document/instructor_dlg.h"
#include "app/document/mode_commands.h"
#include "app/document/toy_view_commands.h"
#include "app/tools/free_hand_draw_toy.h"
#include "app/views/tool_ops.h"
#include "app/views/toy_view.h"
#include "app/views/view_rules.h"
#include "platform/paths.h"

// Works out the page from the tool's kind and sub-modes and passes its path to ShowTipsPage. With
// the tips off it just hides the window, if there is one.
void ToyViewCommands::UpdateTipsPage()
{
    if (!m_view.m_showTips) {
        if (m_pTipsDlg)
            m_pTipsDlg->hide();
        return;
    }
    const FActionT* tool = m_view.GetTool();
    const views::ToolKind kind = views::ToolKindOf(tool != nullptr, m_view.ToolMagic());
    int subMode = 0;
    int sketchSubMode = 0;
    // Only the free-hand tool has sub-modes to read. When it is reached through FreeHandOps, the
    // sketch sub-mode stays 0.
    if (kind == views::ToolKind::FreeHand) {
        if (const FFreeHandDrawToy* freeHand = m_view.GetTool()->AsFreeHandDrawToy()) {
            subMode = freeHand->m_nSubMode;
            sketchSubMode = freeHand->m_nSketchSubMode;
        } else if (FreeHandToolOps* ops = m_view.GetTool()->FreeHandOps()) {
            subMode = ops->GetSubMode();
        }
    }
    const int page = modecmd::TipsPageNumber(kind, subMode, sketchSubMode, m_view.m_transformMode);
    // No page belongs to this state, so the window keeps whatever it shows.
    if (page == 0)
        return;
    // The pages speak the language of the rest of the interface.
    ShowTipsPage(
        modecmd::TipsPagePath(platform::paths::ProgramParentDir(), page, UiLanguageIsChinese()));
}

// Tests the flag itself, so it can also be called directly. The window is made on the first page
// shown and then reused; the page is loaded before show(), so the window does not appear with the
// previous one.
void ToyViewCommands::ShowTipsPage(const std::string& page)
{
    if (!m_view.m_showTips) {
        if (m_pTipsDlg)
            m_pTipsDlg->hide();
        return;
    }
    if (!m_pTipsDlg)
        m_pTipsDlg = std::make_unique<CInstructorDlg>(&m_view);
    m_pTipsDlg->Navigate(page);
    m_pTipsDlg->show();
}
