#include "kernel/shape/xsubtoy.h"

#include <utility>

namespace gomb {

XSubToy::XSubToy() = default;

// Built from the defaults and then assigned, so that the splines' entity parts are
// copied as well (a spline's own copy constructor starts a fresh one).
XSubToy::XSubToy(const XSubToy& o)
    : XSubToy()
{
    *this = o;
}

XSubToy& XSubToy::operator=(const XSubToy& o) = default;

XSubToy::XSubToy(XSubToy&& o)
    : XSubToy()
{
    *this = std::move(o);
}

XSubToy& XSubToy::operator=(XSubToy&& o) = default;

XSubToy::~XSubToy() = default;

void XSubToy::BackUpOriData()
{
    oriBoundCtrlPts = boundCtrlPts;
    oriOutline = outline;
    for (int i = 0; i < mesh3D.GetVNum(); ++i)
        mesh3D.GetV(i).Pos_Org() = mesh3D.GetV(i).Pos();
}

void XSubToy::SetVertBoundFlagForMerge(TMesh& mesh)
{
    mesh.SetBoundaryFlag(0, 0, 0);
    for (int i = 0; i < mesh.GetVNum(); ++i) {
        TVert& v = mesh.GetV(i);
        v.BoundaryMark = v.IsOnBoundary() ? 1 : 0;
    }
}

} // namespace gomb
