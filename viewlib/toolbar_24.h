#pragma once
// A toolbar with full-colour 36 x 36 button images in three states: hot (under
// the cursor) as drawn, normal slightly brightened, disabled in light grey. The
// images come as one strip per state, one cell per button in button order.
#include "viewlib/color_hls.h"
#include "viewlib/image_processors.h"

#include <QImage>
#include <QPointer>
#include <QToolBar>

#include <cstdint>
#include <memory>
#include <vector>

class CToolBar24;

// Docking styles of a bar (which sides of the main window it may dock to).
constexpr std::uint32_t CBRS_ALIGN_LEFT = 0x1000;
constexpr std::uint32_t CBRS_ALIGN_TOP = 0x2000;
constexpr std::uint32_t CBRS_ALIGN_RIGHT = 0x4000;
constexpr std::uint32_t CBRS_ALIGN_BOTTOM = 0x8000;
constexpr std::uint32_t CBRS_ALIGN_ANY = 0xF000;

// The drag of a bar: a bar dragged past the right edge of the screen keeps its
// vertical outline at the edge.
class MyDockContext {
public:
    explicit MyDockContext(CToolBar24* bar) : m_pBar(bar) {}
    // The vertical drag rectangle for a cursor at x on a screen of that width:
    // beyond width - 10 its left edge is held at width - 10, keeping its width.
    static QRect FitVerticalRect(const QRect& vertical, int cursorX, int screenWidth);
    CToolBar24* Bar() const { return m_pBar; }

private:
    CToolBar24* m_pBar;
};

class CToolBar24 : public QToolBar {
public:
    static constexpr int kImageSize = 36;

    explicit CToolBar24(QWidget* parent = nullptr);
    ~CToolBar24() override;

    // Hot, disabled and normal images from one strip. A null image leaves the
    // lists empty: the buttons then show no image.
    void SetFullColorImage(const QImage& bitmap, COLORREF background);
    // Hot and normal images from the first strip, disabled images as drawn in the second.
    void SetFullColorImage(const QImage& bitmap, const QImage& disabledBitmap,
                           COLORREF background);

    void EnableDocking(std::uint32_t dockStyle);
    std::uint32_t DockStyle() const { return m_dockStyle; }
    MyDockContext* GetDockContext() const { return m_pDockContext.get(); }
    QWidget* GetOwner() const { return m_pOwner; }

    // The image lists: one image per button, masked by the background colour.
    const std::vector<QImage>& HotImages() const { return m_ilHot; }
    const std::vector<QImage>& DisabledImages() const { return m_ilDisabled; }
    const std::vector<QImage>& NormalImages() const { return m_ilNormal; }

    // Cuts a strip into cells; pixels of the mask colour become transparent.
    static std::vector<QImage> MakeImageList(const CEnBitmap& bitmap, COLORREF maskColor);
    static CEnBitmap LoadBitmap(const QImage& image, COLORREF background = 0xFFFFFF);

protected:
    void actionEvent(QActionEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    // Fills the bar with the button face before the gripper and borders are drawn.
    virtual void DrawGripper(QPainter& painter, const QRect& rect);

private:
    void ApplyImages();

    std::vector<QImage> m_ilHot;
    std::vector<QImage> m_ilDisabled;
    std::vector<QImage> m_ilNormal;
    CEnBitmap m_bmpHot{0xFFFFFF};
    CEnBitmap m_bmpDisabled{0xFFFFFF};
    CEnBitmap m_bmpNormal{0xFFFFFF};

    std::uint32_t m_dockStyle = 0;
    std::unique_ptr<MyDockContext> m_pDockContext;
    QPointer<QWidget> m_pOwner;
    bool m_applying = false;
    bool m_fitting = false;
};
