// The "C" locale for numbers in the system's text formats: they read and write with
// '.' whatever numeric locale the process runs in (Qt sets it from the environment,
// and a library must not depend on the program undoing that).
#pragma once

#include <locale.h>

namespace gomb {

// Made once; null only when the C library cannot make it.
locale_t CLocale();

// Switches the calling thread to the "C" locale for the lifetime of the object.
class CLocaleScope {
public:
    CLocaleScope();
    ~CLocaleScope();
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t m_previous;
};

} // namespace gomb
