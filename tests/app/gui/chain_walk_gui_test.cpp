// Chains of surface tools as a user makes them in the program window: parts
// made by the making modes, moved, turned and scaled, then cut, trimmed,
// mirrored, merged, smoothed, refined, simplified and deformed one after
// another, each step chosen at random (tool, part, place of the stroke) and
// reached through the window's commands and the mouse, with undo and redo
// between. After every step every part is judged by the mesh referee from its
// points and corners alone: closed (or open where a trim opened it), oriented,
// nothing crossing, a positive volume. A refusal must leave the parts as they
// were, and an undo followed by a redo must give back exactly the parts before
// and after the step: their points, corners, paint, parents and visibility.
// The steps of painting, the clipboard, the model tree, saving and opening and
// the tools of their own are in chain_walk_user_steps.cpp.
//
// The suite walks one short chain; QUILLON_CHAINS=n (with QUILLON_CHAIN_STEPS
// and QUILLON_CHAIN_SEED) walks n longer ones by hand, QUILLON_CHAIN_SHOW names
// each step as it ends, QUILLON_CHAIN_ONLY walks only the steps it names
// (comma-separated) besides the making modes, and QUILLON_CHAIN_KEEP
// names a folder where each rejected step's parts before and after are written
// as OBJ files.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "foundation/texture.h"
#include "kernel/mesh/texpaint.h"
#include "tests/app/gui/chain_walk_window.h"
#include "tests/kernel/mesh/mesh_fixtures.h"
#include "tests/referee/mesh_referee_kernel.h"

using gomb::Pnt3;
using strokes::Circle;
using strokes::Line;

using namespace chainwalk;

namespace {

int EnvInt(const char* name, int fallback)
{
    const char* s = std::getenv(name);
    const int n = s ? std::atoi(s) : 0;
    return n > 0 ? n : fallback;
}

// What the parts are: each part's id, points and corners, compared exactly,
// and what it shows: the colour of the texels under each face's strip, its
// place in the tree and whether it is shown.
struct PartState {
    int id;
    std::vector<Pnt3> points;
    std::vector<int> corners;
    std::uint64_t paint = 0;
    int father = -1;
    bool visible = true;
    bool operator==(const PartState& o) const
    {
        if (id != o.id || corners != o.corners || points.size() != o.points.size() || paint != o.paint
            || father != o.father || visible != o.visible)
            return false;
        for (size_t i = 0; i < points.size(); ++i)
            if (points[i].x != o.points[i].x || points[i].y != o.points[i].y || points[i].z != o.points[i].z)
                return false;
        return true;
    }
};
using ModelState = std::vector<PartState>;

// A digest of the colours a part's faces show: for each face the texels under
// the corners, edge middles and middle of its strip's three blocks, from
// whichever image holds them (image numbers and texture slots may differ
// between equal pictures).
std::uint64_t PaintDigest(gomb::TScene& scene, const gomb::TMesh& mesh, std::uint32_t colour)
{
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](std::uint64_t v) {
        h ^= v;
        h *= 1099511628211ull;
    };
    mix(colour);
    const TexPaint& paint = mesh.GetTexPaint();
    mix(paint.faceInfo.size());
    if (int(paint.faceInfo.size()) != mesh.GetFNum() || paint.texWidth <= 0)
        return h;
    for (int f = 0; f < mesh.GetFNum(); ++f) {
        const FacePaintInfo& info = paint.faceInfo[f];
        gomb::Texture* t = info.image >= 0 && info.image < int(paint.imageTexIdx.size())
            ? scene.GetTexture(unsigned(paint.imageTexIdx[info.image]))
            : nullptr;
        if (!t) {
            mix(0xFFFFFFFFull);
            continue;
        }
        const gomb::PixelImage& image = t->GetImage();
        const StripUV strip = paint.FaceStripUV(f);
        for (int k = 0; k < 3; ++k)
            for (int q = 0; q < 4; ++q) {
                const int x = std::clamp(int(strip.uv[k][q][0] * paint.texWidth), 0, int(image.Width()) - 1);
                const int y = std::clamp(int(strip.uv[k][q][1] * paint.texWidth), 0, int(image.Height()) - 1);
                const gomb::ColorI c = image(unsigned(x), unsigned(y));
                mix(std::uint64_t(c.r) | std::uint64_t(c.g) << 8 | std::uint64_t(c.b) << 16);
            }
    }
    return h;
}

// What differs first between two states, in words.
std::string Difference(const ModelState& a, const ModelState& b)
{
    if (a.size() != b.size())
        return std::to_string(a.size()) + " parts became " + std::to_string(b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        const PartState &p = a[i], &q = b[i];
        const std::string part = "part " + std::to_string(i) + " ";
        if (p.id != q.id)
            return part + "id " + std::to_string(p.id) + " became " + std::to_string(q.id);
        if (p.father != q.father)
            return part + "parent " + std::to_string(p.father) + " became " + std::to_string(q.father);
        if (p.visible != q.visible)
            return part + (q.visible ? "shown" : "hidden");
        if (p.corners != q.corners || p.points.size() != q.points.size())
            return part + "mesh of " + std::to_string(p.points.size()) + " points became one of "
                + std::to_string(q.points.size());
        if (p.paint != q.paint)
            return part + "paint differs";
        if (!(p == q))
            return part + "points moved";
    }
    return "nothing";
}

ModelState StateOf(ChainWindow& g)
{
    const gomb::XToyModel& model = g.Model();
    ModelState s;
    for (int i = 0; i < model.size(); ++i) {
        const gomb::XSubToy& toy = model.subToys[i];
        const gomb::TMesh& m = toy.mesh3D;
        PartState p{toy.id, {}, {}, PaintDigest(g.doc->m_scene, m, toy.color), toy.fatherIdx, toy.visible};
        for (int v = 0; v < m.GetVNum(); ++v)
            p.points.push_back(m.GetV(v).Pos());
        for (int f = 0; f < m.GetFNum(); ++f)
            for (int k = 0; k < 3; ++k)
                p.corners.push_back(m.GetF(f).GetIndex(k));
        s.push_back(std::move(p));
    }
    return s;
}

void WriteObj(const std::string& path, const PartState& part)
{
    std::ofstream out(path);
    char line[128];
    for (const Pnt3& p : part.points) {
        std::snprintf(line, sizeof line, "v %.17g %.17g %.17g\n", p.x, p.y, p.z);
        out << line;
    }
    for (size_t f = 0; f + 2 < part.corners.size(); f += 3)
        out << "f " << part.corners[f] + 1 << ' ' << part.corners[f + 1] + 1 << ' ' << part.corners[f + 2] + 1 << '\n';
}

void MakeByStroke(ChainWindow& g, unsigned command, const std::vector<CPoint>& stroke)
{
    g.Command(command);
    g.Stroke(stroke);
}

void Transform(ChainWindow& g, unsigned command, int part, bool sideways)
{
    const OnScreen s = g.InSight(part);
    g.Command(command);
    g.Click(s.c);
    const CPoint from(s.c.x - 15, s.c.y + 15);
    const CPoint to = sideways ? CPoint(from.x + g.Uniform(-60, 60), from.y) : g.Around(from, 90);
    g.Stroke(Line(from, to, 6));
}

const std::vector<Step>& Steps()
{
    static const std::vector<Step> steps = {
        {"inflated outline", 0,
            [](ChainWindow& g, int) {
                MakeByStroke(g, cmd::kSketch, Outline(g, 120));
            }},
        {"extrusion", 0,
            [](ChainWindow& g, int) {
                MakeByStroke(g, cmd::kExtrude, Outline(g, 110));
            }},
        {"revolve", 0,
            [](ChainWindow& g, int) {
                MakeByStroke(g, cmd::kRevolve, Outline(g, 110));
            }},
        {"pipe", 0,
            [](ChainWindow& g, int) {
                const CPoint a = MakingPlace(g), b = g.Around(a, 160), m = g.Around(a, 100);
                std::vector<CPoint> s = Line(a, m, 8), rest = Line(m, b, 8);
                s.insert(s.end(), rest.begin() + 1, rest.end());
                MakeByStroke(g, cmd::kPipe, s);
            }},
        {"primitive", 0,
            [](ChainWindow& g, int) {
                const unsigned kinds[] = {cmd::kSphere, cmd::kEllipsoid, cmd::kCube, cmd::kCylinder, cmd::kCone,
                    cmd::kTorus};
                g.Command(kinds[g.rng() % 6]);
                const CPoint a = MakingPlace(g);
                g.Stroke(Line(a, CPoint(a.x + g.Uniform(40, 110) * (g.rng() % 2 ? 1 : -1),
                                       a.y + g.Uniform(40, 100) * (g.rng() % 2 ? 1 : -1)), 10));
            }},
        {"OBJ part", 0,
            [](ChainWindow& g, int) {
                // A ball written by another program, added to the model.
                gomb::TMeshBase ball = meshfix::Icosphere(g.Uniform(2, 4), g.Uniform(10, 60));
                const Pnt3 at(g.Uniform(-80, 80), g.Uniform(-80, 80), g.Uniform(-40, 40));
                g.nextFile = g.files.file("ball.obj");
                std::ofstream out(g.nextFile);
                for (int v = 0; v < ball.GetVNum(); ++v) {
                    const Pnt3 p = ball.GetV(v).Pos() + at;
                    out << "v " << p.x << ' ' << p.y << ' ' << p.z << '\n';
                }
                for (int f = 0; f < ball.GetFNum(); ++f)
                    out << "f " << ball.GetF(f).GetIndex(0) + 1 << ' ' << ball.GetF(f).GetIndex(1) + 1 << ' '
                        << ball.GetF(f).GetIndex(2) + 1 << '\n';
                out.close();
                g.Command(cmd::kAppendModel);
            }},
        {"part library", 1,
            [](ChainWindow& g, int part) {
                // The part written to a part library and read back as one more part.
                if (g.Pick(part) < 0)
                    return;
                g.nextFile = g.files.file("parts.tob");
                g.Command(cmd::kSaveToyLib);
                g.Command(cmd::kOpenToyLib);
            }},
        {"move", 1, [](ChainWindow& g, int part) { Transform(g, cmd::kMove, part, false); }},
        {"turn", 1, [](ChainWindow& g, int part) { Transform(g, cmd::kRotate, part, false); }},
        {"scale", 1, [](ChainWindow& g, int part) { Transform(g, cmd::kScale, part, true); }},
        {"view", 1,
            [](ChainWindow& g, int) {
                const unsigned views[] = {cmd::kViewFront, cmd::kViewTop, cmd::kViewLeft, cmd::kViewRight,
                    cmd::kViewBack, cmd::kViewAxono};
                g.Command(views[g.rng() % 6]);
                g.Command(cmd::kZoomToModel);
            }},
        {"cut", 1,
            [](ChainWindow& g, int part) {
                const OnScreen s = g.InSight(part);
                g.Command(cmd::kCut);
                const int line = s.c.y + int((g.Unit() - 0.5) * 1.2 * s.r);
                g.Stroke(strokes::Across(s.c, s.r, line, g.rng() % 2 ? 40 : -40));
            }},
        {"trim", 1,
            [](ChainWindow& g, int part) {
                const OnScreen s = g.InSight(part);
                g.Command(cmd::kTrim);
                g.Stroke(Loop(g, s));
            },
            true},
        {"mirror copy", 1,
            [](ChainWindow& g, int part) {
                if (g.Pick(part) < 0)
                    return;
                const OnScreen s = g.Where(part);
                g.Command(cmd::kMirrorPart);
                const int x = s.c.x + (g.rng() % 2 ? 1 : -1) * int(s.r * (0.5 + g.Unit()));
                g.Stroke(Line(CPoint(x, s.c.y - s.r - 30), CPoint(x + g.Uniform(-30, 30), s.c.y + s.r + 30), 8));
            }},
        {"symmetric body", 1,
            [](ChainWindow& g, int part) {
                if (g.Pick(part) >= 0)
                    g.Command(cmd::kMirror);
            }},
        {"ball and merge", 1,
            [](ChainWindow& g, int part) {
                // A ball dragged out over the part's edge sits on its surface;
                // a stroke from the part's middle to the ball's merges them.
                const OnScreen s = g.InSight(part);
                const double a = 2 * M_PI * g.Unit();
                const CPoint at(s.c.x + int(0.7 * s.r * std::cos(a)), s.c.y + int(0.7 * s.r * std::sin(a)));
                const int parts = g.Model().size();
                g.Command(cmd::kSphere);
                g.Stroke(Line(at, CPoint(at.x + g.Uniform(s.r / 4, s.r / 2), at.y), 10));
                if (g.Model().size() != parts + 1)
                    return;
                const CPoint ball = g.Where(parts).c;
                g.Command(cmd::kMerge);
                g.Stroke(Line(CPoint(s.c.x + (at.x - s.c.x) / 3, s.c.y + (at.y - s.c.y) / 3),
                    CPoint(2 * ball.x - at.x, 2 * ball.y - at.y), 10));
            }},
        {"merge", 2,
            [](ChainWindow& g, int part) {
                const int other = (part + 1 + int(g.rng() % unsigned(g.Model().size() - 1))) % g.Model().size();
                g.Command(cmd::kZoomToModel);
                const OnScreen a = g.Where(part), b = g.Where(other);
                g.Command(cmd::kMerge);
                g.Stroke(Line(a.c, b.c, 10));
            }},
        {"smooth all", 1,
            [](ChainWindow& g, int part) {
                if (g.Pick(part) >= 0)
                    g.Command(cmd::kSmoothAll);
            }},
        {"refine all", 1,
            [](ChainWindow& g, int part) {
                if (g.Pick(part) >= 0 && g.Model().subToys[part].mesh3D.GetVNum() < 12000)
                    g.Command(cmd::kRefineAll);
            }},
        {"simplify all", 1,
            [](ChainWindow& g, int part) {
                if (g.Pick(part) >= 0)
                    g.Command(cmd::kSimplifyAll);
            }},
        {"local smooth", 1,
            [](ChainWindow& g, int part) {
                const OnScreen s = g.InSight(part);
                g.Command(cmd::kLocalSmooth);
                g.Stroke(Loop(g, s));
            }},
        {"local refine", 1,
            [](ChainWindow& g, int part) {
                const OnScreen s = g.InSight(part);
                g.Command(cmd::kLocalRefine);
                g.Stroke(Loop(g, s));
            }},
        {"flatten", 1,
            [](ChainWindow& g, int part) {
                const OnScreen s = g.InSight(part);
                g.Command(cmd::kFlatten);
                g.Stroke(Line(g.Around(s.c, s.r / 2), g.Around(s.c, s.r / 2), 5));
            }},
        {"joint", 1,
            [](ChainWindow& g, int part) {
                const OnScreen s = g.InSight(part);
                g.Command(cmd::kJoint);
                const bool across = g.rng() % 2;
                const CPoint joint(s.c.x - (across ? s.r / 3 : 0), s.c.y - (across ? 0 : s.r / 3));
                const CPoint end(s.c.x + (across ? 2 * s.r / 3 : 0), s.c.y + (across ? 0 : 2 * s.r / 3));
                g.Click(joint);
                g.Click(end);
                if (g.Tool().m_nDeformState == DeformStep::JointRegionShown)
                    g.Stroke(Line(end, g.Around(end, s.r), 6));
            }},
        {"contour", 1,
            [](ChainWindow& g, int part) {
                const OnScreen s = g.InSight(part);
                g.Command(cmd::kContour);
                g.Stroke(Line(CPoint(s.c.x - 7 * s.r / 10, s.c.y), CPoint(s.c.x + 7 * s.r / 10, s.c.y), 8));
                if (g.Tool().m_nDeformState != DeformStep::ContourGuidesBuilt)
                    return;
                const ContourSplineRecord& guide = g.Tool().m_contour.m_guides[g.rng() % 2];
                if (guide.m_curve.size() < 3)
                    return;
                const CPoint at = g.WindowOf(guide.m_curve.p(int(g.rng() % unsigned(guide.m_curve.size()))));
                g.Stroke(Line(at, g.Around(at, s.r / 2), 6));
            }},
        {"axis", 1,
            [](ChainWindow& g, int part) {
                const OnScreen s = g.InSight(part);
                g.Command(cmd::kAxisDeform);
                g.Click(s.c);
                g.Stroke(Line(CPoint(s.c.x - 3 * s.r / 2, s.c.y), CPoint(s.c.x + 3 * s.r / 2, s.c.y)));
                if (g.Tool().m_nDeformState != DeformStep::AxisStrokeKept)
                    return;
                const CPoint bend(s.c.x + g.Uniform(-s.r / 2, s.r / 2), s.c.y);
                std::vector<CPoint> course = Line(CPoint(s.c.x - 3 * s.r / 2, s.c.y), bend);
                const std::vector<CPoint> up = Line(bend, g.Around(CPoint(bend.x + s.r, bend.y), s.r));
                course.insert(course.end(), up.begin() + 1, up.end());
                g.Stroke(course);
            }},
        {"stretch", 1,
            [](ChainWindow& g, int part) {
                const OnScreen s = g.InSight(part);
                g.Command(cmd::kStretch);
                const CPoint c = g.Around(s.c, s.r / 4);
                const double r = s.r * (0.2 + 0.2 * g.Unit());
                g.Stroke(strokes::ClosedCircle(c, r, 36));
                std::vector<CPoint> arch;
                for (int i = 0; i <= 20; ++i) {
                    const double a = M_PI * i / 20;
                    arch.push_back(CPoint(c.x - int(std::lround(r * std::cos(a))),
                        c.y - int(std::lround(1.5 * r * std::sin(a)))));
                }
                g.Stroke(arch);
            }},
    };
    return steps;
}

// The referee's complaint about the part, empty when it is sound; a part a
// trim opened may have rims.
// A sound part is judged once more as a user may place it (moved far, scaled),
// which rounds every coordinate again.
std::string Complaint(const gomb::TMesh& mesh, bool mayBeOpen, std::mt19937& placing)
{
    const referee::Verdict v = referee::Judge(mesh);
    const bool closed = v.SoundClosed();
    if (!closed && !(mayBeOpen && v.boundaryEdges > 0 && v.SoundOpen()))
        return v.Describe();
    return referee::PlacedFault(mesh, {referee::RandomPlacement(placing)}, closed);
}

// The first record of the current undo step, which names the step while it
// stays in the history; null when there is none.
const void* CurrentStepRecord(ChainWindow& g)
{
    const UndoHistory& h = g.doc->History();
    return h.Index() >= 0 && h.Index() < h.Count() && h.Step(h.Index()).size() > 0 ? h.Step(h.Index())[0] : nullptr;
}

// The undo steps recorded since the step named by `record` was current: a
// full history drops its oldest steps as new ones come, so neither its
// length nor the index tell. -1 when that step is gone.
int StepsSince(ChainWindow& g, const void* record, int indexThen)
{
    const UndoHistory& h = g.doc->History();
    if (!record)
        return h.Index() - indexThen;
    for (int j = h.Index(); j >= 0; --j)
        if (h.Step(j).size() > 0 && h.Step(j)[0] == record)
            return h.Index() - j;
    return -1;
}

// Whether one undo, or two for a step of two gestures, gives back the parts
// before a step whose history kept its length and place; the step is done
// again.
bool UndoneAtOnce(ChainWindow& g, const ModelState& before, const ModelState& after)
{
    int undone = 0;
    bool back = false;
    while (!back && undone < 2 && g.doc->IsCanUnDo()) {
        g.Command(cmd::kUndo);
        ++undone;
        back = StateOf(g) == before;
    }
    for (int k = 0; k < undone; ++k)
        g.Command(cmd::kRedo);
    EXPECT_TRUE(StateOf(g) == after) << "redo after undoing to see the step recorded";
    return back;
}

// Whether the walk takes the step: every step, or with QUILLON_CHAIN_ONLY (a
// list of step names, comma-separated) those named and the making modes.
bool Chosen(const Step& s)
{
    const char* only = std::getenv("QUILLON_CHAIN_ONLY");
    if (!only || s.minParts == 0)
        return true;
    const std::string list = std::string(",") + only + ",";
    return list.find(std::string(",") + s.name + ",") != std::string::npos;
}

struct Figures {
    int steps = 0, changed = 0, refused = 0, undone = 0, judged = 0, faults = 0;
};

// One chain of `length` steps from an empty document; every fault is a
// failure naming the chain, the step and what came before.
void WalkChain(unsigned seed, int length, Figures& fig)
{
    ChainWindow g(seed);
    ASSERT_TRUE(g.Ready());
    const char* keep = std::getenv("QUILLON_CHAIN_KEEP");
    std::set<int> open; // ids of parts a trim opened, and their copies
    std::string history;
    std::mt19937 placing(seed * 7 + 1);
    std::vector<Step> steps = Steps();
    steps.insert(steps.end(), UserSteps().begin(), UserSteps().end());
    for (int n = 0; n < length; ++n) {
        const int parts = g.Model().size();
        // Making a part first, and once there are five, editing only.
        std::vector<const Step*> can;
        for (const Step& s : steps)
            if (parts >= s.minParts && (s.minParts > 0 || parts < 5) && Chosen(s))
                can.push_back(&s);
        const Step& step = *can[g.rng() % can.size()];
        const int part = parts ? int(g.rng() % unsigned(parts)) : -1;
        const ModelState before = StateOf(g);
        const int undoAt = g.doc->UndoIndex();
        const void* current = CurrentStepRecord(g);
        g.messages.clear();
        g.picked = -1;
        step.act(g, part);
        // The part the step copied from is the one it picked, when it picked one.
        const int source = g.picked >= 0 ? g.picked : part;
        const bool partOpen = source >= 0 && source < int(before.size()) && open.count(before[size_t(source)].id);
        // The tool back to selection, as a user ends a gesture.
        g.Command(cmd::kSelect);
        ++fig.steps;
        const ModelState after = StateOf(g);
        history += std::string(history.empty() ? "" : ", ") + step.name + (part >= 0 ? " " + std::to_string(part) : "");
        const std::string where = "chain " + std::to_string(seed) + " step " + std::to_string(n) + ": " + history;
        // The undo steps the step recorded (a full history, of twenty steps or
        // of three while paint is in them, drops old ones as they come);
        // when they cannot be told, an undo tells whether it recorded any.
        const int made = StepsSince(g, current, undoAt);
        if (std::getenv("QUILLON_CHAIN_SHOW"))
            std::printf("[ step     ] %u.%d %-16s part %d: %s%s\n", seed, n, step.name, part,
                after == before ? "unchanged" : "changed", g.messages.empty() ? "" : (" / " + g.messages[0]).c_str());
        if (after == before) {
            ++fig.refused;
            continue;
        }
        if (step.keeps) {
            // An opened project numbers its parts again in their order and
            // shows every part (the file keeps no part hidden): the parts are
            // the same when all else is.
            ModelState renumbered = after;
            std::set<int> opened;
            for (size_t i = 0; i < renumbered.size() && i < before.size(); ++i) {
                if (open.count(before[i].id))
                    opened.insert(renumbered[i].id);
                renumbered[i].id = before[i].id;
                renumbered[i].visible = before[i].visible;
            }
            open = opened;
            if (renumbered == before) {
                ++fig.refused;
                continue;
            }
            ++fig.faults;
            ADD_FAILURE() << where << ": the parts are not those before: " << Difference(before, renumbered)
                          << (g.messages.empty() ? "" : " (message: " + g.messages[0] + ")");
            continue;
        }
        ++fig.changed;
        EXPECT_TRUE(made > 0 || (made < 0 && UndoneAtOnce(g, before, after))) << where << ": parts changed without an undo step";
        // Copies of an opened part are open too.
        std::set<int> known;
        for (const PartState& p : before)
            known.insert(p.id);
        for (int i = 0; i < g.Model().size(); ++i) {
            const int id = g.Model().subToys[i].id;
            if (!known.count(id) && partOpen)
                open.insert(id);
        }
        for (int i = 0; i < g.Model().size(); ++i) {
            if (i < int(before.size()) && after[i] == before[i])
                continue;
            // The trim works on the part under its loop, whichever it is.
            if (step.opens)
                open.insert(after[i].id);
            ++fig.judged;
            const std::string bad =
                Complaint(g.Model().subToys[i].mesh3D, open.count(g.Model().subToys[i].id) > 0, placing);
            if (bad.empty())
                continue;
            ++fig.faults;
            ADD_FAILURE() << where << ": part " << i << " " << bad
                          << (g.messages.empty() ? "" : " (message: " + g.messages[0] + ")");
            if (keep) {
                const std::string stem = std::string(keep) + "/" + std::to_string(seed) + "-" + std::to_string(n);
                for (size_t k = 0; k < before.size(); ++k)
                    WriteObj(stem + "-before-" + std::to_string(k) + ".obj", before[k]);
                WriteObj(stem + "-after-" + std::to_string(i) + ".obj", after[i]);
            }
        }
        // Now and then the step is undone and done again: exactly the parts
        // before, then exactly those after.
        // A step of two gestures (a ball, then the merge) is two undo steps.
        if (made > 0 && g.rng() % 3 == 0) {
            ++fig.undone;
            for (int k = 0; k < made; ++k)
                g.Command(cmd::kUndo);
            const ModelState undone = StateOf(g);
            EXPECT_TRUE(undone == before) << where << ": undo gave other parts than before: "
                                          << Difference(before, undone);
            for (int k = 0; k < made; ++k)
                g.Command(cmd::kRedo);
            const ModelState redone = StateOf(g);
            EXPECT_TRUE(redone == after) << where << ": redo gave other parts than after: " << Difference(after, redone);
        }
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

} // namespace

TEST(ChainWalkGui, EveryPartStaysSoundAlongChainsOfTools)
{
    const int chains = EnvInt("QUILLON_CHAINS", 1), length = EnvInt("QUILLON_CHAIN_STEPS", 14);
    const unsigned first = unsigned(EnvInt("QUILLON_CHAIN_SEED", 8201));
    Figures fig;
    for (int k = 0; k < chains; ++k) {
        SCOPED_TRACE(first + unsigned(k));
        WalkChain(first + unsigned(k), length, fig);
    }
    std::printf("[ chains   ] chains %d  steps %d  changed %d  unchanged %d  undone and redone %d  parts judged %d"
                "  faults %d\n",
        chains, fig.steps, fig.changed, fig.refused, fig.undone, fig.judged, fig.faults);
}
