// The index polyline's record. Binary: six fields, each after a four-letter tag
// without terminator. Ascii: the index list only.
#include "foundation/polyline.h"

#include "foundation/record_io.h"
#include "foundation/stream.h"

namespace gomb {

bool PLine::Save(CStreamO& s) const
{
    // The ascii form is a count and the indices; Load refuses ascii streams, so it does not read
    // this form back.
    if (s.ascii()) {
        s << (unsigned int)m_indices.size() << " ";
        for (int v : m_indices)
            s << " " << v << " ";
        return true;
    }
    s.write("INDX", 4);
    // The length is stored in bytes, four per index, so three indices give 12; Load divides it
    // again.
    s << (unsigned long)(4u * m_indices.size());
    for (int v : m_indices)
        s << v;
    s.write("MODE", 4);
    s << (unsigned long)m_mode;
    s.write("DIVI", 4);
    s << (unsigned long)m_div;
    s.write("ATTR", 4);
    s << (unsigned long)m_att;
    s.write("ARRG", 4);
    s << m_arrange;
    s.write("LANG", 4);
    s << m_angle;
    return true;
}

bool PLine::Load(CStreamI& s)
{
    if (s.ascii())
        return false;
    uint32_t bytes = 0, mode = 0, div = 0, att = 0;
    int32_t arrange = 0;
    double angle = 0.0;
    cvector<int> indices;
    // Each tag is skipped and not compared, so the order of the fields must match Save exactly.
    if (!record::Skip(s, 4) || !record::ReadU32(s, bytes) || bytes % 4 != 0)
        return false;
    // Grown as the indices arrive: the stored length is not trusted for allocation.
    for (uint32_t k = 0; k < bytes / 4; ++k) {
        int32_t v = 0;
        if (!record::ReadI32(s, v))
            return false;
        indices.push_back(v);
    }
    // The chain stops at the first failed read, and the values wait in locals, so a record cut
    // short changes nothing in this object. Knots are not part of the record and keep their old
    // values after a load.
    const bool whole = record::Skip(s, 4) && record::ReadU32(s, mode) && record::Skip(s, 4) &&
                       record::ReadU32(s, div) && record::Skip(s, 4) && record::ReadU32(s, att) &&
                       record::Skip(s, 4) && record::ReadI32(s, arrange) && record::Skip(s, 4) &&
                       record::ReadDouble(s, angle);
    if (!whole)
        return false;
    m_indices = indices;
    m_mode = LINE_MODE(mode);
    m_div = div;
    m_att = LINE_ATT(att);
    m_arrange = arrange;
    m_angle = angle;
    return true;
}

} // namespace gomb
