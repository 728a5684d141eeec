// The 3D view's tips window: the help page of the current tool.
#include "app/frame/command_table.h"
#include "app/frame/instructor_dlg.h"
#include "app/frame/mode_commands.h"
#include "app/frame/toy_view_commands.h"
#include "app/tools/free_hand/free_hand_front_door.h"
#include "app/views/tool_ops.h"
#include "app/views/toy_view.h"
#include "app/views/view_rules.h"
#include "platform/paths.h"
#include "viewlib/first_frame.h"

#include <QWidget>

#include <cmath>

int ToyViewCommands::CurrentTipsPage() const
{
    const views::ToolKind kind = m_view.CurrentToolKind();
    SubMode subMode = SubMode::Outline;
    SubMode sketchSubMode = SubMode::Outline;
    if (kind == views::ToolKind::FreeHand) {
        if (const FreeHandFrontDoor* freeHand = FreeHandFrontDoor::Of(&m_view)) {
            subMode = freeHand->GetSubMode();
            sketchSubMode = freeHand->SketchDrawnIn();
        } else if (FreeHandToolOps* ops = m_view.GetTool()->FreeHandOps()) {
            subMode = ops->GetSubMode();
        }
    }
    return modecmd::TipsPageNumber(kind, subMode, sketchSubMode, m_view.Transform().Mode());
}

void ToyViewCommands::UpdateTipsPage()
{
    if (!m_view.m_showTips) {
        HideTips();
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

void ToyViewCommands::FollowToolTips()
{
    if (m_view.m_showTips && CurrentTipsPage() != m_tipsPage)
        UpdateTipsPage();
}

void ToyViewCommands::TipsCorner(int viewWidth, int viewHeight, int& width, int& height) const
{
    width = height = 0;
    QWidget* container = m_view.GetContainer();
    if (!m_view.m_showTips || !m_pTipsDlg || !m_pTipsDlg->isVisible() || !container)
        return;
    const double ratio = container->devicePixelRatioF() > 0 ? container->devicePixelRatioF() : 1.0;
    const QSize corner = m_pTipsDlg->CornerIn(
        QSize(int(viewWidth / ratio), int(viewHeight / ratio)));
    width = int(std::ceil(corner.width() * ratio));
    height = int(std::ceil(corner.height() * ratio));
}

void ToyViewCommands::HideTips()
{
    m_putOffTipsPage.clear();
    if (m_pTipsDlg)
        m_pTipsDlg->Withdraw();
}

void ToyViewCommands::ShowTipsPage(const std::string& page)
{
    if (!m_view.m_showTips) {
        HideTips();
        return;
    }
    // The window (a text browser, its page and a window of the window system)
    // is made once the start's first frame is on the screen, with the page asked
    // for last: it is not needed for that frame and would stand in its way.
    if (!m_pTipsDlg && !firstframe::Released()) {
        const bool waiting = !m_putOffTipsPage.empty();
        m_putOffTipsPage = page;
        if (!waiting)
            firstframe::After(&m_lifetime, [this] {
                const std::string putOff = std::move(m_putOffTipsPage);
                m_putOffTipsPage.clear();
                if (!putOff.empty())
                    ShowTipsPage(putOff);
            });
        return;
    }
    if (!m_pTipsDlg)
        m_pTipsDlg = std::make_unique<CInstructorDlg>(&m_view);
    m_pTipsDlg->Navigate(page);
    m_pTipsDlg->ShowBesideView();
}
