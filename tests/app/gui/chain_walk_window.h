#pragma once
// The program window as the chain walk drives it: the free-hand tool, messages
// answered and recorded, dialogs accepted, file dialogs answered with a file
// the walk chose, and the gestures the steps share; and what a step is.
#include <QAbstractButton>
#include <QDialog>
#include <QSlider>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/frame/toy_view_commands.h"
#include "app/tools/free_hand/free_hand_draw_toy.h"
#include "platform/control_id.h"
#include "platform/file_dialog.h"
#include "platform/key_state.h"
#include "tests/app/gui/program_window_fixture.h"
#include "tests/app/gui/view_mouse.h"
#include "tests/app/gui/window_strokes.h"

namespace chainwalk {

// A part's place on the screen: its box's middle and half its smaller side.
struct OnScreen {
    CPoint c;
    int r = 0;
};

// The program window with the free-hand tool, messages answered and recorded,
// dialogs accepted (the symmetry dialog's plane slid to a random place first),
// the file dialogs answered with `nextFile`.
struct ChainWindow : ProgramWindowFixture, ViewMouse {
    std::mt19937 rng;
    std::vector<std::string> messages;
    platform::Prompter previous;
    platform::FileDialogHook previousDialog;
    testsupport::TempDir files;
    std::string nextFile;

    explicit ChainWindow(unsigned seed) : ProgramWindowFixture("chain walk", QSize(1000, 800)), rng(seed)
    {
        platform::keystate::Reset();
        previous = platform::SetPrompter([this](const platform::MsgRequest& r) {
            messages.push_back(r.text);
            return r.buttons == platform::MsgButtons::YesNo || r.buttons == platform::MsgButtons::YesNoCancel
                ? platform::MsgAnswer::Yes
                : platform::MsgAnswer::OK;
        });
        previousDialog = platform::SetFileDialog(
            [this](const platform::FileDialogRequest&) -> std::optional<std::string> { return nextFile; });
        ToyViewCommands::SetModalRunner([this](QDialog& dlg) {
            if (auto* slider = dynamic_cast<QSlider*>(platform::FindDescendantById(&dlg, 193))) {
                if (rng() % 3 == 0)
                    if (auto* copy = dynamic_cast<QAbstractButton*>(platform::FindDescendantById(&dlg, 323)))
                        copy->click();
                slider->setValue(slider->minimum() + int(rng() % unsigned(slider->maximum() - slider->minimum() + 1)));
            }
            dlg.accept();
        });
        if (!frame)
            return;
        view = &View();
        w = view->GetGLWindow();
        view->Sketch().advanceFun = false;
        view->Sketch().symmetric = false;
    }
    ~ChainWindow()
    {
        ToyViewCommands::SetModalRunner(nullptr);
        platform::SetFileDialog(previousDialog);
        platform::SetPrompter(previous);
    }
    bool Ready() const { return active && exposed && frame && FFreeHandDrawToy::Of(view->GetTool()); }
    FFreeHandDrawToy& Tool() { return *FFreeHandDrawToy::Of(view->GetTool()); }
    gomb::XToyModel& Model() { return doc->m_model; }
    bool Command(unsigned id)
    {
        platform::Commands().UpdateAll();
        return Execute(id);
    }
    int Uniform(int lo, int hi) { return lo + int(rng() % unsigned(hi - lo + 1)); }
    double Unit() { return std::uniform_real_distribution<double>(0, 1)(rng); }

    OnScreen Where(int part)
    {
        gomb::TMesh& m = Model().subToys[part].mesh3D;
        m.ComputeMeshBox3D();
        const gomb::Pnt3 lo = m.MeshBox.pmin, hi = m.MeshBox.pmax;
        int x0 = 1 << 30, y0 = 1 << 30, x1 = -(1 << 30), y1 = -(1 << 30);
        for (int k = 0; k < 8; ++k) {
            const CPoint q = WindowOf(gomb::Pnt3(k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z));
            x0 = std::min(x0, int(q.x));
            x1 = std::max(x1, int(q.x));
            y0 = std::min(y0, int(q.y));
            y1 = std::max(y1, int(q.y));
        }
        return {CPoint((x0 + x1) / 2, (y0 + y1) / 2), std::min(x1 - x0, y1 - y0) / 2};
    }
    // The part in good sight: fitted when it lies off the window or is too
    // small or too large to draw on.
    OnScreen InSight(int part)
    {
        OnScreen s = Where(part);
        const int W = view->m_gl.Width(), H = view->m_gl.Height();
        if (s.c.x < 100 || s.c.y < 100 || s.c.x > W - 100 || s.c.y > H - 100 || s.r < 25 || s.r > 300) {
            Command(cmd::kZoomToModel);
            s = Where(part);
        }
        return s;
    }
    // Picks the part under its middle with a click in selection; the part
    // picked (another may lie in front), or -1. The walk keeps it in `picked`.
    int Pick(int part)
    {
        const OnScreen s = InSight(part);
        Command(cmd::kSelect);
        Press(s.c);
        Release(s.c);
        picked = Model().selIdx.size() == 1 ? Model().selIdx[0] : -1;
        return picked;
    }
    int picked = -1;
    CPoint Around(const CPoint& c, int spread)
    {
        return CPoint(c.x + Uniform(-spread, spread), c.y + Uniform(-spread, spread));
    }
    void Click(const CPoint& p)
    {
        Press(p);
        Release(p);
    }
};

inline CPoint MakingPlace(ChainWindow& g)
{
    return g.Around(g.Centre(), 180);
}

// A star-shaped outline at a random place of the window, up to `most` pixels
// in radius.
inline std::vector<CPoint> Outline(ChainWindow& g, int most)
{
    return strokes::StarOutline(MakingPlace(g), g.Uniform(40, most), g.rng, 0.15);
}

// A loop over the part, as the trim and the local tools take it.
inline std::vector<CPoint> Loop(ChainWindow& g, const OnScreen& s)
{
    return strokes::Circle(g.Around(s.c, s.r / 3), std::max(20.0, s.r * (0.2 + 0.3 * g.Unit())), 40);
}

// A step: its name, the parts it needs, and the gesture; the gesture returns
// the part it worked on (-1 when it made one or worked on several).
struct Step {
    const char* name;
    int minParts;
    std::function<void(ChainWindow&, int part)> act;
    bool opens = false; // the step may open a closed part (a trim)
    bool keeps = false; // the step must leave every part as it was (saved and opened again)
};

// The steps a user takes besides making, placing and the surface tools:
// painting, the clipboard, the model tree, saving and opening, and the tools
// of their own (the local shape, the sweep).
const std::vector<Step>& UserSteps();

} // namespace chainwalk
