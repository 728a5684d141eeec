// The spline record nested in the project file: mode, generate mode, curve
// setting, then the tangents, the incoming and outgoing magnitudes and the
// control points, each list after its count. Every value is followed by one
// separator, a blank or a line end.
#include "foundation/spline.h"

#include "foundation/record_io.h"
#include "foundation/stream.h"

namespace gomb {

namespace {

void WritePoint(CStreamO& s, const Pnt3& p)
{
    s << p.x << " " << p.y << " " << p.z << "\n";
}

bool ReadPoint(CStreamI& s, Pnt3& p, bool separated)
{
    return record::ReadDouble(s, p.x, separated) && record::ReadDouble(s, p.y, separated) &&
           record::ReadDouble(s, p.z, separated);
}

// A list of `count` values; it grows as values arrive, so a count larger than the
// data costs no more memory than the data itself.
template <typename T, typename ReadOne>
bool ReadList(uint32_t count, cvector<T>& out, ReadOne readOne)
{
    out.clear();
    for (uint32_t k = 0; k < count; ++k) {
        T v{};
        if (!readOne(v))
            return false;
        out.push_back(v);
    }
    return true;
}

} // namespace

bool CSpline::SaveToy(CStreamO& s) const
{
    s << (unsigned long)m_mode << " ";
    s << (unsigned long)uint32_t(m_generateMode) << " ";
    s << m_curveSetting << " ";
    s << (unsigned long)m_tangents.size() << "\n";
    for (const Pnt3& t : m_tangents)
        WritePoint(s, t);
    s << (unsigned long)m_inMag.size() << "\n";
    for (double m : m_inMag)
        s << m << "\n";
    s << (unsigned long)m_outMag.size() << "\n";
    for (double m : m_outMag)
        s << m << "\n";
    s << (unsigned long)m_points.size() << "\n";
    for (const Pnt3& p : m_points)
        WritePoint(s, p);
    return true;
}

bool CSpline::LoadToy(CStreamI& s, int, const std::string&, bool separated)
{
    uint32_t mode = 0, count = 0;
    int32_t generate = 0;
    double setting = 0.0;
    cvector<Pnt3> tangents, points;
    cvector<double> in, out;
    auto point = [&](Pnt3& p) { return ReadPoint(s, p, separated); };
    auto number = [&](double& v) { return record::ReadDouble(s, v, separated); };
    const bool whole =
        record::ReadU32(s, mode, separated) && record::ReadI32(s, generate, separated) &&
        record::ReadDouble(s, setting, separated) &&
        record::ReadU32(s, count, separated) && ReadList(count, tangents, point) &&
        record::ReadU32(s, count, separated) && ReadList(count, in, number) &&
        record::ReadU32(s, count, separated) && ReadList(count, out, number) &&
        record::ReadU32(s, count, separated) && ReadList(count, points, point);
    if (!whole)
        return false;
    m_mode = mode;
    m_generateMode = generate;
    m_curveSetting = setting;
    m_tangents = tangents;
    m_inMag = in;
    m_outMag = out;
    m_points = points;
    return true;
}

} // namespace gomb
