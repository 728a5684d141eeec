#include "app/tools/tools_registration.h"

#include "app/tools/free_hand_draw_toy.h"
#include "app/tools/sketch_dialogs.h"

void RegisterAtelionTools()
{
    CToyView::SetToolFactory(CToyView::ToolClass::FreeHand,
        [](CToyView* view, CDrawDoc* doc) -> FActionT* { return new FFreeHandDrawToy(view, doc); });
    RegisterSketchDialogs();
}

namespace {

// The library registers its tools as it is loaded, so that a view made before
// anyone calls RegisterAtelionTools still gets the free-hand tool.
const struct Registrar {
    Registrar() { RegisterAtelionTools(); }
} g_registrar;

} // namespace
