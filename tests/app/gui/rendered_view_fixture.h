#pragma once
// A shown 3D view on a stand-in document, with a recording tool installed, for the
// tests that read its frames back.
#include <cmath>

#include "tests/app/gui/toy_view_fixture.h"
#include "tests/viewlib/view_fixture.h"

struct RenderedView {
    RenderedView()
    {
        s.view.SetDocument(&doc);
        tool = new RecordingTool(&s.view, views::ToolKind::FreeHand);
        s.view.InstallTool(tool);
        W = s.view.m_gl.Width();
        H = s.view.m_gl.Height();
    }
    // Window column of model x (camera centred at 0, node untouched).
    int Column(double x) const { return int(std::lround(W / 2.0 + x * W / (2 * s.view.m_halfWidth))); }
    FakeViewDocument doc;
    ShownView<CToyView> s;
    RecordingTool* tool = nullptr;
    int W = 0, H = 0;
};
