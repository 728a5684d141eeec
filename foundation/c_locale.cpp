/*
 * Builds one locale on first use, then swaps it in and out of the calling thread through
 * uselocale.
 */
#include "foundation/c_locale.h"

namespace gomb {

locale_t CLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return c;
}

CLocaleScope::CLocaleScope() : m_previous(CLocale() ? uselocale(CLocale()) : locale_t(0)) {}

CLocaleScope::~CLocaleScope()
{
    if (m_previous)
        uselocale(m_previous);
}

} // namespace gomb
