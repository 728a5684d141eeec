#include "app/tools/tools_registration.h"

#include "app/tools/free_hand_draw_toy.h"

void RegisterAtelionTools()
{
    CToyView::SetToolFactory(CToyView::ToolClass::FreeHand,
        [](CToyView* view, CDrawDoc* doc) -> FActionT* { return new FFreeHandDrawToy(view, doc); });
}

namespace {

// The library registers its tools as it is loaded, so that a view made before
// anyone calls RegisterAtelionTools still gets the free-hand tool.
const struct Registrar {
    Registrar() { RegisterAtelionTools(); }
} g_registrar;

} // namespace
