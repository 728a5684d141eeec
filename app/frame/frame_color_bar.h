#pragma once
// FrameColorBar: the colour bar as the document window and the views reach it.
// The bar's widget sits in the window's colour-bar place; both carry the
// control id below.
#include <cstdint>

#include "app/model/doc_views.h"

class CToyView;
class QWidget;

class FrameColorBar : public DocColorBar {
public:
    static constexpr int kControlId = 301;

    virtual QWidget* Widget() = 0;
    virtual void SetPaletteButtonColour(std::uint32_t colour) = 0;
    // The 3D view whose current colour the bar sets.
    virtual void SetTargetView(CToyView* view) = 0;
};
