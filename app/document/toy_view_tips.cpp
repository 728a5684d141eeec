// The 3D view's tips window: the help page of the current tool.
#include "app/document/command_table.h"
#include "app/document/instructor_dlg.h"
#include "app/document/mode_commands.h"
#include "app/document/toy_view.h"
#include "app/document/view_rules.h"
#include "app/tools/free_hand_draw_toy.h"
#include "app/tools/tool_ops.h"
#include "platform/paths.h"

int CToyView::CurrentTipsPage() const
{
    const views::ToolKind kind = views::ToolKindOf(m_pTool != nullptr, ToolMagic());
    int subMode = 0;
    int sketchSubMode = 0;
    if (kind == views::ToolKind::FreeHand) {
        if (const FFreeHandDrawToy* tool = m_pTool->AsFreeHandDrawToy()) {
            subMode = tool->m_nSubMode;
            sketchSubMode = tool->m_nSketchSubMode;
        } else if (FreeHandToolOps* ops = m_pTool->FreeHandOps()) {
            subMode = ops->GetSubMode();
        }
    }
    return modecmd::TipsPageNumber(kind, subMode, sketchSubMode, m_transformMode);
}

void CToyView::UpdateTipsPage()
{
    if (!m_showTips) {
        if (m_pTipsDlg)
            m_pTipsDlg->hide();
        return;
    }
    const int page = CurrentTipsPage();
    if (page == 0)
        return;
    m_tipsPage = page;
    // The pages speak the language of the rest of the interface.
    ShowTipsPage(
        modecmd::TipsPagePath(platform::paths::ProgramParentDir(), page, UiLanguageIsChinese()));
}

void CToyView::FollowToolTips()
{
    if (m_showTips && CurrentTipsPage() != m_tipsPage)
        UpdateTipsPage();
}

void CToyView::ShowTipsPage(const std::string& page)
{
    if (!m_showTips) {
        if (m_pTipsDlg)
            m_pTipsDlg->hide();
        return;
    }
    if (!m_pTipsDlg)
        m_pTipsDlg = std::make_unique<CInstructorDlg>(this);
    m_pTipsDlg->Navigate(page);
    m_pTipsDlg->show();
}
