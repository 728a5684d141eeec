// Contour reshaping of random parts (inflated, extruded, revolved, cut and capped)
// with a fixed seed: the part seen from a random side, a stroke from one of its
// vertices to another (or a stroke a pixel long, or along one of its edges),
// and a few drags of a guide's control points, ends or the whole guide, with a
// point inserted now and then. Every result is sound; a drag that would break
// the part is not taken, and the guide stays where it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "app/tools/deform/contour_deform.h"
#include "tests/kernel/editing/random_parts.h"
#include "tests/kernel/shape/battery_tally.h"

using gomb::cvector;
using gomb::Pnt2;
using gomb::Pnt3;
using gomb::TMeshBase;
using randomparts::Kind;

namespace {

// A view along `view`, one pixel a model unit, window y downwards.
struct View {
    Pnt3 view, right, up;
    explicit View(const Pnt3& v) : view(v)
    {
        right = (std::fabs(v.z) < 0.9 ? Pnt3(0, 0, 1) : Pnt3(1, 0, 0)).Cross(v).Normalize();
        up = v.Cross(right).Normalize();
    }
    Pnt2 Window(const Pnt3& p) const { return Pnt2(right.dotmultiple(p), -up.dotmultiple(p)); }
    Pnt3 Model(double x, double y) const { return right * x - up * y; }
};

enum class Stroke { VertexToVertex, OnePixel, AlongAnEdge };
const char* const kStrokeNames[] = {"vertex to vertex", "one pixel", "along an edge"};

void Reshape(Kind kind, unsigned seed, const TMeshBase& part, std::mt19937& rng, battery::Tally& tally,
             int& refusals)
{
    std::uniform_int_distribution<int> vertex(0, part.GetVNum() - 1), point(0, 4), coin(0, 3), drags(1, 4);
    std::uniform_real_distribution<double> unit(-1, 1);
    const View view(cutfix::RandomUnit(rng));
    cvector<Pnt2> window;
    for (int v = 0; v < part.GetVNum(); ++v)
        window.push_back(view.Window(part.GetV(v).Pos()));
    double size = 0;
    for (int v = 0; v < part.GetVNum(); ++v)
        size = std::max(size, std::hypot(window[v].x - window[0].x, window[v].y - window[0].y));
    for (const Stroke stroke : {Stroke::VertexToVertex, Stroke::OnePixel, Stroke::AlongAnEdge}) {
        const std::string name = randomparts::Label(kind, seed) + " " + kStrokeNames[int(stroke)];
        Pnt2 a = window[vertex(rng)], b = window[vertex(rng)];
        if (stroke == Stroke::OnePixel)
            b = Pnt2(a.x + unit(rng), a.y + unit(rng));
        if (stroke == Stroke::AlongAnEdge) {
            const gomb::TEdge& e = part.GetE(std::uniform_int_distribution<int>(0, part.GetENum() - 1)(rng));
            a = window[e.p(0)];
            b = window[e.p(1)];
        }
        if (std::hypot(b.x - a.x, b.y - a.y) < 1e-3)
            continue;
        TMeshBase m = part;
        ContourDeformRecord rec;
        contourdeform::BuildGuides(rec, window, a, b, [&view](double x, double y) { return view.Model(x, y); });
        for (int n = drags(rng); n > 0; --n) {
            const int g = coin(rng) % 2;
            rec.m_nSelGuide = g;
            contourdeform::BeginEdit(rec, m);
            if (coin(rng) == 0)
                contourdeform::InsertGuidePoint(rec, g, point(rng) % 4,
                    (rec.m_guides[g].m_curve.p(1) + rec.m_guides[g].m_curve.p(2)) * 0.5);
            const bool whole = coin(rng) == 0;
            rec.m_guides[g].m_nSelPoint = point(rng) % rec.m_guides[g].m_curve.size();
            // The drag comes in mouse steps of up to a tenth of the part.
            const Pnt3 step = view.Model(unit(rng), unit(rng)) * (0.1 * size);
            for (int s = 0; s < 5; ++s) {
                if (!contourdeform::MoveGuide(rec, step, whole, view.view))
                    continue;
                const TMeshBase before = m;
                const cvector<Pnt2> params = rec.m_vertParam;
                if (!contourdeform::ApplyDeform(rec, m, view.view)) {
                    ++refusals;
                    EXPECT_TRUE(unionfix::SameMesh(m, before)) << name;
                    for (unsigned i = 0; i < params.size(); ++i)
                        ASSERT_EQ(rec.m_vertParam[i].y, params[i].y) << name;
                }
            }
        }
        tally.Judge(name, true, m, part, randomparts::ShapeOf(kind));
    }
}

TEST(ContourBattery, GuideDragsOverRandomParts)
{
    battery::Tally tally("contour (guide drags)");
    int refusals = 0;
    randomparts::ForEachPart(5430, 2, [&](Kind kind, unsigned seed, TMeshBase& part, std::mt19937& rng) {
        Reshape(kind, seed, part, rng, tally, refusals);
    });
    std::printf("[ battery  ] contour: drag steps not taken %d\n", refusals);
}

} // namespace
