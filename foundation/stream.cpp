#include "foundation/stream.h"

#include "foundation/c_locale.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>

namespace gomb {

namespace {

const char kWriteTextout[] = "write error(textout)";
const char kWriteFlush[] = "write error (flush)";
const char kWriteWrite[] = "write error(write)";
const char kReadRead[] = "read error(CStreamI::read)";
const char kReadToken[] = "read error(CStreamI::get_token)";

// Little-endian byte images of the fixed-width values.
void PutLE(unsigned char* b, std::uint64_t v, unsigned n)
{
    for (unsigned k = 0; k < n; ++k)
        b[k] = static_cast<unsigned char>(v >> (8 * k));
}

std::uint64_t GetLE(const unsigned char* b, unsigned n)
{
    std::uint64_t v = 0;
    for (unsigned k = 0; k < n; ++k)
        v |= std::uint64_t(b[k]) << (8 * k);
    return v;
}

std::uint32_t FloatBits(float f)
{
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

float BitsFloat(std::uint32_t u)
{
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

std::uint64_t DoubleBits(double d)
{
    std::uint64_t u;
    std::memcpy(&u, &d, 8);
    return u;
}

double BitsDouble(std::uint64_t u)
{
    double d;
    std::memcpy(&d, &u, 8);
    return d;
}

// The stream's long is a 32-bit quantity: cut to the low 32 bits, sign-extended.
long Long32(long long v)
{
    return long(std::int32_t(std::uint32_t(std::uint64_t(v))));
}

unsigned long ULong32(unsigned long long v)
{
    return (unsigned long)std::uint32_t(v);
}

// Number scans of a whole token, as the C runtime's formatted scan reads them:
// leading blanks skipped, the longest valid prefix taken; false when no digit came.
bool ScanSigned(const char* t, int base, long long& v)
{
    char* end = nullptr;
    long long r = strtoll_l(t, &end, base, CLocale());
    if (end == t)
        return false;
    v = r;
    return true;
}

bool ScanUnsigned(const char* t, int base, unsigned long long& v)
{
    char* end = nullptr;
    unsigned long long r = strtoull_l(t, &end, base, CLocale());
    if (end == t)
        return false;
    v = r;
    return true;
}

bool ScanDouble(const char* t, double& v)
{
    char* end = nullptr;
    double r = strtod_l(t, &end, CLocale());
    if (end == t)
        return false;
    v = r;
    return true;
}

bool ScanFloat(const char* t, float& v)
{
    char* end = nullptr;
    float r = strtof_l(t, &end, CLocale());
    if (end == t)
        return false;
    v = r;
    return true;
}

constexpr unsigned kTokenBufferSize = 1024;

} // namespace

// ---------------------------------------------------------------------------
// CStreamO

CStreamO::CStreamO(bool ascii, bool buffered) : m_ascii(ascii), m_buffered(buffered)
{
    if (m_buffered)
        m_buffer.reset(new unsigned char[m_capacity]);
}

CStreamO::CStreamO(const CStreamO& o)
    : m_ascii(o.m_ascii), m_fail(o.m_fail), m_buffered(o.m_buffered), m_capacity(o.m_capacity)
{
    if (o.m_buffer)
        m_buffer.reset(new unsigned char[m_capacity]);
}

CStreamO& CStreamO::operator=(const CStreamO& o)
{
    if (this != &o) {
        m_ascii = o.m_ascii;
        m_fail = o.m_fail;
        m_buffered = o.m_buffered;
        m_capacity = o.m_capacity;
        m_length = 0;
        m_buffer.reset(o.m_buffer ? new unsigned char[m_capacity] : nullptr);
    }
    return *this;
}

CStreamO::~CStreamO() = default;

void CStreamO::set_buffered(bool on)
{
    m_buffered = on;
    if (on) {
        if (!m_buffer)
            m_buffer.reset(new unsigned char[m_capacity]);
    } else {
        m_buffer.reset();
        m_length = 0;
    }
}

void CStreamO::set_buffer_capacity(unsigned long long n)
{
    if (n <= m_capacity)
        return;
    if (m_buffer) {
        std::unique_ptr<unsigned char[]> bigger(new unsigned char[n]);
        std::memcpy(bigger.get(), m_buffer.get(), m_length);
        m_buffer = std::move(bigger);
    }
    m_capacity = n;
}

bool CStreamO::sink(const unsigned char* p, unsigned long long n)
{
    while (n > 0) {
        unsigned piece = unsigned(std::min<unsigned long long>(n, UINT_MAX));
        if (!write_buffer(p, piece))
            return false;
        p += piece;
        n -= piece;
    }
    return true;
}

void CStreamO::drain(const char* failText)
{
    if (m_length == 0 || !m_buffer)
        return;
    const unsigned long long n = m_length;
    // The bytes are gone either way: a retry could write part of them twice.
    m_length = 0;
    if (!sink(m_buffer.get(), n))
        throw_exception(failText);
}

void CStreamO::put(const unsigned char* p, unsigned long long n, const char* flushText,
                   const char* directText)
{
    if (!m_buffered || !m_buffer) {
        if (n > 0 && !sink(p, n))
            throw_exception(directText);
        return;
    }
    if (m_length + n > m_capacity)
        drain(flushText);
    if (n > m_capacity) {
        // Larger than the whole buffer: straight to the sink, after what waited.
        if (!sink(p, n))
            throw_exception(directText);
        return;
    }
    if (n > 0)
        std::memcpy(m_buffer.get() + m_length, p, n);
    m_length += n;
}

void CStreamO::flush()
{
    drain(kWriteFlush);
}

bool CStreamO::fail() const
{
    return m_fail;
}

bool CStreamO::textout(const char* s)
{
    if (s)
        put(reinterpret_cast<const unsigned char*>(s), std::strlen(s), kWriteFlush, kWriteTextout);
    return true;
}

bool CStreamO::write(const void* p, unsigned n)
{
    put(static_cast<const unsigned char*>(p), n, kWriteWrite, kWriteWrite);
    return true;
}

void CStreamO::throw_exception(const char* text)
{
    m_fail = true;
    throw IOException(text);
}

void CStreamO::put_number(const char* format, ...)
{
    // Most numbers fit the small buffer; the rare long one is measured and kept whole.
    char small[256];
    std::string big;
    const char* text = small;
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    int n;
    {
        CLocaleScope c;
        n = std::vsnprintf(small, sizeof small, format, args);
        if (n >= int(sizeof small)) {
            big.resize(std::size_t(n) + 1);
            std::vsnprintf(&big[0], big.size(), format, again);
            text = big.c_str();
        }
    }
    va_end(again);
    va_end(args);
    if (n < 0)
        small[0] = 0;
    textout(text);
}

CStreamO& CStreamO::operator<<(unsigned long long v)
{
    if (m_ascii) {
        put_number("%llu", v);
    } else {
        unsigned char b[8];
        PutLE(b, v, 8);
        write(b, 8);
    }
    return *this;
}

CStreamO& CStreamO::operator<<(bool v)
{
    if (m_ascii) {
        put_number("%d", v ? 1 : 0);
    } else {
        unsigned char b = v ? 1 : 0;
        write(&b, 1);
    }
    return *this;
}

CStreamO& CStreamO::operator<<(const char* s)
{
    textout(s);
    return *this;
}

CStreamO& CStreamO::operator<<(float v)
{
    if (m_ascii) {
        put_number("%f", double(v));
    } else {
        unsigned char b[4];
        PutLE(b, FloatBits(v), 4);
        write(b, 4);
    }
    return *this;
}

CStreamO& CStreamO::operator<<(double v)
{
    if (m_ascii) {
        put_number("%lf", v);
    } else {
        unsigned char b[8];
        PutLE(b, DoubleBits(v), 8);
        write(b, 8);
    }
    return *this;
}

CStreamO& CStreamO::operator<<(unsigned long v)
{
    const unsigned long v32 = ULong32(v);
    if (m_ascii) {
        put_number("%lu", v32);
    } else {
        unsigned char b[4];
        PutLE(b, v32, 4);
        write(b, 4);
    }
    return *this;
}

CStreamO& CStreamO::operator<<(unsigned int v)
{
    if (m_ascii) {
        put_number("%u", v);
    } else {
        unsigned char b[4];
        PutLE(b, v, 4);
        write(b, 4);
    }
    return *this;
}

CStreamO& CStreamO::operator<<(long v)
{
    const long v32 = Long32(v);
    if (m_ascii) {
        put_number("%ld", v32);
    } else {
        unsigned char b[4];
        PutLE(b, std::uint32_t(v32), 4);
        write(b, 4);
    }
    return *this;
}

CStreamO& CStreamO::operator<<(int v)
{
    if (m_ascii) {
        put_number("%d", v);
    } else {
        unsigned char b[4];
        PutLE(b, std::uint32_t(v), 4);
        write(b, 4);
    }
    return *this;
}

CStreamO& CStreamO::operator<<(char v)
{
    if (m_ascii) {
        put_number("%c", v);
    } else {
        write(&v, 1);
    }
    return *this;
}

CStreamO& CStreamO::operator<<(unsigned char v)
{
    if (m_ascii) {
        put_number("%x", unsigned(v));
    } else {
        write(&v, 1);
    }
    return *this;
}

// ---------------------------------------------------------------------------
// CStreamI

CStreamI::CStreamI(bool ascii) : m_ascii(ascii)
{
    set_delimitor(" \t\n");
    m_rbuf[0] = 0;
}

void CStreamI::set_delimitor(const char* set)
{
    std::size_t n = set ? std::strlen(set) : 0;
    n = std::min<std::size_t>(n, DelimiterSetSize - 1);
    if (n > 0)
        std::memcpy(m_delims, set, n);
    m_delims[n] = 0;
}

bool CStreamI::is_delimitor(char c) const
{
    return c != 0 && std::strchr(m_delims, c) != nullptr;
}

bool CStreamI::eof() const
{
    return is_rbuffer_empty() && m_eof;
}

bool CStreamI::fail() const
{
    return m_fail;
}

void CStreamI::initialize()
{
    m_eof = false;
    m_fail = false;
    m_rpos = m_rend = 0;
    m_rbuf[0] = 0;
}

void CStreamI::throw_exception(const char* text)
{
    m_fail = true;
    throw IOException(text);
}

void CStreamI::refill(const char* failText)
{
    m_rpos = m_rend = 0;
    m_rbuf[0] = 0;
    unsigned char* end = read_to_buffer(m_rbuf, ReadBufferSize);
    if (!end) {
        initialize();
        throw_exception(failText);
        return;
    }
    m_rend = unsigned(std::clamp<std::ptrdiff_t>(end - m_rbuf, 0, ReadBufferSize));
    // The byte after the data is always zero: it ends a token at the end of the data.
    m_rbuf[m_rend] = 0;
    // The flag tells whether the last refill came up short, so that data that
    // arrives later (a memory stream written to again) is read in full.
    m_eof = m_rend < ReadBufferSize;
}

int CStreamI::read(void* p, unsigned n)
{
    unsigned char* out = static_cast<unsigned char*>(p);
    unsigned left = n;
    while (left > 0) {
        if (is_rbuffer_empty())
            refill(kReadRead);
        unsigned k = std::min(left, m_rend - m_rpos);
        if (k > 0) {
            std::memcpy(out, m_rbuf + m_rpos, k);
            out += k;
            m_rpos += k;
            left -= k;
        }
        if (eof())
            break;
    }
    return int(n - left);
}

// The tokeniser:
// 1. skip delimiters (a zero byte or any other byte ends the skip);
// 2. copy bytes until a delimiter or a zero byte, or until the buffer holds
//    size - 1 characters; tokens cross refills of the read buffer;
// 3. consume the delimiter or zero byte that ended the token;
// 4. when newline is not a delimiter, cut the token at its first delimiter or
//    carriage return (with the default set a CR before a newline stays part of it).
// At the end of the data the token is empty. A token cut for length leaves its
// rest to the next call.
bool CStreamI::get_token(char* buf, unsigned size)
{
    if (!buf || size == 0)
        return true;
    buf[0] = 0;
    for (;;) {
        if (is_rbuffer_empty()) {
            refill(kReadToken);
            if (is_rbuffer_empty())
                break; // end of the data
        }
        if (!is_delimitor(char(m_rbuf[m_rpos])))
            break;
        ++m_rpos;
    }
    unsigned count = 0;
    bool cut = false;
    while (!is_rbuffer_empty() || count > 0) {
        if (count == size - 1) {
            cut = true;
            break;
        }
        if (is_rbuffer_empty()) {
            refill(kReadToken);
            if (is_rbuffer_empty())
                break;
        }
        char c = char(m_rbuf[m_rpos]);
        if (c == 0 || is_delimitor(c))
            break;
        buf[count++] = c;
        ++m_rpos;
    }
    buf[count] = 0;
    if (!cut && !is_rbuffer_empty())
        ++m_rpos;
    if (!std::strchr(m_delims, '\n')) {
        for (unsigned k = 0; k < count; ++k) {
            if (buf[k] == '\r' || is_delimitor(buf[k])) {
                buf[k] = 0;
                break;
            }
        }
    }
    return true;
}

bool CStreamI::scan_token(char* buf, unsigned size)
{
    get_token(buf, size);
    return buf[0] != 0;
}

CStreamI& CStreamI::operator>>(bool& v)
{
    if (m_ascii) {
        char t[kTokenBufferSize];
        long long x;
        if (scan_token(t, sizeof t) && ScanSigned(t, 10, x))
            v = int(x) != 0;
    } else {
        unsigned char b = v ? 1 : 0;
        read(&b, 1);
        v = b != 0;
    }
    return *this;
}

CStreamI& CStreamI::operator>>(float& v)
{
    if (m_ascii) {
        char t[kTokenBufferSize];
        float x;
        if (scan_token(t, sizeof t) && ScanFloat(t, x))
            v = x;
    } else {
        unsigned char b[4];
        PutLE(b, FloatBits(v), 4);
        read(b, 4);
        v = BitsFloat(std::uint32_t(GetLE(b, 4)));
    }
    return *this;
}

CStreamI& CStreamI::operator>>(double& v)
{
    if (m_ascii) {
        char t[kTokenBufferSize];
        double x;
        if (scan_token(t, sizeof t) && ScanDouble(t, x))
            v = x;
    } else {
        unsigned char b[8];
        PutLE(b, DoubleBits(v), 8);
        read(b, 8);
        v = BitsDouble(GetLE(b, 8));
    }
    return *this;
}

CStreamI& CStreamI::operator>>(unsigned long& v)
{
    if (m_ascii) {
        char t[kTokenBufferSize];
        unsigned long long x;
        if (scan_token(t, sizeof t) && ScanUnsigned(t, 10, x))
            v = ULong32(x);
    } else {
        unsigned char b[4];
        PutLE(b, v, 4);
        read(b, 4);
        v = (unsigned long)GetLE(b, 4);
    }
    return *this;
}

CStreamI& CStreamI::operator>>(unsigned int& v)
{
    if (m_ascii) {
        char t[kTokenBufferSize];
        unsigned long long x;
        if (scan_token(t, sizeof t) && ScanUnsigned(t, 10, x))
            v = unsigned(x);
    } else {
        unsigned char b[4];
        PutLE(b, v, 4);
        read(b, 4);
        v = unsigned(GetLE(b, 4));
    }
    return *this;
}

CStreamI& CStreamI::operator>>(long& v)
{
    if (m_ascii) {
        char t[kTokenBufferSize];
        long long x;
        if (scan_token(t, sizeof t) && ScanSigned(t, 10, x))
            v = Long32(x);
    } else {
        unsigned char b[4];
        PutLE(b, std::uint64_t(v), 4);
        read(b, 4);
        v = Long32((long long)GetLE(b, 4));
    }
    return *this;
}

CStreamI& CStreamI::operator>>(int& v)
{
    if (m_ascii) {
        char t[kTokenBufferSize];
        long long x;
        if (scan_token(t, sizeof t) && ScanSigned(t, 10, x))
            v = int(x);
    } else {
        unsigned char b[4];
        PutLE(b, std::uint32_t(v), 4);
        read(b, 4);
        v = int(std::uint32_t(GetLE(b, 4)));
    }
    return *this;
}

CStreamI& CStreamI::operator>>(char& v)
{
    if (m_ascii) {
        char t[kTokenBufferSize];
        if (scan_token(t, sizeof t))
            v = t[0];
    } else {
        unsigned char b = static_cast<unsigned char>(v);
        read(&b, 1);
        v = char(b);
    }
    return *this;
}

CStreamI& CStreamI::operator>>(unsigned char& v)
{
    if (m_ascii) {
        char t[kTokenBufferSize];
        unsigned long long x;
        if (scan_token(t, sizeof t) && ScanUnsigned(t, 16, x))
            v = static_cast<unsigned char>(x);
    } else {
        read(&v, 1);
    }
    return *this;
}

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
