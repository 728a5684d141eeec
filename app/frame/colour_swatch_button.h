#pragma once
// A button that shows one colour: filled with it inside a one-pixel grey frame
// that turns black under the mouse. It draws itself what a style sheet of those
// two rules draws, without a style sheet of its own: every such sheet is parsed
// and polished for its button alone, and the colour bar's 29 of them made a
// measurable part of opening the document window.
#include <QColor>
#include <QToolButton>

class ColourSwatchButton : public QToolButton {
public:
    explicit ColourSwatchButton(QWidget* parent = nullptr);

    void SetColour(const QColor& colour);
    QColor Colour() const { return m_colour; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QColor m_colour;
};
