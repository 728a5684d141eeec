/*
 * Turns a horizontal strip of pictures into the normal, hot and disabled icons of a tool bar and
 * manages its docking. A strip is split into colours (LoadBitmap) and opacity (LoadAlpha),
 * recoloured for each state, cut into cells by MakeImageList and stored through SetImageSet.
 * ApplyImages then hands the cells to the buttons by position, and runs again whenever an action
 * is added or removed. EnableDocking also creates the dock context, without which moveEvent does
 * not correct a floating bar.
 */
#include "viewlib/toolbar_24.h"

#include <QActionEvent>
#include <QApplication>
#include <QCursor>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWidgetAction>

#include <algorithm>
#include <cmath>
#include <cstring>

// On a screen 1920 wide, a cursor at 1915 puts the left edge at 1910, while one at 1910 changes
// nothing. The size is kept, because moveLeft shifts the whole rectangle.
QRect MyDockContext::FitVerticalRect(const QRect& vertical, int cursorX, int screenWidth)
{
    QRect r = vertical;
    if (cursorX > screenWidth - 10)
        r.moveLeft(screenWidth - 10);
    return r;
}

CToolBar24::CToolBar24(QWidget* parent) : QToolBar(parent)
{
    setIconSize(QSize(kImageSize, kImageSize));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
}

CToolBar24::~CToolBar24() = default;

// Rounds the picture's pixel ratio to a whole number of at least 1, since cells are cut at whole
// pixels: 1.25 gives 1 and 1.5 gives 2.
int CToolBar24::StripScale(const QImage& image)
{
    return std::max(1, int(std::lround(image.devicePixelRatio())));
}

// A null picture gives a bitmap with no pixels attached. Fully transparent pixels take the
// background colour, which MakeImageList later masks out; partly transparent ones keep their
// colour, and their opacity travels separately through LoadAlpha.
CEnBitmap CToolBar24::LoadBitmap(const QImage& image, COLORREF background)
{
    CEnBitmap bitmap(background);
    if (image.isNull())
        return bitmap;
    const bool hasAlpha = image.hasAlphaChannel();
    const QImage rgb = image.convertToFormat(hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    std::vector<RGBX> pixels(std::size_t(rgb.width()) * std::size_t(rgb.height()));
    const RGBX clear(background);
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            RGBX& p = pixels[std::size_t(y) * std::size_t(rgb.width()) + std::size_t(x)];
            if (hasAlpha && qAlpha(line[x]) == 0)
                p = clear;
            else
                p = RGBX(std::uint8_t(qRed(line[x])), std::uint8_t(qGreen(line[x])),
                         std::uint8_t(qBlue(line[x])));
        }
    }
    bitmap.Attach(rgb.width(), rgb.height(), std::move(pixels));
    return bitmap;
}

// Lists the opacities row by row, in the same order as LoadBitmap's pixels, so that one index
// serves both. The result is empty when the picture has no alpha channel.
std::vector<std::uint8_t> CToolBar24::LoadAlpha(const QImage& image)
{
    std::vector<std::uint8_t> alpha;
    if (image.isNull() || !image.hasAlphaChannel())
        return alpha;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    alpha.reserve(std::size_t(argb.width()) * std::size_t(argb.height()));
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            alpha.push_back(std::uint8_t(qAlpha(line[x])));
    }
    return alpha;
}

std::vector<QImage> CToolBar24::MakeImageList(const CEnBitmap& bitmap, COLORREF maskColor,
                                              const std::vector<std::uint8_t>& alpha, int scale)
{
    std::vector<QImage> list;
    if (bitmap.IsEmpty())
        return list;
    scale = std::max(scale, 1);
    const int cellSize = kImageSize * scale;
    // Whole cells only: at scale 2, a strip 7 * kImageSize wide gives 3 cells and the rest is
    // dropped.
    const int cells = bitmap.Width() / cellSize;
    // A strip lower than a cell leaves the bottom of the cell transparent; a higher one is cut
    // off.
    const int rows = std::min(bitmap.Height(), cellSize);
    // Opacities count only when there is one for each bitmap pixel; otherwise the pixels that are
    // not masked become opaque.
    const bool hasAlpha = alpha.size() == bitmap.Pixels().size();
    for (int i = 0; i < cells; ++i) {
        QImage cell(cellSize, cellSize, QImage::Format_ARGB32);
        cell.fill(Qt::transparent);
        for (int y = 0; y < rows; ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(cell.scanLine(y));
            for (int x = 0; x < cellSize; ++x) {
                const std::size_t at = std::size_t(y) * std::size_t(bitmap.Width()) +
                                       std::size_t(i * cellSize + x);
                const RGBX& p = bitmap.Pixels()[at];
                // A pixel in the mask colour is skipped and stays transparent, whatever its alpha
                // says.
                if (!p.SameColor(maskColor))
                    line[x] = qRgba(p.btRed, p.btGreen, p.btBlue, hasAlpha ? alpha[at] : 255);
            }
        }
        // Marks the cell as high resolution, so it still measures kImageSize in layout units.
        cell.setDevicePixelRatio(scale);
        list.push_back(cell);
    }
    return list;
}

// Derives all three states from one strip. The disabled and normal bitmaps are recoloured copies,
// so the hot one stays as loaded, and all of them share its opacity and scale.
CToolBar24::ImageSet CToolBar24::MakeImageSet(const QImage& bitmap, COLORREF background)
{
    ImageSet set;
    set.scale = StripScale(bitmap);
    set.alpha = LoadAlpha(bitmap);
    set.hot = LoadBitmap(bitmap, background);
    set.hotList = MakeImageList(set.hot, background, set.alpha, set.scale);

    set.alphaDisabled = set.alpha;
    set.disabled = set.hot;
    set.disabled.MakeDisabled(background);
    set.disabledList = MakeImageList(set.disabled, background, set.alphaDisabled, set.scale);

    set.normal = set.hot;
    set.normal.MakeNotActive(background);
    set.normalList = MakeImageList(set.normal, background, set.alpha, set.scale);
    return set;
}

void CToolBar24::SetImageSet(ImageSet images)
{
    m_images = std::move(images);
    ApplyImages();
}

void CToolBar24::SetFullColorImage(const QImage& bitmap, COLORREF background)
{
    SetImageSet(MakeImageSet(bitmap, background));
}

// Takes the disabled look from a strip of its own and derives only the normal one from the hot
// strip.
void CToolBar24::SetFullColorImage(const QImage& bitmap, const QImage& disabledBitmap,
                                   COLORREF background)
{
    ImageSet set;
    set.scale = StripScale(bitmap);
    set.alpha = LoadAlpha(bitmap);
    set.hot = LoadBitmap(bitmap, background);
    set.hotList = MakeImageList(set.hot, background, set.alpha, set.scale);

    set.alphaDisabled = LoadAlpha(disabledBitmap);
    set.disabled = LoadBitmap(disabledBitmap, background);
    // Uses the disabled strip's own scale, so the two strips may differ in resolution.
    set.disabledList = MakeImageList(set.disabled, background, set.alphaDisabled,
                                     StripScale(disabledBitmap));

    set.normal = set.hot;
    set.normal.MakeNotActive(background);
    set.normalList = MakeImageList(set.normal, background, set.alpha, set.scale);
    SetImageSet(std::move(set));
}

// Gives every button (separators take no image) its three images. The images
// belong to the bar: a menu that shares the command shows its text alone.
void CToolBar24::ApplyImages()
{
    if (m_applying)
        return;
    m_applying = true;
    QPixmap none(kImageSize * m_images.scale, kImageSize * m_images.scale);
    none.fill(Qt::transparent);
    none.setDevicePixelRatio(m_images.scale);
    auto pick = [&](const std::vector<QImage>& list, std::size_t i) {
        return i < list.size() ? QPixmap::fromImage(list[i]) : none;
    };
    // Counts only actions that take an image, so a separator or an embedded widget does not shift
    // the pictures after it.
    std::size_t button = 0;
    for (QAction* action : actions()) {
        if (action->isSeparator() || qobject_cast<QWidgetAction*>(action))
            continue;
        // With no images loaded, the icons the actions already have stay in place.
        if (m_images.hotList.empty() && m_images.normalList.empty()
            && m_images.disabledList.empty())
            break;
        QIcon icon;
        const QPixmap hot = pick(m_images.hotList, button);
        icon.addPixmap(pick(m_images.normalList, button), QIcon::Normal);
        icon.addPixmap(hot, QIcon::Active);
        icon.addPixmap(pick(m_images.disabledList, button), QIcon::Disabled);
        icon.addPixmap(hot, QIcon::Selected);
        action->setIcon(icon);
        action->setIconVisibleInMenu(false);
        ++button;
    }
    m_applying = false;
}

void CToolBar24::actionEvent(QActionEvent* event)
{
    QToolBar::actionEvent(event);
    // Images go by position, so an action inserted or removed in the middle shifts those after it
    // and all are assigned again. QWidget updates its action list before sending this event, so
    // actions() is already current.
    if (event->type() == QEvent::ActionAdded || event->type() == QEvent::ActionRemoved)
        ApplyImages();
}

// Translates the alignment bits into Qt areas. The dock context is created once and kept on later
// calls, and an owner that is already set is not replaced.
void CToolBar24::EnableDocking(std::uint32_t dockStyle)
{
    m_dockStyle = dockStyle;
    Qt::ToolBarAreas areas;
    if (dockStyle & CBRS_ALIGN_LEFT)
        areas |= Qt::LeftToolBarArea;
    if (dockStyle & CBRS_ALIGN_TOP)
        areas |= Qt::TopToolBarArea;
    if (dockStyle & CBRS_ALIGN_RIGHT)
        areas |= Qt::RightToolBarArea;
    if (dockStyle & CBRS_ALIGN_BOTTOM)
        areas |= Qt::BottomToolBarArea;
    setAllowedAreas(areas);
    // A style with none of the four bits pins the bar in place.
    setMovable(areas != Qt::NoToolBarArea);
    if (!m_pDockContext)
        m_pDockContext = std::make_unique<MyDockContext>(this);
    if (!m_pOwner)
        m_pOwner = parentWidget();
}

void CToolBar24::DrawGripper(QPainter& painter, const QRect& rect)
{
    painter.fillRect(rect, palette().color(QPalette::Button));
}

void CToolBar24::paintEvent(QPaintEvent* event)
{
    {
        // The inner block ends this painter before the base class paints, since a widget allows
        // only one active painter at a time.
        QPainter painter(this);
        DrawGripper(painter, rect());
    }
    // The style draws the borders and the gripper; the buttons draw themselves.
    QToolBar::paintEvent(event);
}

void CToolBar24::moveEvent(QMoveEvent* event)
{
    QToolBar::moveEvent(event);
    // A floating vertical bar dragged past the right edge stays at the edge.
    if (m_fitting || !isFloating() || orientation() != Qt::Vertical || !m_pDockContext ||
        !(QApplication::mouseButtons() & Qt::LeftButton))
        return;
    QScreen* scr = screen();
    if (!scr)
        return;
    const int width = scr->geometry().width();
    QRect fitted = MyDockContext::FitVerticalRect(geometry(), QCursor::pos().x(), width);
    if (fitted.topLeft() != geometry().topLeft()) {
        // move() sends another move event; the flag makes that nested call return early instead of
        // fitting again.
        m_fitting = true;
        move(fitted.topLeft());
        m_fitting = false;
    }
}
