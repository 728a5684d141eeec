#pragma once
// CColorToolbar: the colour bar below the views of a document window. Its
// palette button opens the colour dialog, its 28 swatches give fixed colours,
// its four tool buttons start the brush, line, fill and colour-pick tools and
// follow the free-hand tool's paint sub-modes, and its news pane shows the
// downloaded news pictures in turn and opens an item's web link when clicked.
// A chosen colour becomes the 3D view's current model colour.
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "app/frame/colour_swatch_button.h"
#include "app/frame/frame_color_bar.h"
#include "app/frame/news_rotation.h"

class CToyView;
class QTimer;
class QToolButton;

class CColorToolbar : public QWidget, public FrameColorBar {
public:
    // Swatch controls, tooltips and colours (Windows colour references), in order.
    struct Swatch {
        int control;
        const char* tooltip;
        std::uint32_t colour;
    };
    static const std::array<Swatch, 28>& Swatches();
    // The tool buttons' controls, tooltips and the 3D view commands they run, in
    // the order brush, line, fill, pick.
    struct ToolButton {
        int control;
        const char* tooltip;
        unsigned command;
    };
    static const std::array<ToolButton, 4>& ToolButtons();
    // The shape buttons beside the line button: ellipse and heart painted on the
    // surface, and the pencil line. Each stands for its own command and shows
    // pressed while that command's mode is on.
    static const std::array<ToolButton, 3>& ShapeButtons();
    static constexpr int kPaletteId = 272;
    static constexpr int kNewsId = 305;
    static constexpr std::uint32_t kInitialColour = 0x007FD8D8;

    // Reads the news list and starts its turn.
    explicit CColorToolbar(QWidget* parent = nullptr);
    ~CColorToolbar() override;

    // ---- FrameColorBar
    QWidget* Widget() override { return this; }
    void SetPaletteButtonColour(std::uint32_t colour) override;
    void SetTargetView(CToyView* view) override { m_pView = view; }
    // For each of brush, line, fill and pick: pressed with the keyboard focus, or
    // released.
    void SetToolButtonStates(bool brush, bool line, bool fill, bool pick) override;

    // ---- the controls' handlers
    void OnPalette();
    void OnSwatch(int index);
    void OnToolButton(int index);
    void OnShapeButton(int index);
    void OnNewsTimer();
    void OnNewsClick();

    // Asks the user for a colour (Windows colour reference), starting at the
    // given one; false when cancelled. Tests replace it.
    std::function<bool(std::uint32_t& colour)> m_chooseColour;
    // Opens a web link with the desktop's handler. Tests replace it.
    static void SetLinkOpener(std::function<bool(const std::string& url)> opener);

    // ---- state, for the frame and the tests
    std::uint32_t CurrentColour() const { return m_crCurrent; }
    QToolButton* PaletteButton() const { return m_btnPalette; }
    QToolButton* SwatchButton(int index) const { return m_btnSwatches[size_t(index)]; }
    QToolButton* ToolButtonAt(int index) const { return m_btnTools[size_t(index)]; }
    QToolButton* ShapeButtonAt(int index) const { return m_btnShapes[size_t(index)]; }
    QToolButton* NewsPane() const { return m_btnNews; }
    // The news item on display (-1 the default picture), its picture as shown and
    // the time until the next turn.
    int NewsShown() const { return m_newsShown; }
    const QImage& NewsImage() const { return m_imgNews; }
    int NewsInterval() const;
    const news::Rotation& NewsRotation() const { return m_rotation; }
    // The single-shot timer whose end turns the news.
    QTimer* NewsTimer() const { return m_newsTimer; }

private:
    void ApplyColour();
    void PaintPaletteButton();
    // One turn of the news: the next picture that loads, else the default one.
    void ShowNextNews(bool atStart);
    bool ShowNewsPicture(const _LASTNEWS& item);
    void ShowDefaultPicture();
    void ViewTakesFocus();
    QToolButton* MakeToolButton(const ToolButton& spec);
    // Whether the view's rule lets the command run now (true without a view).
    bool CommandEnabled(unsigned command) const;
    // CommandEnabled, after bringing the free-hand tool back when another tool
    // keeps a paint command off and there is a part to paint.
    bool ReadyToPaint(unsigned command);
    // The shape buttons pressed as their commands are ticked: after the rules
    // ran again (Follow), or as the ticks stand (Show).
    void FollowShapeCommands();
    void ShowShapeCommands();

    CToyView* m_pView = nullptr;
    std::uint32_t m_crCurrent = kInitialColour;
    ColourSwatchButton* m_btnPalette = nullptr;
    std::array<QToolButton*, 28> m_btnSwatches{};
    std::array<QToolButton*, 4> m_btnTools{};
    std::array<QToolButton*, 3> m_btnShapes{};
    QToolButton* m_btnNews = nullptr;
    QTimer* m_newsTimer = nullptr;
    news::Rotation m_rotation;
    int m_newsShown = -1;
    QImage m_imgNews;
};
