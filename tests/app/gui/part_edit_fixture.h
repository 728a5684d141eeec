#pragma once
// What the tests of the free-hand tool's edits of parts share: counts of a mesh's
// rims, its positions compared exactly, parts added ready for surface curves in
// an undo step of their own, and a view holding one sphere.
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "app/model/part_tex_paint.h"
#include "tests/app/gui/free_hand_fixture.h"
#include "tests/kernel/mesh/mesh_fixtures.h"

namespace parteditfix {

// Directed edges that have no partner running the other way: the rims.
inline std::map<int, int> RimEdges(const gomb::TMeshBase& mesh)
{
    std::set<std::pair<int, int>> directed;
    for (int f = 0; f < mesh.GetFNum(); ++f)
        for (int k = 0; k < 3; ++k)
            directed.insert({mesh.GetF(f).p(k), mesh.GetF(f).p((k + 1) % 3)});
    std::map<int, int> rim;
    for (const auto& e : directed)
        if (!directed.count({e.second, e.first}))
            rim[e.first] = e.second;
    return rim;
}

// The number of separate rims (boundary loops) of a mesh; -1 when the rim
// edges do not form loops.
inline int RimCount(const gomb::TMeshBase& mesh)
{
    std::map<int, int> rim = RimEdges(mesh);
    int loops = 0;
    while (!rim.empty()) {
        const int start = rim.begin()->first;
        int v = start;
        int guard = 0;
        do {
            auto it = rim.find(v);
            if (it == rim.end())
                return -1;
            v = it->second;
            rim.erase(it);
        } while (v != start && ++guard < 100000);
        ++loops;
    }
    return loops;
}

inline std::vector<gomb::Pnt3> Positions(const gomb::TMeshBase& mesh)
{
    std::vector<gomb::Pnt3> out;
    for (int v = 0; v < mesh.GetVNum(); ++v)
        out.push_back(mesh.GetV(v).Pos());
    return out;
}

inline bool Same(const std::vector<gomb::Pnt3>& a, const std::vector<gomb::Pnt3>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].z != b[i].z)
            return false;
    return true;
}

// One undo step holding every part as it is, so that undoing an edit goes back
// to the parts the test added rather than to the empty project.
inline void RecordParts(FreeHandView& t)
{
    t.tool->RecordUndoStep(
        FFreeHandDrawToy::ModelRecord::Geometry, gomb::cvector<bool>(unsigned(t.doc.m_model.size()), true), false);
}

// Adds the mesh as a part ready for surface curves (normals, rim flags, edge
// lengths), painted plain, in an undo step of its own.
inline void AddReadyPart(FreeHandView& t, gomb::TMeshBase part)
{
    part.ComputeNormals(true, true);
    part.SetBoundaryFlag(0, 0, 0);
    part.InitEdgeLen();
    part.AverageLenCalculation();
    t.AddPart(part);
    InitSubToyTexPaint(t.doc, t.doc.m_model.size() - 1, 0x3366CC);
    RecordParts(t);
}

struct SphereView : FreeHandView {
    // One sphere of radius r at the origin, ready for surface curves and
    // painted plain; its centre and radius in window pixels.
    void OneSphere(double r, int levels = 3)
    {
        gomb::TMeshBase m = meshfix::Icosphere(levels, r);
        m.ComputeNormals(true, true);
        m.SetBoundaryFlag(0, 0, 0);
        m.InitEdgeLen();
        m.AverageLenCalculation();
        AddPart(m).color = 0x3366CC;
        InitSubToyTexPaint(doc, doc.m_model.size() - 1, 0x3366CC);
        c = WindowOf(gomb::Pnt3(0, 0, 0));
        radius = WindowOf(gomb::Pnt3(r, 0, 0)).x - c.x;
        RecordParts(*this);
    }
    // The window position of every vertex of part i.
    std::vector<CPoint> Screen(int i)
    {
        std::vector<CPoint> out;
        const gomb::TMesh& m = doc.m_model.subToys[i].mesh3D;
        for (int v = 0; v < m.GetVNum(); ++v)
            out.push_back(WindowOf(m.GetV(v).Pos()));
        return out;
    }
    CPoint c;
    int radius = 0;
};


} // namespace parteditfix
