#pragma once
// The toolbar of a document window: it remembers whether the user left it
// visible, and ignores chords of the left and right mouse buttons.
#include "viewlib/toolbar_24.h"

class CMyToolBar : public CToolBar24 {
public:
    explicit CMyToolBar(QWidget* parent = nullptr);

    // A floating bar loses its close command (a docked one has none to lose).
    void DisableCloseButton();

    bool m_bVisible = true;
    bool m_bLButtonDown = false;
    bool m_bRButtonDown = false;

protected:
    bool event(QEvent* event) override;
};
