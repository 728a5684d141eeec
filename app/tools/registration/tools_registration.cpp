#include "app/tools/registration/tools_registration.h"

#include "app/tools/free_hand/free_hand_draw_toy.h"
#include "app/tools/local_shape/edit_local_shape.h"
#include "app/tools/ruler/ruler_measure.h"
#include "app/tools/registration/sketch_dialogs.h"

void RegisterAtelionTools()
{
    ToolView::SetToolFactory(ToolView::ToolClass::FreeHand,
        [](ToolView* view, ToolDocument* doc) -> FActionT* { return new FFreeHandDrawToy(view, doc); });
    ToolView::SetToolFactory(ToolView::ToolClass::LocalShape,
        [](ToolView* view, ToolDocument* doc) -> FActionT* { return new FEditLocalShape(view, doc); });
    ToolView::SetToolFactory(ToolView::ToolClass::Ruler,
        [](ToolView* view, ToolDocument* doc) -> FActionT* { return new CRulerMeasure(view, doc); });
    RegisterSketchDialogs();
}

namespace {

// The library registers its tools as it is loaded, so that a view made before
// anyone calls RegisterAtelionTools still gets the free-hand tool.
const struct Registrar {
    Registrar() { RegisterAtelionTools(); }
} g_registrar;

} // namespace
