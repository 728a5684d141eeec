#pragma once
// An edit box that takes only a signed decimal number with at most a given number
// of decimals, typed key by key; no context menu, no pasting by mouse or drop.
#include <QLineEdit>

class CSuperEdit : public QLineEdit {
public:
    static constexpr int kDefaultPrecision = 2;

    explicit CSuperEdit(QWidget* parent = nullptr);

    // Copies the precision only (the text belongs to the window).
    CSuperEdit& operator=(const CSuperEdit& other);

    // A negative number of decimals is refused with a message.
    void SetPrecision(int decimals);
    int GetPrecision() const { return m_precision; }

    // Whether a typed character (8 for backspace) would be passed to the box with
    // its current text and selection.
    bool AcceptsChar(unsigned ch) const;

protected:
    // The character filter: an accepted character is handled as usual, any other dropped.
    virtual void OnChar(unsigned ch, unsigned repeat, unsigned flags);
    void OnLButtonDblClk();

    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    int m_precision = kDefaultPrecision;
    QKeyEvent* m_pendingKey = nullptr;
};

// Text shown when a negative precision is asked for.
extern const char* const kSuperEditPrecisionError;
