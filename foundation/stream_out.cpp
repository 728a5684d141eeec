// The output stream: buffered writing of the values in their ascii or binary
// form, and the errors a failed write throws.
#include "foundation/stream.h"

#include "foundation/c_locale.h"
#include "foundation/stream_encoding.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include <string>

namespace gomb {

using namespace streamcode;

namespace {

// The text shows which step failed. textout reports the flush text when earlier waiting bytes
// cannot be written and its own when its bytes go straight to the sink; write uses one text for
// both.
const char kWriteTextout[] = "write error(textout)";
const char kWriteFlush[] = "write error (flush)";
const char kWriteWrite[] = "write error(write)";

} // namespace

// ---------------------------------------------------------------------------
// CStreamO

CStreamO::CStreamO(bool ascii, bool buffered) : m_ascii(ascii), m_buffered(buffered)
{
    if (m_buffered)
        m_buffer.reset(new unsigned char[m_capacity]);
}

// The copy gets a buffer of the same capacity but not the bytes waiting in o, which remain for o
// to write.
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
        // Bytes waiting in this stream are dropped here, not written.
        m_length = 0;
        m_buffer.reset(o.m_buffer ? new unsigned char[m_capacity] : nullptr);
    }
    return *this;
}

// Writes nothing: the derived part that implements write_buffer is already destroyed at this
// point, so waiting bytes have to be flushed earlier.
CStreamO::~CStreamO() = default;

void CStreamO::set_buffered(bool on)
{
    m_buffered = on;
    if (on) {
        if (!m_buffer)
            m_buffer.reset(new unsigned char[m_capacity]);
    } else {
        // Waiting bytes go with the buffer; a caller that wants them written calls flush() first.
        m_buffer.reset();
        m_length = 0;
    }
}

void CStreamO::set_buffer_capacity(unsigned long long n)
{
    // The capacity only grows, so the m_length bytes already waiting fit whatever is asked for.
    if (n <= m_capacity)
        return;
    if (m_buffer) {
        std::unique_ptr<unsigned char[]> bigger(new unsigned char[n]);
        std::memcpy(bigger.get(), m_buffer.get(), m_length);
        m_buffer = std::move(bigger);
    }
    m_capacity = n;
}

// Splits the bytes into pieces because write_buffer counts in 32 bits. The first refused piece
// ends the loop, and pieces accepted before it stay written.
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

// Keeps the bytes in order: whatever waits goes out before anything that does not fit beside it.
// With a capacity of 100 and 90 bytes waiting, 20 more drain the 90 and then wait alone, so
// m_length becomes 20; 150 more drain the 90 and go directly to the sink. Exactly 10 more fill the
// buffer without draining it.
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
    // Null writes nothing, and the terminating zero is not written. Failure arrives as an
    // exception, so the result is true whenever the call returns.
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
    // Set before throwing, so fail() still tells of the error after the exception is caught. put
    // does not test the flag, so later writes are attempted all the same.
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
    // The first vsnprintf uses up args, so a second pass needs its own copy.
    va_copy(again, args);
    int n;
    {
        CLocaleScope c;
        n = std::vsnprintf(small, sizeof small, format, args);
        // n leaves out the terminating zero: 255 characters fit the 256 bytes, 256 do not. The
        // largest double printed with %f takes 316 characters and comes this way.
        if (n >= int(sizeof small)) {
            big.resize(std::size_t(n) + 1);
            std::vsnprintf(&big[0], big.size(), format, again);
            text = big.c_str();
        }
    }
    va_end(again);
    va_end(args);
    // A formatting error leaves text pointing at small, which is emptied so that nothing is
    // written.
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

// Both modes write the bare characters, with no length or terminator, so a reader cannot tell from
// the data where the string ends.
CStreamO& CStreamO::operator<<(const char* s)
{
    textout(s);
    return *this;
}

CStreamO& CStreamO::operator<<(float v)
{
    if (m_ascii) {
        // Six decimals are kept, so 0.0000001 becomes "0.000000"; the binary form keeps the exact
        // bits.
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
    // Both forms use the narrowed value, because long has 4 bytes on Windows and 8 on most 64-bit
    // Unix systems while the binary form has 4 bytes everywhere.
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
        // The cast keeps the two's complement bits: -1 becomes 0xFFFFFFFF.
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
        // A zero char writes nothing in ascii, since textout stops at the first zero; the binary
        // form writes one zero byte.
        put_number("%c", v);
    } else {
        write(&v, 1);
    }
    return *this;
}

CStreamO& CStreamO::operator<<(unsigned char v)
{
    if (m_ascii) {
        // Ascii gives the number in hexadecimal without prefix or padding, so 10 becomes "a" and
        // 255 becomes "ff".
        put_number("%x", unsigned(v));
    } else {
        write(&v, 1);
    }
    return *this;
}

} // namespace gomb
