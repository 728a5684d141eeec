#include "app/tools/tools_registration.h"

#include "app/tools/free_hand_draw_toy.h"
#include "app/tools/sketch_dialogs.h"

void RegisterAtelionTools()
{
    CToyView::SetToolFactory(CToyView::ToolClass::FreeHand,
        [](CToyView* view, CDrawDoc* doc) -> FActionT* { return new FFreeHandDrawToy(view, doc); });
    RegisterSketchDialogs();
}
