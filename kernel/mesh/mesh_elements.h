#pragma once
// The three records of a triangle mesh: vertices, undirected edges and triangles.
// They are held by value in the arrays of TMeshBase and refer to each other only by
// int index into those arrays, -1 meaning none. They know nothing of the mesh; the
// mesh keeps the links consistent.
#include "foundation/color.h"
#include "foundation/cvector.h"
#include "foundation/points.h"
#include "kernel/mesh/index_guard.h"

namespace gomb {

class TVert {
public:
    TVert()
        : m_colour(0.0f, 0.0f, 0.0f, 1.0f)
    {
    }

    Pnt3& Pos() { return m_pos; }
    const Pnt3& Pos() const { return m_pos; }
    // Shaded drawing, vertex painting, the curvature display and the deformation
    // display all colour the vertex through this one field.
    ColorF& Color() { return m_colour; }
    const ColorF& Color() const { return m_colour; }
    ColorF& CurvatureColor() { return m_colour; }
    const ColorF& CurvatureColor() const { return m_colour; }
    ColorF& DeformationColor() { return m_colour; }
    const ColorF& DeformationColor() const { return m_colour; }
    Pnt3& Norm() { return m_norm; }
    const Pnt3& Norm() const { return m_norm; }
    Pnt3& Pos2d() { return m_pos2d; }
    const Pnt3& Pos2d() const { return m_pos2d; }
    Pnt3& Pos_Org() { return m_posOrg; }
    const Pnt3& Pos_Org() const { return m_posOrg; }
    Pnt2& ST() { return m_st; }
    const Pnt2& ST() const { return m_st; }

    // Edges that end at this vertex.
    cvector<int>& AdjE() { return m_adjE; }
    const cvector<int>& AdjE() const { return m_adjE; }
    int& AdjE(int i) { return guard::InRange(i, m_adjE.size()) ? m_adjE[i] : guard::Scratch<int>(); }
    int AdjE(int i) const { return guard::InRange(i, m_adjE.size()) ? m_adjE[i] : -1; }
    int GetAdjENum() const { return static_cast<int>(m_adjE.size()); }
    void SetAdjENum(int n) { m_adjE.resize(n > 0 ? static_cast<unsigned>(n) : 0u); }
    void AddAdjE(int e) { m_adjE.push_back(e); }
    void DelAdjE(int e) { DelFirst(m_adjE, e); }
    void AdjEClear() { m_adjE.clear(); }

    // Faces that use this vertex.
    cvector<int>& AdjF() { return m_adjF; }
    const cvector<int>& AdjF() const { return m_adjF; }
    int& AdjF(int i) { return guard::InRange(i, m_adjF.size()) ? m_adjF[i] : guard::Scratch<int>(); }
    int AdjF(int i) const { return guard::InRange(i, m_adjF.size()) ? m_adjF[i] : -1; }
    int GetAdjFNum() const { return static_cast<int>(m_adjF.size()); }
    void SetAdjFNum(int n) { m_adjF.resize(n > 0 ? static_cast<unsigned>(n) : 0u); }
    void AddAdjF(int f) { m_adjF.push_back(f); }
    void DelAdjF(int f) { DelFirst(m_adjF, f); }
    void AdjFClear() { m_adjF.clear(); }

    // Empties both lists and keeps room for a typical fan.
    void FastInit()
    {
        m_adjE.resize(0);
        m_adjE.reserve(8);
        m_adjF.resize(0);
        m_adjF.reserve(8);
    }

    // Signed angle-defect curvature; the deformation display reads the same field.
    double& GetCurvature() { return m_curvature; }
    double GetCurvature() const { return m_curvature; }
    double& GetGaussCurvature() { return m_curvature; }
    double GetGaussCurvature() const { return m_curvature; }
    double& GetDeformation() { return m_curvature; }
    double GetDeformation() const { return m_curvature; }

    bool& IsVisited() { return m_visited; }
    bool IsVisited() const { return m_visited; }
    bool& IsOnBoundary() { return m_boundary; }
    bool IsOnBoundary() const { return m_boundary; }

private:
    static void DelFirst(cvector<int>& list, int value)
    {
        for (unsigned i = 0; i < list.size(); ++i) {
            if (list[i] == value) {
                list.erase(list.begin() + i);
                return;
            }
        }
    }

    Pnt3 m_pos;
    ColorF m_colour;
    Pnt3 m_norm;
    Pnt3 m_pos2d;
    Pnt3 m_posOrg;
    Pnt2 m_st;
    cvector<int> m_adjE;
    cvector<int> m_adjF;
    double m_curvature = 0.0;

public:
    int BoundaryMark = 0;  // int copy of IsOnBoundary, written by SetBoundaryFlag
    int Marked = 0;        // taken into the region of a fill or local smoothing
    int MapIdx = -1;       // index in a mesh being merged with this one

private:
    // Beside the ints, where they fill what would be padding: a mesh's vertex
    // array is written whole when it is made, so every byte of a record is
    // fresh memory that an open meets.
    bool m_visited = false;
    bool m_boundary = false;

public:
    Pnt3 AuxPos1;
    Pnt3 AuxPos2;
};

class TEdge {
public:
    TEdge() = default;

    int EdgeTag = 0;

    int& p(int i) { return guard::InRange(i, 2) ? m_v[i] : guard::Scratch<int>(); }
    int p(int i) const { return guard::InRange(i, 2) ? m_v[i] : -1; }
    int GetIndex(int i) const { return guard::InRange(i, 2) ? m_v[i] : -1; }
    // The vertex at the other end from v (the first end when v is neither).
    int OtherEnd(int v) const { return m_v[0] == v ? m_v[1] : m_v[0]; }
    void SetIndex(int a, int b)
    {
        m_v[0] = a;
        m_v[1] = b;
    }
    // Slot 0: the face that created the edge; slot 1: the second face or -1.
    int& GetFIdx(int i) { return guard::InRange(i, 2) ? m_f[i] : guard::Scratch<int>(); }
    int GetFIdx(int i) const { return guard::InRange(i, 2) ? m_f[i] : -1; }
    int GetAdjFCount() const { return (m_f[0] != -1 ? 1 : 0) + (m_f[1] != -1 ? 1 : 0); }

    double& OriLen() { return m_oriLen; }
    double OriLen() const { return m_oriLen; }
    double& CurLen() { return m_curLen; }
    double CurLen() const { return m_curLen; }
    bool& GetVisible() { return m_visible; }
    bool GetVisible() const { return m_visible; }
    bool& IsBoundary() { return m_boundary; }
    bool IsBoundary() const { return m_boundary; }
    bool& IsVisited() { return m_visited; }
    bool IsVisited() const { return m_visited; }

private:
    // Ordered so that no padding lies between fields (as TVert's).
    int m_v[2] = {-1, -1};
    int m_f[2] = {-1, -1};
    bool m_visible = true;
    bool m_boundary = false;
    bool m_visited = false;
    double m_oriLen = 0.0;
    double m_curLen = 0.0;
};

class TFace {
public:
    TFace()
        : m_colour(0.0f, 0.0f, 0.0f, 1.0f)
    {
    }

    // Corners in order; counter-clockwise about the outward normal.
    int& p(int i) { return guard::InRange(i, 3) ? m_v[i] : guard::Scratch<int>(); }
    int p(int i) const { return guard::InRange(i, 3) ? m_v[i] : -1; }
    int GetIndex(int i) const { return guard::InRange(i, 3) ? m_v[i] : -1; }
    void SetIndex(int a, int b, int c)
    {
        m_v[0] = a;
        m_v[1] = b;
        m_v[2] = c;
    }
    void SetVertex(int a, int b, int c) { SetIndex(a, b, c); }

    int& NormIn2D() { return m_normIn2D; }
    int NormIn2D() const { return m_normIn2D; }
    Pnt3& Norm() { return m_norm; }
    const Pnt3& Norm() const { return m_norm; }
    double& GetAreaIn2D() { return m_area2D; }
    double GetAreaIn2D() const { return m_area2D; }

    // Edge reference i joins corner i and corner (i + 1) mod 3.
    int GetEdgeRef(int i) const { return guard::InRange(i, 3) ? m_edge[i] : -1; }
    void SetEdgeRef(int i, int e)
    {
        if (guard::InRange(i, 3))
            m_edge[i] = e;
    }
    void SetEdgeRef(int a, int b, int c)
    {
        m_edge[0] = a;
        m_edge[1] = b;
        m_edge[2] = c;
    }

    double& GetOriArea() { return m_oriArea; }
    double GetOriArea() const { return m_oriArea; }

    // Adjacent face i lies across edge reference i; -1 on a boundary.
    int GetAdjacent(int i) const { return guard::InRange(i, 3) ? m_adj[i] : -1; }
    void SetAdjacent(int i, int f)
    {
        if (guard::InRange(i, 3))
            m_adj[i] = f;
    }
    void SetAdjacent(int a, int b, int c)
    {
        m_adj[0] = a;
        m_adj[1] = b;
        m_adj[2] = c;
    }

    int& GetMaterialID() { return m_materialID; }
    int GetMaterialID() const { return m_materialID; }
    double& Angle(int i) { return guard::InRange(i, 3) ? m_angle[i] : guard::Scratch<double>(); }
    double Angle(int i) const { return guard::InRange(i, 3) ? m_angle[i] : 0.0; }
    double& GetOriAngle(int i) { return guard::InRange(i, 3) ? m_oriAngle[i] : guard::Scratch<double>(); }
    double GetOriAngle(int i) const { return guard::InRange(i, 3) ? m_oriAngle[i] : 0.0; }

private:
    // Ordered so that no padding lies between fields (as TVert's).
    int m_v[3] = {-1, -1, -1};
    int m_normIn2D = 0;
    Pnt3 m_norm;
    double m_area2D = 0.0;
    int m_edge[3] = {-1, -1, -1};
    int m_materialID = 0;
    double m_oriArea = 0.0;
    double m_angle[3] = {0.0, 0.0, 0.0};
    double m_oriAngle[3] = {0.0, 0.0, 0.0};
    int m_adj[3] = {-1, -1, -1};

public:
    int CutTag = 0; // set by cutting on the faces it keeps, copied by merging

    int& GetSubMeshID() { return m_subMeshID; }
    int GetSubMeshID() const { return m_subMeshID; }
    ColorF& GetColor() { return m_colour; }
    const ColorF& GetColor() const { return m_colour; }

private:
    int m_subMeshID = -1;
    ColorF m_colour;

public:
    int FaceSpare = 0;

    bool& GetVisible() { return m_visible; }
    bool GetVisible() const { return m_visible; }
    // Every region counts as visible when the face is; the argument is not consulted.
    bool IsInVisibleRegion(bool) const { return m_visible; }
    bool& IsBoundary() { return m_boundary; }
    bool IsBoundary() const { return m_boundary; }
    // Chordal-axis class: 0 terminal, 1 sleeve, 2 junction.
    int GetType() const { return m_type; }
    void SetType(int t) { m_type = t; }
    bool& IsVisited() { return m_visited; }
    bool IsVisited() const { return m_visited; }

    void FastInit()
    {
        SetEdgeRef(-1, -1, -1);
        SetAdjacent(-1, -1, -1);
    }

private:
    int m_type = 0;
    bool m_visible = true;
    bool m_boundary = false;
    bool m_visited = false;
};

} // namespace gomb
