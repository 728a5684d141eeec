#include "services/super_edit.h"

#include "platform/prompter.h"

#include <QKeyEvent>
#include <QMouseEvent>

const char* const kSuperEditPrecisionError = "设置精度时发生错误!";

namespace {
constexpr unsigned kBackspace = 8;
} // namespace

CSuperEdit::CSuperEdit(QWidget* parent) : QLineEdit(parent)
{
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
    // Composed input would bypass the character filter.
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

CSuperEdit& CSuperEdit::operator=(const CSuperEdit& other)
{
    m_precision = other.m_precision;
    return *this;
}

void CSuperEdit::SetPrecision(int decimals)
{
    if (decimals < 0) {
        platform::Message(kSuperEditPrecisionError);
        return;
    }
    m_precision = decimals;
}

bool CSuperEdit::AcceptsChar(unsigned ch) const
{
    const QString t = text();
    const int dot = t.indexOf('.');
    int start = cursorPosition();
    int end = start;
    if (hasSelectedText()) {
        start = selectionStart();
        end = start + int(selectedText().size());
    }
    if (dot >= 0 && start == end && start > dot && t.size() - dot > m_precision &&
        ch != kBackspace)
        return false;
    const bool pointOk = ch == '.' && dot < 0;
    const bool digit = ch >= '0' && ch <= '9';
    if (t.isEmpty() || start == 0)
        return pointOk || digit || ch == kBackspace || ch == '-' || ch == '+';
    return pointOk || digit || ch == kBackspace;
}

void CSuperEdit::OnChar(unsigned ch, unsigned, unsigned)
{
    if (AcceptsChar(ch) && m_pendingKey)
        QLineEdit::keyPressEvent(m_pendingKey);
}

void CSuperEdit::keyPressEvent(QKeyEvent* event)
{
    // Keys that type no character (arrows, Home, Delete, function keys) and the
    // keys a dialog acts on are handled as usual; typed characters pass the filter.
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape ||
        key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Delete) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    unsigned ch = 0;
    if (key == Qt::Key_Backspace) {
        ch = kBackspace;
    } else {
        const QString typed = event->text();
        if (typed.isEmpty()) {
            QLineEdit::keyPressEvent(event);
            return;
        }
        // Several characters at once (a composed key) count as their first one;
        // control characters (copy, cut, paste, undo) are dropped below.
        ch = typed.at(0).unicode();
    }
    m_pendingKey = event;
    OnChar(ch, unsigned(event->isAutoRepeat() ? 2 : 1), 0);
    m_pendingKey = nullptr;
    event->accept();
}

void CSuperEdit::mousePressEvent(QMouseEvent* event)
{
    // No context menu, and no pasting of the X selection with the middle button.
    if (event->button() == Qt::RightButton || event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void CSuperEdit::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton || event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void CSuperEdit::OnLButtonDblClk()
{
    // The whole text selected, the caret at its end and in view.
    setSelection(0, int(text().size()));
}

void CSuperEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        OnLButtonDblClk();
        event->accept();
        return;
    }
    event->accept();
}
