// Rigid placement of a part: moving and turning everything it carries.
#include "kernel/geometry/axis_rotation.h"
#include "kernel/shape/xsubtoy.h"

namespace gomb {

namespace {

// Screen units to radians. The single-precision constant is part of the result:
// the angles are its double value times the argument.
const double kRadiansPerUnit = static_cast<double>(0.01f);

// Centre and pivot are turned only when they lie farther than this from the centre
// of the turn, so that a part turned about its own centre keeps it exactly.
constexpr double kFixedPointDistance = 0.001;

const Pnt3 kAxisY(0, 1, 0);
const Pnt3 kAxisX(1, 0, 0);

void MoveVertices(TMeshBase& mesh, const Pnt3& v)
{
    for (int i = 0; i < mesh.GetVNum(); ++i)
        mesh.GetV(i).Pos() += v;
}

void TurnVertices(TMeshBase& mesh, const Pnt3& c, const MatX4& m)
{
    for (int i = 0; i < mesh.GetVNum(); ++i) {
        Pnt3& p = mesh.GetV(i).Pos();
        p = (p - c) * m + c;
    }
    mesh.ComputeNormals(true, true);
}

void TurnNode(TNode& node, float a, float b)
{
    node.Rotate(&node, kAxisY, -kRadiansPerUnit * a);
    node.Rotate(nullptr, kAxisX, -kRadiansPerUnit * b);
}

} // namespace

void XSubToy::TransSubToy(Pnt3 v)
{
    MoveVertices(mesh3D, v);
    mesh3D.MapPencilPoints([&](Pnt3& p) { p += v; });
    for (unsigned i = 0; i < boundCtrlPts.size(); ++i)
        boundCtrlPts[i] += v;
    for (int i = 0; i < outline.size(); ++i)
        outline.SetCtrlPoint(i, outline.p(i) + v);
    surfSpline.Translate(v);
    for (unsigned i = 0; i < sweepPts.size(); ++i)
        sweepPts[i] += v;
    center += v;
    pivot += v;
    mesh3D.SparePnt += v;
    // The extra meshes belong to the part as much as its main mesh: a turn takes them
    // along, and so does a move.
    for (unsigned k = 0; k < extraMeshes.size(); ++k)
        MoveVertices(extraMeshes[k], v);
    meshChanged = true;
    mesh3D.AverageELenValid = false;
}

void XSubToy::RotateSubToy(Pnt3 c, float a, float b)
{
    const double alpha = -kRadiansPerUnit * a;
    const double beta = kRadiansPerUnit * b;
    MatX4 A, B;
    GetRotMatrixByAxis(alpha, kAxisY, A);
    GetRotMatrixByAxis(beta, kAxisX, B);
    const MatX4 M = A * B;
    auto turn = [&](Pnt3& p) { p = (p - c) * M + c; };

    TurnVertices(mesh3D, c, M);
    mesh3D.MapPencilPoints(turn);
    for (unsigned i = 0; i < boundCtrlPts.size(); ++i)
        turn(boundCtrlPts[i]);
    for (int i = 0; i < outline.size(); ++i) {
        Pnt3 p = outline.p(i);
        turn(p);
        outline.SetCtrlPoint(i, p);
    }
    if ((center - c).Magnitude() > kFixedPointDistance)
        turn(center);
    if ((pivot - c).Magnitude() > kFixedPointDistance)
        turn(pivot);
    surfSpline.Rotate(c, M);
    for (unsigned i = 0; i < sweepPts.size(); ++i)
        turn(sweepPts[i]);
    for (unsigned k = 0; k < extraMeshes.size(); ++k)
        TurnVertices(extraMeshes[k], c, M);

    TurnNode(axisNode, a, b);
    meshChanged = true;
    mesh3D.AverageELenValid = false;
}

void XSubToy::RotateSubToy1(Pnt3 p, float a, float b)
{
    TurnNode(axisNode, a, b);
    const MatX4& G = axisNode.GetGlobalMatrix();
    for (int i = 0; i < mesh3D.GetVNum(); ++i) {
        TVert& v = mesh3D.GetV(i);
        v.Pos() = p + (v.Pos_Org() - oriCenter) * G;
    }
    mesh3D.ComputeNormals(true, true);
    meshChanged = true;
    mesh3D.AverageELenValid = false;
}

} // namespace gomb
