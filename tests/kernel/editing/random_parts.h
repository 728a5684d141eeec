#pragma once
// Random parts of the kinds users build, for the batteries of the operations
// that work on a finished part: inflated and extruded star outlines, revolved
// profiles, and inflated parts cut open along a plane. Each comes ready for
// surface curves (edges, normals, mean edge length).
#include <random>
#include <string>

#include "kernel/shape/primitive_meshes.h"
#include "kernel/shape/xsubtoy.h"
#include "tests/kernel/editing/cut_fixtures.h"
#include "tests/kernel/editing/trim_fixtures.h"
#include "tests/kernel/shape/inflate_fixtures.h"
#include "tests/referee/mesh_referee_kernel.h"

namespace randomparts {

using gomb::cvector;
using gomb::Pnt3;
using gomb::TMeshBase;

enum class Kind { Inflated, Extruded, Revolved, Cut };
constexpr Kind kKinds[] = {Kind::Inflated, Kind::Extruded, Kind::Revolved, Kind::Cut};

inline const char* Name(Kind k)
{
    switch (k) {
    case Kind::Inflated: return "inflated";
    case Kind::Extruded: return "extruded";
    case Kind::Revolved: return "revolved";
    case Kind::Cut: return "cut";
    }
    return "";
}

// A revolve profile from a tip on the y axis through 4 to 12 points off it to
// the other tip, the radii wandering between 5 and 60.
inline bool RevolvedPart(std::mt19937& rng, TMeshBase& out)
{
    std::uniform_int_distribution<int> count(4, 12);
    std::uniform_real_distribution<double> radius(5, 60), step(4, 20);
    const int n = count(rng);
    cvector<Pnt3> pts;
    double y = 0;
    pts.push_back(Pnt3(0, y, 0));
    for (int i = 0; i < n; ++i) {
        y -= step(rng);
        pts.push_back(Pnt3(radius(rng), y, 0));
    }
    y -= step(rng);
    pts.push_back(Pnt3(0, y, 0));
    return CreateRevolveMeshByAxisAndPts(pts[pts.size() - 1], Pnt3(0, 1, 0), pts, out);
}

inline bool OutlinePart(std::mt19937& rng, bool extrude, TMeshBase& out)
{
    inflatetest::MessageLog quiet;
    gomb::XSubToy part;
    part.unitLen = 1.0f;
    cvector<Pnt3> outline = inflatetest::RandomStar(rng);
    std::uniform_real_distribution<double> thickness(0.3, 2.0);
    const double t = thickness(rng);
    const bool built = extrude ? part.CreateExtrudeBy2DInput(outline, Pnt3(0, 0, 1), Pnt3(), t, false)
                               : part.Create3dSubToyBy2DInput(outline, Pnt3(0, 0, 1), Pnt3(), t, false);
    if (built)
        out = part.mesh3D;
    return built;
}

// An inflated part cut open along a random plane (the part left open at the cut).
inline bool CutPart(std::mt19937& rng, TMeshBase& out)
{
    TMeshBase part;
    if (!cutfix::StarPart(rng, part))
        return false;
    for (int attempt = 0; attempt < 4; ++attempt) {
        const cutfix::Plane pl = cutfix::RandomPlane(part, rng);
        cutfix::PlaneCurve curve;
        if (!cutfix::AlongPlane(part, pl.point, pl.normal, 12, false, curve))
            continue;
        TMeshBase m = part;
        inflatetest::MessageLog quiet;
        if (!m.CutMesh(curve.spline, pl.view))
            continue;
        out = m;
        return true;
    }
    return false;
}

// A random part of the kind that the referee finds sound (closed, or open at a
// cut); false when none came in a few tries (the builders' own batteries answer
// for their unsound results).
inline bool Part(Kind kind, std::mt19937& rng, TMeshBase& out)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        TMeshBase m;
        bool built = false;
        switch (kind) {
        case Kind::Inflated: built = OutlinePart(rng, false, m); break;
        case Kind::Extruded: built = OutlinePart(rng, true, m); break;
        case Kind::Revolved: built = RevolvedPart(rng, m); break;
        case Kind::Cut: built = CutPart(rng, m); break;
        }
        if (!built)
            continue;
        const referee::Verdict v = referee::Judge(m);
        if (kind == Kind::Cut ? !v.SoundOpen() : !v.SoundClosed())
            continue;
        out = trimfix::Ready(m);
        return true;
    }
    return false;
}

} // namespace randomparts
