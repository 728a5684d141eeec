#include "viewlib/view_node.h"

#include <cmath>

namespace panorel {

gomb::MatX4 RotationMatrix(const gomb::Pnt3& axis, double angle)
{
    gomb::Pnt3 k = axis.Normalize();
    double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    // Rows of the column-vector rotation; stored column-major.
    double r[3][3] = {
        {t * k.x * k.x + c, t * k.x * k.y - s * k.z, t * k.x * k.z + s * k.y},
        {t * k.x * k.y + s * k.z, t * k.y * k.y + c, t * k.y * k.z - s * k.x},
        {t * k.x * k.z - s * k.y, t * k.y * k.z + s * k.x, t * k.z * k.z + c},
    };
    gomb::MatX4 m;
    m.SetIdentity();
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            m.m[4 * col + row] = r[row][col];
    return m;
}

gomb::MatX4 TranslationMatrix(const gomb::Pnt3& v)
{
    gomb::MatX4 m;
    m.SetIdentity();
    m.m[12] = v.x;
    m.m[13] = v.y;
    m.m[14] = v.z;
    return m;
}

CViewNode::CViewNode()
{
    SetIdentity();
}

void CViewNode::SetIdentity()
{
    m_local.SetIdentity();
    Update();
}

// gomb::MatX4's product a * b applies a first: a turn in the node's own axes
// is applied before the local matrix, one in the parent's after it.
void CViewNode::Rotate(const CViewNode* space, const gomb::Pnt3& axis, double angle)
{
    gomb::MatX4 r = RotationMatrix(axis, angle);
    m_local = space == this ? r * m_local : m_local * r;
    Update();
}

void CViewNode::Translate(const CViewNode* space, const gomb::Pnt3& v)
{
    gomb::MatX4 t = TranslationMatrix(v);
    m_local = space == this ? t * m_local : m_local * t;
    Update();
}

void CViewNode::Update()
{
    m_global = m_local;
    m_invGlobal = m_global;
    if (!m_invGlobal.Invert())
        m_invGlobal.SetIdentity();
}

} // namespace panorel
