// The free-hand tool behind what a view holds. Any tool may hand out free-hand
// state (a stand-in in a test does); the free-hand tools living now are kept
// here so that a tool is taken for one only when it is one.
#include <algorithm>
#include <vector>

#include "app/tools/free_hand/free_hand_draw_toy.h"

namespace {

std::vector<const FActionT*>& Living()
{
    static std::vector<const FActionT*> tools;
    return tools;
}

} // namespace

void FFreeHandDrawToy::CountLiving(FFreeHandDrawToy& tool, bool alive)
{
    std::vector<const FActionT*>& tools = Living();
    const FActionT* base = &tool;
    if (alive)
        tools.push_back(base);
    else
        tools.erase(std::remove(tools.begin(), tools.end(), base), tools.end());
}

FFreeHandDrawToy* FFreeHandDrawToy::Of(FActionT* tool)
{
    if (!tool || !tool->FreeHandOps())
        return nullptr;
    const std::vector<const FActionT*>& tools = Living();
    if (std::find(tools.begin(), tools.end(), tool) == tools.end())
        return nullptr;
    return static_cast<FFreeHandDrawToy*>(tool);
}

FFreeHandDrawToy* FFreeHandDrawToy::Of(const ToolView* view)
{
    return view ? Of(view->GetTool()) : nullptr;
}
