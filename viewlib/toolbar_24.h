#pragma once
// A toolbar with full-colour 36 x 36 button images in three states: hot (under
// the cursor) as drawn, normal slightly brightened, disabled in light grey. The
// images come as one strip per state, one cell per button in button order.
// A strip drawn for a high-density screen (its devicePixelRatio above 1) has
// cells of 36 times that ratio in pixels, so the buttons stay sharp there. A
// strip with an alpha channel keeps its soft edges: fully transparent pixels
// count as the background colour, the others are processed by their colour and
// keep their coverage.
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

    // The images of the three states made from one strip, and what they are made
    // of: work without a window, which any thread may do.
    struct ImageSet {
        int scale = 1;                           // device pixels per image pixel
        std::vector<std::uint8_t> alpha;         // coverage of the strip's pixels
        std::vector<std::uint8_t> alphaDisabled; // of a separate disabled strip
        CEnBitmap hot{0xFFFFFF};
        CEnBitmap disabled{0xFFFFFF};
        CEnBitmap normal{0xFFFFFF};
        std::vector<QImage> hotList;
        std::vector<QImage> disabledList;
        std::vector<QImage> normalList;
    };
    // Hot, disabled and normal images from one strip. A null image leaves the
    // lists empty: the buttons then show no image.
    static ImageSet MakeImageSet(const QImage& bitmap, COLORREF background);
    // Gives the buttons the images of the set.
    void SetImageSet(ImageSet images);
    // Both of the above at once.
    void SetFullColorImage(const QImage& bitmap, COLORREF background);
    // Hot and normal images from the first strip, disabled images as drawn in the second.
    void SetFullColorImage(const QImage& bitmap, const QImage& disabledBitmap,
                           COLORREF background);

    void EnableDocking(std::uint32_t dockStyle);
    std::uint32_t DockStyle() const { return m_dockStyle; }
    MyDockContext* GetDockContext() const { return m_pDockContext.get(); }
    QWidget* GetOwner() const { return m_pOwner; }

    // The image lists: one image per button, masked by the background colour.
    const std::vector<QImage>& HotImages() const { return m_images.hotList; }
    const std::vector<QImage>& DisabledImages() const { return m_images.disabledList; }
    const std::vector<QImage>& NormalImages() const { return m_images.normalList; }

    // Cuts a strip into cells of kImageSize x scale pixels (the images carry
    // that device pixel ratio); pixels of the mask colour become transparent,
    // the others take their coverage from alpha (one byte per pixel of the
    // strip; none: opaque).
    static std::vector<QImage> MakeImageList(const CEnBitmap& bitmap, COLORREF maskColor,
                                             const std::vector<std::uint8_t>& alpha = {},
                                             int scale = 1);
    // The strip's pixels as a bitmap; fully transparent pixels become the
    // background colour, partly transparent ones their own colour.
    static CEnBitmap LoadBitmap(const QImage& image, COLORREF background = 0xFFFFFF);
    // The coverage of every pixel of a strip; empty for a strip without alpha.
    static std::vector<std::uint8_t> LoadAlpha(const QImage& image);
    // The device pixel ratio a strip was drawn for, as a whole number (at least 1).
    static int StripScale(const QImage& image);

protected:
    void actionEvent(QActionEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    // Fills the bar with the button face before the gripper and borders are drawn.
    virtual void DrawGripper(QPainter& painter, const QRect& rect);

private:
    void ApplyImages();

    ImageSet m_images;

    std::uint32_t m_dockStyle = 0;
    std::unique_ptr<MyDockContext> m_pDockContext;
    QPointer<QWidget> m_pOwner;
    bool m_applying = false;
    bool m_fitting = false;
};
