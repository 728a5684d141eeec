/*
 * Builds a line and a spline with recognisable values in their fields, and compares two such
 * objects through gtest expectations. The spline builder takes its lines from the line builder,
 * and the spline check hands each pair of lines to the line check, so a member added to the line
 * must go into both line functions to be covered for splines too. Passing a different offset `o`
 * gives a second object whose positions differ from the first. Everything here is a template or
 * inline, so several test sources can include the header without duplicate definitions.
 */
#pragma once
// Surface polylines and surface splines with every member set, and member-by-member
// comparisons, shared by the curve and part tests.
#include <gtest/gtest.h>

#include <initializer_list>

#include "kernel/curves/c3dline.h"
#include "kernel/curves/c3dspline.h"

namespace curvefix {

using gomb::C3DLine;
using gomb::C3DSpline;
using gomb::cvector;
using gomb::Pnt3;

// T is named explicitly where the elements are themselves braced, as in List<Pnt3>({{0.5, 0.5,
// 0}}), because the compiler cannot deduce it from nested braces.
template <typename T>
cvector<T> List(std::initializer_list<T> l)
{
    cvector<T> v;
    for (const T& x : l)
        v.push_back(x);
    return v;
}

template <typename T>
bool SameList(const cvector<T>& a, const cvector<T>& b)
{
    // Comparing sizes first keeps b[i] in range below; two empty lists count as equal.
    if (a.size() != b.size())
        return false;
    for (unsigned i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i]))
            return false;
    return true;
}

// Coordinates are compared exactly, without a tolerance, so a value that was recomputed instead of
// copied may fail, and a NaN never matches itself.
inline bool SamePoints(const cvector<Pnt3>& a, const cvector<Pnt3>& b)
{
    if (a.size() != b.size())
        return false;
    for (unsigned i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].z != b[i].z)
            return false;
    return true;
}

inline bool Same(const Pnt3& a, const Pnt3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// A line with crossings, bookkeeping and display state, shifted by `o`.
inline C3DLine FilledLine(double o = 0.0)
{
    C3DLine l;
    l.heights = List<float>({1.0f, 2.0f, 3.0f});
    l.Setcpt(Pnt3(o, 0, 0), 0);
    l.Setcpt(Pnt3(o + 3, 0, 0), 1);
    // Barycentric weights, ids and faces do not depend on `o`; two lines with different offsets
    // still agree in them.
    l.cptbary[0] = Pnt3(0.2, 0.3, 0.5);
    l.Setcf(1, 0);
    l.Setcf(4, 1);
    // Edges 7 and 8 each get a crossing point, and face 2 lies between them. The list of faces is
    // one shorter than the list of edges because the first and last faces are held in cf.
    l.Setedges(7);
    l.Setipt(Pnt3(o + 1, 0, 0));
    l.Setedges(8);
    l.Setipt(Pnt3(o + 2, 0, 0));
    l.Setifs(2);
    l.iptbary.push_back(Pnt3(0.1, 0.1, 0.8));
    // One crossing is spread over three parallel lists: the point, the id of the crossed line (6)
    // and the face (2). They must grow together.
    l.Setinterp(Pnt3(o + 1.5, 0, 0));
    l.Setinterclineid(6);
    l.Setinterpinfid(2);
    gomb::_IntersectInform info;
    info.ids.push_back(6);
    l.interinform.push_back(info);
    _SubClineInfo piece;
    piece.ipts.push_back(Pnt3(o, 1, 0));
    l.subclines.push_back(piece);
    l.AddBaryCenterCoor(Pnt3(1, 0, 0));
    l.cptonline[1] = true;
    l.cptonlineid[1].push_back(9);
    l.cptonlineratio[1].push_back(0.5);
    l.subclinetag = 4;
    l.SetType(5);
    l.SetSymLine(true);
    gomb::ContrInterpoint cp;
    cp.point = Pnt3(o, 2, 0);
    l.contrinterpoints.push_back(cp);
    l.SetLayerId(1);
    l.SetId(21);
    l.SetFatherId(20);
    l.SetNorm(Pnt3(0, 0, 1));
    gomb::_LineSegment seg;
    seg.end = Pnt3(o + 1, 0, 0);
    l.AttachSegment(List<gomb::_LineSegment>({seg}));
    l.SetMode(1);
    return l;
}

// Returns void because the ASSERT macros need it. A failed ASSERT leaves only this function,
// skipping the remaining members, while the caller carries on.
inline void ExpectSameLine(const C3DLine& a, const C3DLine& b)
{
    EXPECT_TRUE(SameList(a.heights, b.heights));
    EXPECT_TRUE(Same(a.cpt[0], b.cpt[0]) && Same(a.cpt[1], b.cpt[1]));
    EXPECT_TRUE(Same(a.cptbary[0], b.cptbary[0]) && Same(a.cptbary[1], b.cptbary[1]));
    EXPECT_TRUE(a.cf[0] == b.cf[0] && a.cf[1] == b.cf[1]);
    EXPECT_TRUE(SameList(a.edges, b.edges));
    EXPECT_TRUE(SamePoints(a.ipt, b.ipt));
    EXPECT_TRUE(SamePoints(a.iptbary, b.iptbary));
    EXPECT_TRUE(SameList(a.ifs, b.ifs));
    EXPECT_TRUE(SamePoints(a.interp, b.interp));
    EXPECT_TRUE(SameList(a.interclineid, b.interclineid));
    EXPECT_TRUE(SameList(a.interpinfid, b.interpinfid));
    // The sizes must match before the loop indexes both lists. Of each nested record only the
    // member that FilledLine fills is compared, here the ids.
    ASSERT_EQ(a.interinform.size(), b.interinform.size());
    for (unsigned i = 0; i < a.interinform.size(); ++i)
        EXPECT_TRUE(SameList(a.interinform[i].ids, b.interinform[i].ids));
    ASSERT_EQ(a.subclines.size(), b.subclines.size());
    for (unsigned i = 0; i < a.subclines.size(); ++i)
        EXPECT_TRUE(SamePoints(a.subclines[i].ipts, b.subclines[i].ipts));
    EXPECT_TRUE(SamePoints(a.barycentercoor, b.barycentercoor));
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(a.cptonline[k], b.cptonline[k]);
        EXPECT_TRUE(SameList(a.cptonlineid[k], b.cptonlineid[k]));
        EXPECT_TRUE(SameList(a.cptonlineratio[k], b.cptonlineratio[k]));
    }
    EXPECT_EQ(a.subclinetag, b.subclinetag);
    EXPECT_EQ(a.measure, b.measure);
    EXPECT_EQ(a.type, b.type);
    EXPECT_EQ(a.symline, b.symline);
    ASSERT_EQ(a.contrinterpoints.size(), b.contrinterpoints.size());
    for (unsigned i = 0; i < a.contrinterpoints.size(); ++i)
        EXPECT_TRUE(Same(a.contrinterpoints[i].point, b.contrinterpoints[i].point));
    EXPECT_EQ(a.layerid, b.layerid);
    EXPECT_EQ(a.id, b.id);
    EXPECT_EQ(a.fatherid, b.fatherid);
    EXPECT_TRUE(Same(a.norm, b.norm));
    ASSERT_EQ(a.segments.size(), b.segments.size());
    for (unsigned i = 0; i < a.segments.size(); ++i)
        EXPECT_TRUE(Same(a.segments[i].end, b.segments[i].end));
    EXPECT_EQ(a.mode, b.mode);
}

// A closed spline of four control points on faces 10 .. 13, fitted into 4 segments
// with 2 fit points each, one surface line per segment, and every other member set.
inline C3DSpline FilledSpline(double o = 0.0)
{
    // The fifth point and face repeat the first, which closes the loop.
    C3DSpline s(List<Pnt3>({{o, 0, 0}, {o + 1, 0, 0}, {o + 1, 1, 0}, {o, 1, 0}, {o, 0, 0}}),
                List<int>({10, 11, 12, 13, 10}), 2, true);
    s.SetName("spline");
    s.SetType(3);
    s.refCoords = List<Pnt3>({{0.5, 0.5, 0}});
    s.fitPoints.push_back(Pnt3(o, 0, 0));
    // Integer division puts two fit points on each face: i = 1, 2 give 10, i = 3, 4 give 11, and i
    // = 7, 8 give 13.
    for (int i = 1; i <= 8; ++i) {
        s.fitPoints.push_back(Pnt3(o + i * 0.1, 0, 0));
        s.fitFaces.push_back(10 + (i - 1) / 2);
    }
    // The start point needs a face as well, so fitFaces becomes 10, 10, 10, 11, 11, 12, 12, 13,
    // 13, nine entries for nine fit points. The segment counts add up to 8 because they leave the
    // start point out.
    s.fitFaces.insert(s.fitFaces.begin(), 10);
    s.segFitCounts = List<int>({2, 2, 2, 2});
    s.lineIds = List<int>({31, 32, 33, 34});
    for (int i = 0; i < 4; ++i) {
        C3DLine l = FilledLine(o + i);
        // Replaces the id 21 from FilledLine, so that the lines carry 31 to 34 in the order of
        // lineIds.
        l.SetId(31 + i);
        s.lines.push_back(l);
    }
    s.SetAsPlaneCut();
    s.ctrlCoords = List<Pnt3>({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.5, 0.5, 0}});
    s.spareA = 5;
    s.spareB = 6;
    s.SetID(77);
    s.length = 4.0;
    s.segPoints = List<Pnt3>({{o, 0, 0}, {o + 0.5, 0, 0}});
    s.segFaces = List<int>({10, 10});
    s.projCorr = Pnt3(0.01, 0.02, 0.03);
    return s;
}

// Member by member; `identity` includes the id and spare index B.
inline void ExpectSameSpline(const C3DSpline& a, const C3DSpline& b, bool identity = true)
{
    EXPECT_EQ(a.GetName(), b.GetName());
    EXPECT_TRUE(SamePoints(a.spline.GetCtrlPointArr(), b.spline.GetCtrlPointArr()));
    EXPECT_EQ(a.spline.GetMode(), b.spline.GetMode());
    EXPECT_TRUE(SameList(a.ctrlFaces, b.ctrlFaces));
    EXPECT_TRUE(SamePoints(a.refCoords, b.refCoords));
    EXPECT_TRUE(SamePoints(a.fitPoints, b.fitPoints));
    EXPECT_TRUE(SameList(a.fitFaces, b.fitFaces));
    EXPECT_TRUE(SameList(a.segFitCounts, b.segFitCounts));
    EXPECT_TRUE(SameList(a.lineIds, b.lineIds));
    ASSERT_EQ(a.lines.size(), b.lines.size());
    for (unsigned i = 0; i < a.lines.size(); ++i)
        ExpectSameLine(a.lines[i], b.lines[i]);
    EXPECT_EQ(a.IsPlaneCut(), b.IsPlaneCut());
    EXPECT_TRUE(SamePoints(a.ctrlCoords, b.ctrlCoords));
    EXPECT_EQ(a.spareA, b.spareA);
    EXPECT_TRUE(SameList(a.ctrlMarks, b.ctrlMarks));
    EXPECT_EQ(a.GetLayerId(), b.GetLayerId());
    EXPECT_EQ(a.length, b.length);
    EXPECT_TRUE(SamePoints(a.segPoints, b.segPoints));
    EXPECT_TRUE(SameList(a.segFaces, b.segFaces));
    EXPECT_TRUE(Same(a.projCorr, b.projCorr));
    // Pass false for two splines that should agree in content but may carry different ids.
    if (identity) {
        EXPECT_EQ(a.GetID(), b.GetID());
        EXPECT_EQ(a.spareB, b.spareB);
    }
}

} // namespace curvefix
