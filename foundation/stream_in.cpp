// The input stream: tokens and values read in their ascii or binary form, and
// the errors a failed read throws.
#include "foundation/stream.h"

#include "foundation/c_locale.h"
#include "foundation/stream_encoding.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace gomb {

using namespace streamcode;

namespace {

const char kReadRead[] = "read error(CStreamI::read)";
const char kReadToken[] = "read error(CStreamI::get_token)";

// Number scans of a whole token, as the C runtime's formatted scan reads them:
// leading blanks skipped, the longest valid prefix taken; false when no digit came.
template <typename T, typename Parse>
bool Scan(const char* t, T& v, Parse parse)
{
    char* end = nullptr;
    const T r = parse(t, &end);
    if (end == t)
        return false;
    v = r;
    return true;
}

bool ScanSigned(const char* t, int base, long long& v)
{
    return Scan(t, v, [base](const char* s, char** end) { return strtoll_l(s, end, base, CLocale()); });
}

bool ScanUnsigned(const char* t, int base, unsigned long long& v)
{
    return Scan(t, v, [base](const char* s, char** end) { return strtoull_l(s, end, base, CLocale()); });
}

bool ScanDouble(const char* t, double& v)
{
    return Scan(t, v, [](const char* s, char** end) { return strtod_l(s, end, CLocale()); });
}

bool ScanFloat(const char* t, float& v)
{
    return Scan(t, v, [](const char* s, char** end) { return strtof_l(s, end, CLocale()); });
}

bool ScanDecimal(const char* t, long long& v) { return ScanSigned(t, 10, v); }

bool ScanUnsignedDecimal(const char* t, unsigned long long& v) { return ScanUnsigned(t, 10, v); }

// The next token scanned as a number; false, x untouched, when the token is
// empty or holds none.
template <typename T, typename ScanFn>
bool ScanToken(CStreamI& in, T& x, ScanFn scan)
{
    char t[kTokenBufferSize];
    in.get_token(t, sizeof t);
    return t[0] != 0 && scan(t, x);
}

// n little-endian bytes read over those of `current`: a read cut short by the
// end of the data leaves the rest of the value as it was.
std::uint64_t ReadLE(CStreamI& in, std::uint64_t current, unsigned n)
{
    unsigned char b[8];
    PutLE(b, current, n);
    in.read(b, n);
    return GetLE(b, n);
}

} // namespace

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

bool CStreamI::bytes_left(std::uint64_t& n) const
{
    std::uint64_t source = 0;
    if (!source_left(source))
        return false;
    n = source + (m_rend - m_rpos);
    return true;
}

int CStreamI::read(void* p, unsigned n)
{
    unsigned char* out = static_cast<unsigned char*>(p);
    unsigned left = n;
    while (left > 0) {
        if (is_rbuffer_empty() && left >= ReadBufferSize) {
            // Whole buffers' worth go from the source straight into the
            // destination, as if each had been a refill taken whole: a
            // project's vertex and face lists are read in blocks of up to a
            // megabyte, and passing them through the read buffer copied every
            // byte of the body once more. The rest comes through the buffer,
            // so that the end of the data is seen where a refill would see it.
            const unsigned whole = left / ReadBufferSize * ReadBufferSize;
            unsigned char* end = read_to_buffer(out, whole);
            if (!end) {
                initialize();
                throw_exception(kReadRead);
            }
            const unsigned k = unsigned(std::clamp<std::ptrdiff_t>(end - out, 0, whole));
            out += k;
            left -= k;
            m_eof = k < whole;
            if (m_eof)
                break;
            continue;
        }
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
        long long x;
        if (ScanToken(*this, x, ScanDecimal))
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
    float x;
    if (!m_ascii)
        v = BitsFloat(std::uint32_t(ReadLE(*this, FloatBits(v), 4)));
    else if (ScanToken(*this, x, ScanFloat))
        v = x;
    return *this;
}

CStreamI& CStreamI::operator>>(double& v)
{
    double x;
    if (!m_ascii)
        v = BitsDouble(ReadLE(*this, DoubleBits(v), 8));
    else if (ScanToken(*this, x, ScanDouble))
        v = x;
    return *this;
}

CStreamI& CStreamI::operator>>(unsigned long& v)
{
    unsigned long long x;
    if (!m_ascii)
        v = (unsigned long)ReadLE(*this, v, 4);
    else if (ScanToken(*this, x, ScanUnsignedDecimal))
        v = ULong32(x);
    return *this;
}

CStreamI& CStreamI::operator>>(unsigned int& v)
{
    unsigned long long x;
    if (!m_ascii)
        v = unsigned(ReadLE(*this, v, 4));
    else if (ScanToken(*this, x, ScanUnsignedDecimal))
        v = unsigned(x);
    return *this;
}

CStreamI& CStreamI::operator>>(long& v)
{
    long long x;
    if (!m_ascii)
        v = Long32((long long)ReadLE(*this, std::uint64_t(v), 4));
    else if (ScanToken(*this, x, ScanDecimal))
        v = Long32(x);
    return *this;
}

CStreamI& CStreamI::operator>>(int& v)
{
    long long x;
    if (!m_ascii)
        v = int(std::uint32_t(ReadLE(*this, std::uint32_t(v), 4)));
    else if (ScanToken(*this, x, ScanDecimal))
        v = int(x);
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

} // namespace gomb
