#include "kernel/shape/xtoymodel.h"

#include <cmath>
#include <vector>

namespace gomb {

namespace {

// Where the running box starts; a part beyond it cannot push the box past it.
constexpr double kBoxStart = XToyModel::kReach;

bool IsPart(int i, int count) { return i >= 0 && i < count; }

} // namespace

template <typename Visit>
void XToyModel::ForSubtree(int idx, Visit visit)
{
    const int n = size();
    if (!IsPart(idx, n))
        return;
    std::vector<bool> seen(static_cast<size_t>(n), false);
    // An explicit stack instead of recursion: a long chain of links read from a file
    // must not exhaust the call stack. Children are pushed in reverse so that they
    // are visited in list order, each subtree before the next child.
    std::vector<int> stack(1, idx);
    while (!stack.empty()) {
        const int i = stack.back();
        stack.pop_back();
        if (seen[static_cast<size_t>(i)])
            continue;
        seen[static_cast<size_t>(i)] = true;
        visit(subToys[i]);
        const cvector<int>& sons = subToys[i].sonIdx;
        for (unsigned k = sons.size(); k-- > 0;) {
            const int c = sons[k];
            if (IsPart(c, n) && !seen[static_cast<size_t>(c)])
                stack.push_back(c);
        }
    }
}

void XToyModel::TransSubToy(int idx, Pnt3 v)
{
    ForSubtree(idx, [&v](XSubToy& part) { part.TransSubToy(v); });
}

void XToyModel::RotateSubToy(int idx, Pnt3 centre, float a, float b)
{
    ForSubtree(idx, [&](XSubToy& part) { part.RotateSubToy(centre, a, b); });
}

void XToyModel::FoldBox(int i, Pnt3& max, Pnt3& min)
{
    TMesh& mesh = subToys[i].mesh3D;
    if (!mesh.BoxValid)
        mesh.ComputeMeshBox3D();
    const Box& box = mesh.MeshBox;
    for (int k = 0; k < 3; ++k) {
        if (box.pmax[k] > max[k])
            max[k] = box.pmax[k];
        if (box.pmin[k] < min[k])
            min[k] = box.pmin[k];
    }
}

namespace {

void WriteBox(const Pnt3& max, const Pnt3& min, double& o1, double& o2, double& o3, double& o4, double& o5,
              double& o6)
{
    o1 = min.x;
    o2 = max.x;
    o3 = max.y;
    o4 = min.y;
    o5 = max.z;
    o6 = min.z;
}

} // namespace

bool XToyModel::GetToyBox(double& o1, double& o2, double& o3, double& o4, double& o5, double& o6)
{
    o1 = o2 = o3 = o4 = o5 = o6 = 0.0;
    if (size() == 0)
        return true;
    Pnt3 max(-kBoxStart, -kBoxStart, -kBoxStart);
    Pnt3 min(kBoxStart, kBoxStart, kBoxStart);
    for (int i = 0; i < size(); ++i)
        FoldBox(i, max, min);
    WriteBox(max, min, o1, o2, o3, o4, o5, o6);
    return true;
}

bool XToyModel::GetToyBoxOfSelected(double& o1, double& o2, double& o3, double& o4, double& o5, double& o6)
{
    Pnt3 max(-kBoxStart, -kBoxStart, -kBoxStart);
    Pnt3 min(kBoxStart, kBoxStart, kBoxStart);
    for (unsigned k = 0; k < selIdx.size(); ++k) {
        if (IsPart(selIdx[k], size()))
            FoldBox(selIdx[k], max, min);
    }
    WriteBox(max, min, o1, o2, o3, o4, o5, o6);
    return true;
}

bool XToyModel::WithinReach() const
{
    for (int i = 0; i < size(); ++i) {
        const TMesh& mesh = subToys[i].mesh3D;
        for (int v = 0; v < mesh.GetVNum(); ++v) {
            const Pnt3& p = mesh.GetV(v).Pos();
            // Written so that a value that is no number is out of reach too.
            if (!(std::fabs(p.x) <= kReach && std::fabs(p.y) <= kReach && std::fabs(p.z) <= kReach))
                return false;
        }
    }
    return true;
}

int XToyModel::GetToyIdxBasedonToyID(int id) const
{
    for (int i = 0; i < size(); ++i)
        if (subToys[i].id == id)
            return i;
    return -1;
}

bool XToyModel::DeleteOneModel(int idx)
{
    if (!IsPart(idx, size()))
        return true;
    const cvector<int>& sons = subToys[idx].sonIdx;
    for (unsigned k = 0; k < sons.size(); ++k) {
        if (IsPart(sons[k], size()))
            subToys[sons[k]].fatherIdx = -1;
    }
    subToys.erase(subToys.begin() + idx);

    for (int i = 0; i < size(); ++i) {
        XSubToy& part = subToys[i];
        // A parent link to the removed part that its parent did not list the other
        // way round would otherwise be left pointing at whatever part now fills the
        // slot.
        if (part.fatherIdx == idx)
            part.fatherIdx = -1;
        else if (part.fatherIdx > idx)
            --part.fatherIdx;
        cvector<int>& list = part.sonIdx;
        for (unsigned k = 0; k < list.size();) {
            if (list[k] == idx) {
                list.erase(list.begin() + k);
                continue;
            }
            if (list[k] > idx)
                --list[k];
            ++k;
        }
    }
    selIdx.clear();
    pickIdx.clear();
    return true;
}

} // namespace gomb
