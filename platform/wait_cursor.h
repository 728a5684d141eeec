#pragma once
// The wait cursor shown during long operations. Instances nest; the hook is told
// when the first one starts and when the last one ends.
#include <functional>

namespace platform {

using WaitCursorHook = std::function<void(bool busy)>;

// Installs the hook and returns the one it replaces (empty: no cursor change).
WaitCursorHook SetWaitCursorHook(WaitCursorHook hook);

class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
    // Ends the wait early (the destructor then does nothing).
    void Restore();

private:
    bool m_active = false;
};

} // namespace platform
