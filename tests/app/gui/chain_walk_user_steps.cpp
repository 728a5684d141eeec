// The chain walk's steps beyond making and the surface tools, each through
// the window's commands, buttons and mouse: an extrusion with a stroke inside
// its outline, the sweep and a second stretch on a stretched part, the local
// shape, flattening along a wandering drag, the brush, the fill and a picture
// pasted into the paint, the clipboard, the model tree, and the project saved
// and opened again.
#include <QRadioButton>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include "app/frame/color_toolbar.h"
#include "app/frame/model_tree_ctrl.h"
#include "app/frame/model_tree_dlg.h"
#include "app/tools/local_shape/edit_local_shape.h"
#include "app/views/faction.h"
#include "foundation/pixel_image.h"
#include "tests/app/gui/chain_walk_window.h"
#include "tests/foundation/image_test_support.h"

namespace chainwalk {
namespace {

using strokes::ClosedCircle;
using strokes::Line;

// An arch from half a width left of c to as far right, rising `height` above it.
std::vector<CPoint> Arch(const CPoint& c, int halfWidth, int height)
{
    std::vector<CPoint> arch;
    for (int i = 0; i <= 20; ++i) {
        const double a = M_PI * i / 20;
        arch.push_back(CPoint(c.x - int(std::lround(halfWidth * std::cos(a))),
            c.y - int(std::lround(height * std::sin(a)))));
    }
    return arch;
}

// A drag that wanders over the part from near its middle, as a hand rubs a
// surface: `moves` steps of a few pixels, turning a little each time.
std::vector<CPoint> Wander(ChainWindow& g, const OnScreen& s, int moves)
{
    std::vector<CPoint> path{g.Around(s.c, s.r / 3)};
    double heading = 2 * M_PI * g.Unit();
    for (int i = 0; i < moves; ++i) {
        heading += (g.Unit() - 0.5) * 1.2;
        const CPoint& p = path.back();
        CPoint q(p.x + int(std::lround(6 * std::cos(heading))), p.y + int(std::lround(6 * std::sin(heading))));
        // Turned back when it would leave the part's box.
        if (std::abs(q.x - s.c.x) > s.r || std::abs(q.y - s.c.y) > s.r) {
            heading += M_PI;
            q = p;
        }
        path.push_back(q);
    }
    return path;
}

// A swatch of the colour bar clicked, as a user chooses the colour to paint with.
void ChooseColour(ChainWindow& g)
{
    if (auto* bar = dynamic_cast<CColorToolbar*>(g.frame->m_pColorBar))
        if (QToolButton* b = bar->SwatchButton(g.Uniform(0, 27)))
            QTest::mouseClick(b, Qt::LeftButton);
}

QTreeWidgetItem* ItemOf(CModelTreeDlg& dlg, const std::string& name)
{
    const QList<QTreeWidgetItem*> found =
        dlg.Tree()->findItems(QString::fromStdString(name), Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

void ClickItem(CModelTreeDlg& dlg, QTreeWidgetItem* item)
{
    dlg.Tree()->expandAll();
    dlg.Tree()->scrollToItem(item);
    QTest::mouseClick(dlg.Tree()->viewport(), Qt::LeftButton, Qt::NoModifier, dlg.Tree()->visualItemRect(item).center());
}

// The model tree shown, with the part's item clicked in it (the first of
// that name); null when it does not show or lists no such item.
CModelTreeDlg* TreeOn(ChainWindow& g, int part)
{
    g.Command(cmd::kSelect);
    g.Command(cmd::kModelTree);
    CModelTreeDlg* dlg = CommandsOf(*g.view)->m_pTreeDlg.get();
    if (!dlg || !QTest::qWaitForWindowExposed(dlg, testsupport::kEventWaitMs))
        return nullptr;
    QTreeWidgetItem* item = ItemOf(*dlg, g.Model().subToys[part].name);
    if (!item)
        return nullptr;
    ClickItem(*dlg, item);
    return dlg;
}

void CloseTree(ChainWindow& g)
{
    if (g.view->m_treeShown)
        g.Command(cmd::kModelTree);
}

} // namespace

const std::vector<Step>& UserSteps()
{
    static const std::vector<Step> steps = {
        {"extrusion with hole", 0,
            [](ChainWindow& g, int) {
                // An outline, then a loop drawn inside it in the same mode.
                const CPoint c = MakingPlace(g);
                const int r = g.Uniform(60, 120);
                g.Command(cmd::kExtrude);
                g.Stroke(strokes::StarOutline(c, r, g.rng, 0.1));
                g.Stroke(ClosedCircle(g.Around(c, r / 6), r * (0.2 + 0.2 * g.Unit()), 30));
            }},
        {"sweep", 1,
            [](ChainWindow& g, int part) {
                // A loop laid on the part, then an arch from one side of it
                // to the other.
                const OnScreen s = g.InSight(part);
                g.Command(cmd::kLoopStretch);
                const CPoint c = g.Around(s.c, s.r / 4);
                const int r = std::max(8, int(s.r * (0.15 + 0.25 * g.Unit())));
                g.Stroke(ClosedCircle(c, r, 36));
                g.Stroke(Arch(c, r, int(r * (0.8 + 1.5 * g.Unit()))));
            }},
        {"stretch again", 1,
            [](ChainWindow& g, int part) {
                // Two arches, the second beside or over the piece the first
                // pulled out.
                const OnScreen s = g.InSight(part);
                g.Command(cmd::kStretch);
                for (int k = 0; k < 2; ++k) {
                    const CPoint c = g.Around(s.c, s.r / 3);
                    const int half = std::max(6, int(s.r * (0.1 + 0.25 * g.Unit())));
                    g.Stroke(Arch(c, half, int(half * (0.6 + 1.4 * g.Unit()))));
                }
            }},
        {"local shape", 1,
            [](ChainWindow& g, int part) {
                // A click stands the handle on the part; its point dragged
                // pulls the region round it.
                const OnScreen s = g.InSight(part);
                g.Command(cmd::kLocalShape);
                if (g.view->CurrentToolKind() != views::ToolKind::LocalShape)
                    return;
                auto* tool = static_cast<FEditLocalShape*>(g.view->GetTool());
                g.Click(g.Around(s.c, s.r / 3));
                if (tool->m_handle.bValid) {
                    const CPoint grip = g.WindowOf(tool->m_handle.ptPos);
                    const CPoint to = g.Around(grip, s.r / 2);
                    g.Stroke(Line(grip, to, 4));
                }
                g.Command(cmd::kLocalShape);
            }},
        {"flatten drag", 1,
            [](ChainWindow& g, int part) {
                const OnScreen s = g.InSight(part);
                g.Command(cmd::kFlatten);
                for (int k = g.Uniform(1, 2); k > 0; --k)
                    g.Stroke(Wander(g, s, g.Uniform(10, 40)));
            }},
        {"brush", 1,
            [](ChainWindow& g, int part) {
                const OnScreen s = g.InSight(part);
                ChooseColour(g);
                g.Command(cmd::kBrush);
                g.Stroke(Wander(g, s, g.Uniform(5, 30)));
            }},
        {"fill", 1,
            [](ChainWindow& g, int part) {
                const OnScreen s = g.InSight(part);
                ChooseColour(g);
                g.Command(cmd::kFill);
                g.Click(g.Around(s.c, s.r / 3));
            }},
        {"picture pasted", 1,
            [](ChainWindow& g, int part) {
                // A picture of four colours behind the model; a loop over it
                // places its region over the part, a double click pastes it
                // into the part's paint.
                if (g.doc->m_bgTexture < 0) {
                    gomb::PixelImage quarters(64, 48);
                    for (unsigned y = 0; y < 48; ++y)
                        for (unsigned x = 0; x < 64; ++x)
                            quarters(x, y) = gomb::ColorI(x < 32 ? 220 : 30, y < 24 ? 200 : 40, (x + y) % 2 ? 90 : 160, 255);
                    g.nextFile = g.files.file("quarters.bmp");
                    if (!imagetest::WriteFileWith<gomb::BMPImage>(g.nextFile, quarters, 24, false, true))
                        return;
                    g.Command(cmd::kLoadPicture);
                }
                const OnScreen s = g.InSight(part);
                g.Command(cmd::kPictureMap);
                const CPoint c = g.Around(s.c, s.r / 4);
                g.Stroke(ClosedCircle(c, std::max(15.0, s.r * (0.2 + 0.3 * g.Unit())), 24));
                if (!g.view->Mapping().Active())
                    return;
                g.Click(c);
                QTest::mouseDClick(g.w, Qt::LeftButton, Qt::NoModifier, g.At(c.x, c.y));
            }},
        {"copy and paste", 1,
            [](ChainWindow& g, int part) {
                if (g.Pick(part) < 0)
                    return;
                g.Command(cmd::kCopy);
                g.Command(g.rng() % 2 ? cmd::kPaste : cmd::kMirrorPaste);
            }},
        {"tree delete", 2,
            [](ChainWindow& g, int part) {
                if (CModelTreeDlg* dlg = TreeOn(g, part))
                    if (dlg->DeleteButton()->isEnabled())
                        QTest::mouseClick(dlg->DeleteButton(), Qt::LeftButton);
                CloseTree(g);
            }},
        {"tree hide or show", 1,
            [](ChainWindow& g, int part) {
                if (CModelTreeDlg* dlg = TreeOn(g, part)) {
                    QRadioButton* b = g.rng() % 2 ? dlg->HideButton() : dlg->ShowButton();
                    if (b->isEnabled())
                        QTest::mouseClick(b, Qt::LeftButton);
                }
                CloseTree(g);
            }},
        {"tree parent", 2,
            [](ChainWindow& g, int part) {
                // The part dropped onto another in the tree: it becomes its child.
                const int other = (part + 1 + int(g.rng() % unsigned(g.Model().size() - 1))) % g.Model().size();
                if (CModelTreeDlg* dlg = TreeOn(g, part)) {
                    QTreeWidgetItem* dragged = ItemOf(*dlg, g.Model().subToys[part].name);
                    QTreeWidgetItem* target = ItemOf(*dlg, g.Model().subToys[other].name);
                    if (dragged && target && dragged != target)
                        dlg->TreeCtrl()->DropItem(dragged, target);
                }
                CloseTree(g);
            }},
        {"save and open", 1,
            [](ChainWindow& g, int) {
                g.nextFile = g.files.file("chain.toy");
                g.Command(cmd::kFileSaveAs);
                g.Command(cmd::kFileOpen);
            },
            false, true},
    };
    return steps;
}

} // namespace chainwalk
