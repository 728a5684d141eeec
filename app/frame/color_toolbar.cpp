/*
 * Builds a bar of colour swatches, paint tools, shape buttons and a rotating news picture, and
 * turns clicks into changes on the attached view. A chosen colour is kept in m_crCurrent, copied
 * to the view's tools and painted on the palette button. Tool and shape clicks ask ReadyToPaint
 * first, then go to the view's command map; afterwards the shape buttons are matched to their
 * commands' ticks. The news runs on a single-shot timer that each turn starts again.
 */
#include "app/frame/color_toolbar.h"

#include <QAction>
#include <QColorDialog>
#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include "app/frame/toolbar_images.h"
#include "app/model/view_document.h"
#include "app/views/toy_view.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/command_registry.h"
#include "platform/control_id.h"
#include "platform/keyboard_return.h"
#include "platform/wait_cursor.h"
#include "services/ini_file.h"
#include "services/sys_manager.h"
#include "viewlib/gl_window.h"

namespace {

// Red goes in the low byte, the reverse of 0xRRGGBB: Rgb(255, 165, 0) gives 0x0000A5FF. Each
// channel must lie in 0 to 255, as nothing masks it and a larger value would spill into the next
// one.
constexpr std::uint32_t Rgb(int r, int g, int b)
{
    return std::uint32_t(r) | (std::uint32_t(g) << 8) | (std::uint32_t(b) << 16);
}

// The top byte is ignored, so the result is opaque whatever it holds.
QColor ToQColor(std::uint32_t c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Alpha is dropped and the top byte of the result is 0, the form m_crCurrent keeps.
std::uint32_t FromQColor(const QColor& c)
{
    return Rgb(c.red(), c.green(), c.blue());
}

// The pane's picture while no news is shown.
QImage DefaultNewsPicture(const QSize& size)
{
    // An empty size would give a null image that no painter can draw on, so a fixed size replaces
    // it.
    QImage image(size.isEmpty() ? QSize(180, 34) : size, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, image.width(), 0);
    g.setColorAt(0, QColor(230, 240, 250));
    g.setColorAt(1, QColor(180, 205, 235));
    p.fillRect(image.rect(), g);
    p.setPen(QColor(40, 70, 120));
    p.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Quillon"));
    return image;
}

// One opener shared by all bars, empty until SetLinkOpener is called; OnNewsClick then falls back
// to the desktop's handler.
std::function<bool(const std::string&)>& LinkOpener()
{
    static std::function<bool(const std::string&)> opener;
    return opener;
}

} // namespace

// An entry's index is also its place in the grid: 0 to 13 fill the upper row, 14 to 27 the lower.
// OnSwatch looks the colour up by the same index, so button and colour move together when entries
// are reordered. The control ids do not follow the index: entry 5 has 308 and entry 7 has 311.
const std::array<CColorToolbar::Swatch, 28>& CColorToolbar::Swatches()
{
    static const std::array<Swatch, 28> table = {{
        {273, "黑色", Rgb(0, 0, 0)},
        {274, "灰色", Rgb(128, 128, 128)},
        {275, "褐紅色", Rgb(128, 0, 0)},
        {276, "橄榄色", Rgb(128, 128, 0)},
        {277, "绿色", Rgb(0, 128, 0)},
        {308, "青绿色", Rgb(0, 128, 128)},
        {279, "海军蓝", Rgb(0, 0, 128)},
        {311, "紫色", Rgb(128, 0, 128)},
        {281, "春天的绿色", Rgb(60, 179, 113)},
        {282, "深石板灰", Rgb(47, 64, 64)},
        {283, "深天蓝", Rgb(0, 191, 255)},
        {284, "橙色", Rgb(255, 165, 0)},
        {285, "棕色", Rgb(164, 42, 42)},
        {286, "薄荷奶油色", Rgb(0, 255, 127)},
        {287, "白色", Rgb(255, 255, 255)},
        {288, "銀灰色", Rgb(192, 192, 192)},
        {289, "红色", Rgb(255, 0, 0)},
        {290, "黄色", Rgb(255, 255, 0)},
        {291, "酸橙色", Rgb(0, 255, 0)},
        {292, "青色", Rgb(0, 255, 255)},
        {293, "蓝色", Rgb(0, 0, 255)},
        {294, "紫紅", Rgb(255, 0, 255)},
        {295, "淡蓝色", Rgb(135, 206, 250)},
        {296, "粉红色", Rgb(255, 192, 203)},
        {297, "珊瑚色", Rgb(255, 127, 80)},
        {298, "金色", Rgb(255, 215, 0)},
        {299, "靛青色", Rgb(75, 0, 130)},
        {300, "绿宝石色", Rgb(64, 224, 208)},
    }};
    return table;
}

// The order is relied on elsewhere: SetToolButtonStates takes its four flags as entries 0 to 3,
// and the constructor puts the shape buttons after entry 1.
const std::array<CColorToolbar::ToolButton, 4>& CColorToolbar::ToolButtons()
{
    static const std::array<ToolButton, 4> table = {{
        {302, "画笔", 33135},
        {267, "曲线", 33144},
        {303, "填充", 33073},
        {304, "取色", 33075},
    }};
    return table;
}

// Each command here also has an action in the command registry, and the button mirrors that
// action's tick rather than keeping a state of its own.
const std::array<CColorToolbar::ToolButton, 3>& CColorToolbar::ShapeButtons()
{
    static const std::array<ToolButton, 3> table = {{
        {306, "椭圆", 33163},
        {307, "心形图案", 33162},
        {309, "自由线", 33064},
    }};
    return table;
}

// Acts on all bars of the process; passing an empty function brings the desktop's handler back.
void CColorToolbar::SetLinkOpener(std::function<bool(const std::string& url)> opener)
{
    LinkOpener() = std::move(opener);
}

CColorToolbar::CColorToolbar(QWidget* parent) : QWidget(parent)
{
    platform::SetControlId(this, kControlId);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(6);

    m_btnPalette = new ColourSwatchButton(this);
    platform::SetControlId(m_btnPalette, kPaletteId);
    m_btnPalette->setFixedSize(48, 48);
    m_btnPalette->setToolTip(QString::fromUtf8("调色板"));
    m_btnPalette->setCursor(Qt::PointingHandCursor);
    QObject::connect(m_btnPalette, &QToolButton::clicked, this, [this]() { OnPalette(); });
    layout->addWidget(m_btnPalette);

    // Two rows of fourteen swatches.
    auto* swatches = new QGridLayout;
    swatches->setSpacing(2);
    for (int i = 0; i < 28; ++i) {
        const Swatch& s = Swatches()[size_t(i)];
        auto* b = new ColourSwatchButton(this);
        platform::SetControlId(b, s.control);
        b->setFixedSize(22, 22);
        b->setToolTip(QString::fromUtf8(s.tooltip));
        b->setCursor(Qt::PointingHandCursor);
        b->SetColour(ToQColor(s.colour));
        // The index is captured by value, because the loop variable is gone by the time a click
        // arrives.
        QObject::connect(b, &QToolButton::clicked, this, [this, i]() { OnSwatch(i); });
        // Row and column come from the index: 17 lands in row 1, column 3.
        swatches->addWidget(b, i / 14, i % 14);
        m_btnSwatches[size_t(i)] = b;
    }
    layout->addLayout(swatches);

    // Brush, line and the shapes beside it, fill, pick.
    for (int i = 0; i < 4; ++i) {
        QToolButton* b = MakeToolButton(ToolButtons()[size_t(i)]);
        QObject::connect(b, &QToolButton::clicked, this, [this, i]() { OnToolButton(i); });
        layout->addWidget(b);
        m_btnTools[size_t(i)] = b;
        if (i != 1)
            continue;
        for (int k = 0; k < 3; ++k) {
            QToolButton* shape = MakeToolButton(ShapeButtons()[size_t(k)]);
            QObject::connect(shape, &QToolButton::clicked, this, [this, k]() { OnShapeButton(k); });
            // The commands' ticks change on every idle pass and after every command.
            QObject::connect(platform::Commands().Action(ShapeButtons()[size_t(k)].command),
                &QAction::changed, this, [this]() { ShowShapeCommands(); });
            layout->addWidget(shape);
            m_btnShapes[size_t(k)] = shape;
        }
    }
    layout->addStretch(1);

    m_btnNews = new QToolButton(this);
    platform::SetControlId(m_btnNews, kNewsId);
    m_btnNews->setFixedSize(270, 51);
    m_btnNews->setIconSize(m_btnNews->size());
    m_btnNews->setToolTip(QString::fromUtf8("版本更新,作品上传或玩具定制"));
    m_btnNews->setCursor(Qt::PointingHandCursor);
    QObject::connect(m_btnNews, &QToolButton::clicked, this, [this]() { OnNewsClick(); });
    // Hidden and disabled as the bar ships; the turn of the news runs all the same.
    m_btnNews->setEnabled(false);
    m_btnNews->hide();
    layout->addWidget(m_btnNews);

    PaintPaletteButton();

    m_newsTimer = new QTimer(this);
    // Single shot, because each turn of the news sets its own waiting time when it starts the
    // timer again.
    m_newsTimer->setSingleShot(true);
    QObject::connect(m_newsTimer, &QTimer::timeout, this, [this]() { OnNewsTimer(); });
    gomb::cvector<_LASTNEWS> items;
    if (CSysManager* manager = CSysManager::GetInstance())
        manager->GetLastNews(items);
    m_rotation.SetItems(items);
    // Comes last because it needs the news button, the timer and the rotation's items: it shows a
    // picture and starts the first wait.
    ShowNextNews(true);
}

CColorToolbar::~CColorToolbar() = default;

// The full length of the current wait, not the time left; -1 while the timer is stopped.
int CColorToolbar::NewsInterval() const
{
    return m_newsTimer->isActive() ? m_newsTimer->interval() : -1;
}

// ---- colours

void CColorToolbar::PaintPaletteButton()
{
    m_btnPalette->SetColour(ToQColor(m_crCurrent));
}

// Changes the bar alone: the view's tools keep their colour, unlike after a click on a swatch.
void CColorToolbar::SetPaletteButtonColour(std::uint32_t colour)
{
    m_crCurrent = colour & 0x00FFFFFF;
    PaintPaletteButton();
}

void CColorToolbar::ApplyColour()
{
    if (m_pView)
        m_pView->Tools().curColor = m_crCurrent;
}

// The view draws in a window of its own, so that window is activated instead of giving focus to a
// widget.
void CColorToolbar::ViewTakesFocus()
{
    if (m_pView)
        if (CGLWindow* w = m_pView->GetGLWindow())
            w->requestActivate();
}

void CColorToolbar::OnPalette()
{
    std::uint32_t colour = m_crCurrent;
    bool chosen = false;
    // A chooser that has been set replaces the dialog: it receives the current colour, may
    // overwrite it, and returns whether a choice was made.
    if (m_chooseColour) {
        chosen = m_chooseColour(colour);
    } else {
        const QColor c = QColorDialog::getColor(ToQColor(m_crCurrent), window());
        platform::GiveKeyboardBack(this);
        // A cancelled dialog returns an invalid colour, and then the bar and the view keep what
        // they had.
        chosen = c.isValid();
        if (chosen)
            colour = FromQColor(c);
    }
    if (!chosen)
        return;
    m_crCurrent = colour & 0x00FFFFFF;
    ApplyColour();
    PaintPaletteButton();
}

void CColorToolbar::OnSwatch(int index)
{
    if (index < 0 || index >= 28)
        return;
    m_crCurrent = Swatches()[size_t(index)].colour;
    ApplyColour();
    PaintPaletteButton();
    ViewTakesFocus();
}

// ---- tool buttons

void CColorToolbar::SetToolButtonStates(bool brush, bool line, bool fill, bool pick)
{
    // Called on every idle pass: a button that keeps its state is left alone, as a
    // repaint would make the loop busy again and keep the program turning idle.
    const bool on[4] = {brush, line, fill, pick};
    for (int i = 0; i < 4; ++i) {
        QToolButton* button = m_btnTools[size_t(i)];
        // A tool that was just clicked is already checked, so it is passed over here and only the
        // other buttons change.
        if (button->isChecked() == on[i])
            continue;
        // setChecked does not emit clicked, so this cannot lead back into OnToolButton.
        button->setChecked(on[i]);
        // The mode's keys (the brush's size) go to the view that has the keyboard.
        if (on[i] && !FocusedView())
            button->setFocus();
        button->update();
    }
}

QToolButton* CColorToolbar::MakeToolButton(const ToolButton& spec)
{
    auto* b = new QToolButton(this);
    platform::SetControlId(b, spec.control);
    b->setFixedSize(48, 48);
    b->setIconSize(QSize(36, 36));
    b->setIcon(ToolbarIcon(ToolbarImageName(spec.command), b->iconSize()));
    b->setToolTip(QString::fromUtf8(spec.tooltip));
    // Being checkable, the button is toggled by Qt before clicked is emitted; both click handlers
    // work out the earlier state from that.
    b->setCheckable(true);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// Only a rule of the view can forbid a command: with no view, or for a command its map does not
// know, the answer is true.
bool CColorToolbar::CommandEnabled(unsigned command) const
{
    if (!m_pView)
        return true;
    platform::CmdUI ui(command);
    // The view's own rule decides, as it does for the menus: a paint tool needs
    // a part to paint on.
    const bool known = m_pView->m_commandMap.OnUpdateCommand(ui);
    return !known || ui.enabled;
}

// Tells whether the command may run, switching the view to the free-hand tool when that is what it
// takes. The rule is asked before the switch, so an available command changes no tool, and again
// after it, because the switch alone does not prove the command enabled.
bool CColorToolbar::ReadyToPaint(unsigned command)
{
    if (CommandEnabled(command))
        return true;
    // The paint tools are sub-modes of the free-hand tool: from the local-shape
    // tool or the ruler the button brings it back first, as the view's own
    // tool commands do. With no part to paint there is nothing to start.
    if (!m_pView || m_pView->IsFreeHandToolActive())
        return false;
    ViewDocument* doc = m_pView->GetViewDocument();
    if (!doc || doc->Model().size() == 0)
        return false;
    m_pView->ChangeToFreeHandDrawToy();
    return CommandEnabled(command);
}

void CColorToolbar::FollowShapeCommands()
{
    // Their commands' ticks as the view's rules give them now; each change shows.
    for (const ToolButton& shape : ShapeButtons())
        platform::Commands().Update(shape.command);
    // Called even though a changed tick already leads here by signal: Qt has toggled the clicked
    // button itself, and if no tick changed, no signal would come to set it right.
    ShowShapeCommands();
}

void CColorToolbar::ShowShapeCommands()
{
    for (int k = 0; k < 3; ++k) {
        QToolButton* button = m_btnShapes[size_t(k)];
        // The constructor connects each action before it stores the button, so a slot may still be
        // empty when a change arrives.
        if (!button)
            continue;
        const QAction* action = platform::Commands().FindAction(ShapeButtons()[size_t(k)].command);
        // A command without an action counts as off.
        const bool on = action && action->isChecked();
        if (button->isChecked() != on)
            button->setChecked(on);
    }
}

void CColorToolbar::OnToolButton(int index)
{
    if (index < 0 || index >= 4)
        return;
    QToolButton* button = m_btnTools[size_t(index)];
    // The click has toggled the button: unchecked now means it was pressed before,
    // and a pressed tool is not started again.
    const bool wasPressed = !button->isChecked();
    if (wasPressed) {
        // Undoes Qt's toggle, so a second click leaves the tool pressed and sends no command.
        button->setChecked(true);
    } else {
        const unsigned command = ToolButtons()[size_t(index)].command;
        if (!ReadyToPaint(command)) {
            // Clears the clicked button as well, which Qt has just checked although the tool
            // cannot start.
            SetToolButtonStates(false, false, false, false);
        } else {
            // Exactly one tool stays pressed: index 2 gives false, false, true, false.
            SetToolButtonStates(index == 0, index == 1, index == 2, index == 3);
            if (m_pView)
                m_pView->m_commandMap.OnCommand(command);
        }
    }
    FollowShapeCommands();
    ViewTakesFocus();
    if (m_pView)
        m_pView->Render();
}

void CColorToolbar::OnShapeButton(int index)
{
    if (index < 0 || index >= 3)
        return;
    QToolButton* button = m_btnShapes[size_t(index)];
    const bool wasPressed = !button->isChecked();
    const unsigned command = ShapeButtons()[size_t(index)].command;
    // A click on a pressed shape sends nothing, and the call below puts its tick back. The view is
    // tested separately because ReadyToPaint returns true when there is none.
    if (!wasPressed && ReadyToPaint(command) && m_pView)
        m_pView->m_commandMap.OnCommand(command);
    // Pressed exactly while the command's mode is on.
    FollowShapeCommands();
    ViewTakesFocus();
    if (m_pView)
        m_pView->Render();
}

// ---- news

bool CColorToolbar::ShowNewsPicture(const _LASTNEWS& item)
{
    // Returning false tells the rotation that this item could not be shown; the picture already on
    // the button is then left alone.
    const std::string path = news::PicturePath(lastnews::NewsFolder(), item.fileName);
    if (path.empty())
        return false;
    QImageReader reader(QString::fromStdString(path));
    // Pictures far larger than the pane are refused rather than decoded.
    const QSize size = reader.size();
    // A format that cannot tell its size before decoding reports an invalid one and is still read.
    // A side of exactly 8192 passes, 8193 does not.
    if (size.isValid() && (size.width() > 8192 || size.height() > 8192))
        return false;
    QImage picture;
    if (!reader.read(&picture) || picture.isNull())
        return false;
    // The picture is stretched to fill the button without keeping its proportions: on the 270 by
    // 51 button, a square picture of 540 is halved in width but shrunk to 51 in height.
    const QSize pane = m_btnNews->size();
    m_imgNews = picture.convertToFormat(QImage::Format_RGB888)
                    .scaled(pane, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_btnNews->setIcon(QIcon(QPixmap::fromImage(m_imgNews)));
    m_btnNews->update();
    return true;
}

void CColorToolbar::ShowDefaultPicture()
{
    m_imgNews = DefaultNewsPicture(m_btnNews->size());
    m_btnNews->setIcon(QIcon(QPixmap::fromImage(m_imgNews)));
    m_btnNews->update();
}

void CColorToolbar::ShowNextNews(bool atStart)
{
    // The rotation gets ShowNewsPicture as its way to try an item, so the picture is already on
    // the button when a turn reports one as shown. A negative index means none was, and the
    // default picture takes its place.
    const news::Rotation::Turn turn =
        m_rotation.Next([this](const _LASTNEWS& item) { return ShowNewsPicture(item); }, atStart);
    m_newsShown = turn.shown;
    if (turn.shown < 0)
        ShowDefaultPicture();
    // Without this start the news would stop after one turn, as the timer does not repeat.
    m_newsTimer->start(turn.intervalMs);
}

// Fetches the list again only when the manager has flagged news, then shows the next turn. The
// flag is cleared only after a list with entries; an empty list leaves it set, so the next timeout
// fetches again.
void CColorToolbar::OnNewsTimer()
{
    m_newsTimer->stop();
    CSysManager* manager = CSysManager::GetInstance();
    if (manager && manager->m_newsFound.load()) {
        gomb::cvector<_LASTNEWS> items;
        manager->GetLastNews(items);
        m_rotation.SetItems(items);
        if (items.empty()) {
            m_newsShown = -1;
            ShowDefaultPicture();
            m_newsTimer->start(news::kRetryLaterMs);
            return;
        }
        manager->m_newsFound = false;
    }
    ShowNextNews(false);
}

// The link is made from the site setting, the current items and the index shown, which is negative
// while the default picture is up. An empty link means there is nothing to open.
void CColorToolbar::OnNewsClick()
{
    platform::WaitCursor wait;
    const std::string site = cfg_quil.GetValue("SiteUrl", "News");
    const std::string link = news::LinkFor(site, m_rotation.Items(), m_newsShown);
    if (link.empty())
        return;
    // StrictMode makes a malformed link an invalid address instead of letting Qt correct it.
    if (LinkOpener())
        LinkOpener()(link);
    else
        QDesktopServices::openUrl(QUrl(QString::fromStdString(link), QUrl::StrictMode));
}
