#include "app/tools/tools_registration.h"

#include "app/tools/free_hand_draw_toy.h"

void RegisterAtelionTools()
{
    CToyView::SetToolFactory(CToyView::ToolClass::FreeHand,
        [](CToyView* view, CDrawDoc* doc) -> FActionT* { return new FFreeHandDrawToy(view, doc); });
}
