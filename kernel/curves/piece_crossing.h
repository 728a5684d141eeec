#pragma once
// Where two straight pieces of surface lines inside one face cross: the tests
// that the crossing searches of a line set share.
#include <cmath>

#include "foundation/points.h"
#include "kernel/curves/c3dline.h"
#include "kernel/curves/surface_lookups.h"
#include "kernel/geometry/side_tests.h"
#include "kernel/mesh/mesh_base.h"

namespace gomb {
namespace piececross {

// Points this close (squared) are one point.
constexpr double kSame2 = 1e-8;
// How far past a piece's end a crossing may still count as on it.
constexpr double kEndSlack = 0.001;

inline bool Same(const Pnt3& a, const Pnt3& b) { return (a - b).SquareMagnitude() < kSame2; }

// X, measured along the piece A-B, lies between its ends or within 0.001 of one.
inline bool AlongPiece(const Pnt3& X, const Pnt3& A, const Pnt3& B)
{
    const Pnt3 u = (B - A).Normalize();
    const double s1 = (X - A).dotmultiple(u);
    const double s2 = (X - B).dotmultiple(u);
    return s1 * s2 <= 0.0 || std::fabs(s1) < kEndSlack || std::fabs(s2) < kEndSlack;
}

// The point X where the line through S and E meets the plane that holds the piece
// Q0-Q1 and the face normal N, kept when both pieces are at least minLength long
// and X lies on both. The caller has already found that the pieces cross.
inline bool CrossingPoint(const Pnt3& S, const Pnt3& E, const Pnt3& Q0, const Pnt3& Q1, const Pnt3& N,
    double minLength, Pnt3& X)
{
    if ((E - S).Magnitude() < minLength || (Q1 - Q0).Magnitude() < minLength)
        return false;
    X = GetLineFaceIntersectPnt(S, E, Q0, N.Cross(Q1 - Q0));
    return AlongPiece(X, S, E) && AlongPiece(X, Q0, Q1);
}

// The face of a line between its crossings of edges e1 and e2; -1 when either is
// not an edge of the mesh or they share no face.
inline int FaceBetween(const TMeshBase& mesh, int e1, int e2)
{
    if (!surface::ValidEdge(mesh, e1) || !surface::ValidEdge(mesh, e2))
        return -1;
    return mesh.GetFaceIdxBy(e1, e2);
}

// The normal of face f; the zero vector for a face outside the mesh.
inline Pnt3 FaceNormal(const TMeshBase* mesh, int f)
{
    return mesh && surface::ValidFace(*mesh, f) ? mesh->GetF(f).Norm() : Pnt3();
}

// Appends one crossing to the line's three parallel lists.
inline void AddCrossing(C3DLine& line, const Pnt3& p, int otherId, int face)
{
    line.Setinterp(p);
    line.Setinterclineid(otherId);
    line.Setinterpinfid(face);
}

// Removes crossing k from the three lists.
inline void RemoveCrossing(C3DLine& line, unsigned k)
{
    if (k < line.interp.size())
        line.interp.erase(line.interp.begin() + k);
    if (k < line.interclineid.size())
        line.interclineid.erase(line.interclineid.begin() + k);
    if (k < line.interpinfid.size())
        line.interpinfid.erase(line.interpinfid.begin() + k);
}

// The number of crossings the three lists agree on.
inline unsigned CrossingCount(const C3DLine& line)
{
    unsigned n = line.interp.size();
    if (line.interclineid.size() < n)
        n = line.interclineid.size();
    if (line.interpinfid.size() < n)
        n = line.interpinfid.size();
    return n;
}

} // namespace piececross
} // namespace gomb
