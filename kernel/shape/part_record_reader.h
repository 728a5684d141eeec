#pragma once
// The checked value readers of a part record (see toy_records.h): every value
// that breaks off, is no number or is out of bounds throws RecordFault, which
// the record's reader turns into the one message of a damaged file.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "foundation/cvector.h"
#include "foundation/points.h"
#include "foundation/record_io.h"
#include "foundation/stream.h"
#include "kernel/shape/part_names.h"

namespace gomb {

namespace toyrec {

// A record that breaks off, or a value that is no number or out of bounds.
struct RecordFault {};

// Reads the values of one part record; every failure throws RecordFault.
class PartReader {
public:
    PartReader(CStreamI& in, bool binary) : m_in(in), m_binary(binary) {}

    // The next six bytes, zero-terminated; the data ending first ends the record
    // before "ENDTOY", which is a fault.
    void Tag(char (&tag)[7])
    {
        std::memset(tag, 0, sizeof tag);
        if (m_in.read(tag, 6) != 6)
            throw RecordFault{};
    }

    void Skip(unsigned n)
    {
        if (!record::Skip(m_in, n))
            throw RecordFault{};
    }
    // Binary separators: n bytes; ascii mode needs no step.
    void SkipBinary(unsigned n)
    {
        if (m_binary)
            Skip(n);
    }
    // One-byte reads up to and including a newline, at most 2000 of them.
    void ToLineEnd()
    {
        for (int k = 0; k < 2000; ++k) {
            unsigned char c = 0;
            if (m_in.read(&c, 1) != 1)
                throw RecordFault{};
            if (c == '\n')
                return;
        }
    }

    int32_t Int()
    {
        int32_t v = 0;
        if (!record::ReadI32(m_in, v))
            throw RecordFault{};
        return v;
    }
    uint32_t Unsigned()
    {
        uint32_t v = 0;
        if (!record::ReadU32(m_in, v))
            throw RecordFault{};
        return v;
    }
    double Double()
    {
        double v = 0.0;
        if (!record::ReadDouble(m_in, v))
            throw RecordFault{};
        return v;
    }
    float Float()
    {
        if (m_binary) {
            unsigned char b[4];
            if (m_in.read(b, 4) != 4)
                throw RecordFault{};
            const uint32_t bits =
                uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
            float v;
            std::memcpy(&v, &bits, sizeof v);
            if (!std::isfinite(v))
                throw RecordFault{};
            return v;
        }
        char buf[1024];
        buf[0] = 0;
        m_in.get_token(buf, sizeof buf);
        const char* first = buf;
        const char* last = buf + std::strlen(buf);
        if (last > first && last[-1] == '\r')
            --last;
        if (first < last && *first == '+')
            ++first;
        float v = 0.0f;
        const auto r = std::from_chars(first, last, v);
        if (first == last || r.ec != std::errc() || r.ptr != last || !std::isfinite(v))
            throw RecordFault{};
        return v;
    }
    // A value followed by one separator (binary) or a token (ascii).
    int32_t IntSep()
    {
        const int32_t v = Int();
        SkipBinary(1);
        return v;
    }
    double DoubleSep()
    {
        const double v = Double();
        SkipBinary(1);
        return v;
    }
    Pnt3 PointSep()
    {
        Pnt3 p;
        p.x = DoubleSep();
        p.y = DoubleSep();
        p.z = DoubleSep();
        return p;
    }
    // A count in 0 .. limit.
    int32_t Count(int64_t limit)
    {
        const int32_t n = Int();
        if (n < 0 || n > limit)
            throw RecordFault{};
        return n;
    }

    // n raw bytes into s, keeping at most kMaxNameKept of them.
    void Name(int32_t n, std::string& s)
    {
        const int32_t keep = n < kMaxNameKept ? n : kMaxNameKept;
        std::string bytes(size_t(keep), '\0');
        if (keep > 0 && m_in.read(&bytes[0], unsigned(keep)) != keep)
            throw RecordFault{};
        Skip(unsigned(n - keep));
        if (n > keep)
            DropPartialCharacter(bytes);
        s = bytes;
    }

private:
    CStreamI& m_in;
    bool m_binary;
};

inline bool TagIs(const char (&tag)[7], const char* name)
{
    // All seven bytes: the six letters and the terminator.
    return std::memcmp(tag, name, 7) == 0;
}

// Reads the rest of a point list of n points into pts, value by value.
inline void ReadPoints(PartReader& r, int64_t n, cvector<Pnt3>& pts)
{
    pts.clear();
    for (int64_t k = 0; k < n; ++k)
        pts.push_back(r.PointSep());
}

} // namespace toyrec

} // namespace gomb
