// The stream that both reads and writes, and the stream forms of String and
// MatX4. The output stream is in stream_out.cpp, the input stream in
// stream_in.cpp.
#include "foundation/stream.h"

#include "foundation/c_locale.h"
#include "foundation/stream_encoding.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>

namespace gomb {

using namespace streamcode;

// ---------------------------------------------------------------------------
// CStreamIO

CStreamIO::CStreamIO(bool ascii, bool buffered) : CStreamI(ascii), CStreamO(ascii, buffered) {}

void CStreamIO::set_ascii(bool on)
{
    CStreamI::set_ascii(on);
    CStreamO::set_ascii(on);
}

bool CStreamIO::fail() const
{
    return input_fail() && output_fail();
}

void CStreamIO::initialize()
{
    CStreamI::initialize();
    clear_output_fail();
}

void CStreamIO::throw_exception(const char* text)
{
    set_input_fail();
    set_output_fail();
    throw IOException(text);
}

// ---------------------------------------------------------------------------
// Stream forms of String and MatX4

CStreamO& operator<<(CStreamO& o, const String& s)
{
    const char* text = s;
    if (o.ascii()) {
        o << text;
    } else {
        const unsigned long n = std::strlen(text);
        o << n;
        o.write(text, unsigned(n));
    }
    return o;
}

CStreamI& operator>>(CStreamI& in, String& s)
{
    if (in.ascii()) {
        char t[kTokenBufferSize];
        in.get_token(t, sizeof t);
        s = t;
        return in;
    }
    unsigned long n = 0;
    in >> n;
    // The length comes from the data: the text is taken in pieces as it arrives, so
    // that a length the data does not hold costs no more memory than the data itself.
    std::string text;
    unsigned long left = n <= MaxStreamStringLength ? n : 0;
    char piece[4096];
    while (left > 0) {
        const unsigned want = unsigned(std::min<unsigned long>(left, sizeof piece));
        const int got = in.read(piece, want);
        text.append(piece, std::size_t(got));
        left -= unsigned(got);
        if (unsigned(got) < want)
            break;
    }
    if (n > MaxStreamStringLength || left > 0) {
        s = "";
        in.initialize();
        in.throw_exception("read error(String length)");
    }
    s = text.c_str();
    return in;
}

CStreamO& operator<<(CStreamO& o, const MatX4& m)
{
    if (o.ascii()) {
        for (int k = 0; k < 16; ++k) {
            o << m.m[k] << " ";
            if (k % 4 == 3)
                o << "\n";
        }
    } else {
        unsigned char b[128];
        for (int k = 0; k < 16; ++k)
            PutLE(b + 8 * k, DoubleBits(m.m[k]), 8);
        o.write(b, sizeof b);
    }
    return o;
}

CStreamI& operator>>(CStreamI& in, MatX4& m)
{
    if (in.ascii()) {
        for (int k = 0; k < 16; ++k) {
            char t[256];
            in.get_token(t, sizeof t);
            m.m[k] = strtod_l(t, nullptr, CLocale()); // atof: no number reads as 0
        }
    } else {
        // Elements that do not arrive keep their values.
        unsigned char b[128];
        for (int k = 0; k < 16; ++k)
            PutLE(b + 8 * k, DoubleBits(m.m[k]), 8);
        in.read(b, sizeof b);
        for (int k = 0; k < 16; ++k)
            m.m[k] = BitsDouble(GetLE(b + 8 * k, 8));
    }
    return in;
}

} // namespace gomb
