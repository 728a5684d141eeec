#pragma once
// ToyViewCompanion: what the 3D view leaves to the room above it. The view's
// commands drive the tools and open dialogs, and the tips window and the model
// tree are windows of the frame; so they live up there, in one object per view
// that the frame's library makes through the factory it registers as it loads.
// The view owns that object from its construction to its destruction and only
// asks it to follow the tool.
#include <functional>
#include <memory>
#include <string>

class CToyView;

class ToyViewCompanion {
public:
    virtual ~ToyViewCompanion() = default;
    // The help page of the current tool in the tips window, or the window
    // hidden when tips are off.
    virtual void UpdateTipsPage() = 0;
    // Shows a page in the tips window, making the window when needed (hidden
    // when tips are off).
    virtual void ShowTipsPage(const std::string& page) = 0;
    // After a gesture: a tool that ended its mode by itself (a mirror or a merge
    // falls back to selection) gets the page of the mode it is in now.
    virtual void FollowToolTips() = 0;
    // The block of the view's bottom-right corner, in device pixels, that the
    // tips window covers in a view of that size; 0 x 0 while it is not shown.
    virtual void TipsCorner(int viewWidth, int viewHeight, int& width, int& height) const
    {
        (void)viewWidth;
        (void)viewHeight;
        width = height = 0;
    }
};

// Makes the companion of a view while the view is being made (its tool and
// document are not set yet).
using ToyViewCompanionFactory = std::function<std::unique_ptr<ToyViewCompanion>(CToyView&)>;
