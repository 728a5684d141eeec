#pragma once
// Ascii and binary streams: the one road by which every file format of the system
// is written and read.
//
// A stream is in ascii or binary mode and each scalar has one fixed encoding per
// mode; the streams never write separators themselves, so every record writer
// decides where blanks and newlines go. Output may collect in a buffer that is
// handed on only by flush() or by a write that does not fit (never implicitly:
// not by set_buffered(false), close() or the destructors). Input goes through a
// 4096-byte read buffer; a read() that finds the buffer empty takes whole
// buffers' worth from the source straight into its destination, the rest
// through the buffer, so that the end of the data shows as it would have.
// Faults throw IOException; reaching the end of the data is no fault.
//
// Widths: binary int, unsigned int, long and unsigned long are 4 bytes little-endian,
// whatever the width of long on this platform. long values are cut to their low 32
// bits when written (in both modes) and sign-extended when read; unsigned long values
// are cut and zero-extended. The only 8-byte integer is unsigned long long. Beware
// that std::uint64_t, std::int64_t and std::size_t are long types here and so go
// out as 4 bytes: cast to unsigned long long for 8.
//
// Ascii numbers are written and read in the "C" locale whatever the process locale.
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "foundation/gstring.h"
#include "foundation/matrix.h"

namespace gomb {

// A stream fault; what() is one of the fixed failure texts.
class IOException : public std::runtime_error {
public:
    explicit IOException(const char* text) : std::runtime_error(text) {}
};

class CStreamI;

// Output stream; subclasses supply the sink (write_buffer).
class CStreamO {
public:
    explicit CStreamO(bool ascii = false, bool buffered = false);
    // A copy takes the flags and buffer settings; it gets a buffer of its own, empty.
    CStreamO(const CStreamO& o);
    CStreamO& operator=(const CStreamO& o);
    // Frees the output buffer without flushing it.
    virtual ~CStreamO();

    bool ascii() const { return m_ascii; }
    void set_ascii(bool on) { m_ascii = on; }
    bool buffered() const { return m_buffered; }
    // On: a buffer of the current capacity exists from now on. Off: the buffer is
    // freed and whatever it held is discarded (flush first).
    void set_buffered(bool on);
    unsigned long long get_buffer_capacity() const { return m_capacity; }
    // Only ever grows the capacity; a larger buffer receives the waiting bytes.
    void set_buffer_capacity(unsigned long long n);

    // Hands the waiting bytes to the sink. Throws "write error (flush)".
    virtual void flush();
    virtual bool fail() const;
    // The bytes of s without its terminator. Returns true; faults throw.
    virtual bool textout(const char* s);
    // n bytes. Returns true; faults throw "write error(write)".
    virtual bool write(const void* p, unsigned n);

    virtual CStreamO& operator<<(unsigned long long v);
    virtual CStreamO& operator<<(bool v);
    virtual CStreamO& operator<<(const char* s);
    virtual CStreamO& operator<<(float v);
    virtual CStreamO& operator<<(double v);
    virtual CStreamO& operator<<(unsigned long v);
    virtual CStreamO& operator<<(unsigned int v);
    virtual CStreamO& operator<<(long v);
    virtual CStreamO& operator<<(int v);
    virtual CStreamO& operator<<(char v);
    virtual CStreamO& operator<<(unsigned char v);

protected:
    // The sink: false means a fault.
    virtual bool write_buffer(const unsigned char* p, unsigned n) = 0;
    // Marks the stream failed and throws IOException(text).
    virtual void throw_exception(const char* text);

    // Sets the output fail flag alone (for streams that own more than one flag).
    void set_output_fail() { m_fail = true; }
    bool output_fail() const { return m_fail; }
    void clear_output_fail() { m_fail = false; }

private:
    // Sends bytes on unbuffered, or through the buffer; failText names the fault.
    void put(const unsigned char* p, unsigned long long n, const char* flushText,
             const char* directText);
    // Hands the whole buffer to the sink; throws failText on a fault.
    void drain(const char* failText);
    // Hands a block of any size to the sink in pieces that fit its count type.
    bool sink(const unsigned char* p, unsigned long long n);
    // Formats one number in the "C" locale and writes it as text.
    void put_number(const char* format, ...);

    bool m_ascii;
    bool m_fail = false;
    bool m_buffered;
    std::unique_ptr<unsigned char[]> m_buffer;
    unsigned long long m_capacity = 512;
    unsigned long long m_length = 0;

};

// Input stream; subclasses supply the source (read_to_buffer).
class CStreamI {
public:
    static constexpr unsigned ReadBufferSize = 4096;
    static constexpr unsigned DelimiterSetSize = 512;

    explicit CStreamI(bool ascii = false);
    virtual ~CStreamI() = default;

    bool ascii() const { return m_ascii; }
    void set_ascii(bool on) { m_ascii = on; }
    // Replaces the delimiter set (at most 511 characters are kept); default " \t\n".
    void set_delimitor(const char* set);
    // True when c is in the delimiter set; the zero byte never is.
    bool is_delimitor(char c) const;

    // The read buffer is empty and the last refill came up short.
    virtual bool eof() const;
    virtual bool fail() const;
    // The next token (see the tokeniser in stream.cpp). Always true; at the end of
    // the data the token is empty.
    virtual bool get_token(char* buf, unsigned size);
    // Up to n bytes; fewer only at the end of the data. Faults throw
    // "read error(CStreamI::read)".
    virtual int read(void* p, unsigned n);
    // As read(), straight from the read buffer when it holds all n bytes: the
    // readers of fixed-width records take a few bytes at a time, millions of
    // times in a project, and read() goes through two virtual calls for each.
    int take(void* p, unsigned n)
    {
        if (m_rend - m_rpos >= n) {
            std::memcpy(p, m_rbuf + m_rpos, n);
            m_rpos += n;
            return int(n);
        }
        return read(p, n);
    }

    virtual CStreamI& operator>>(bool& v);
    virtual CStreamI& operator>>(float& v);
    virtual CStreamI& operator>>(double& v);
    virtual CStreamI& operator>>(unsigned long& v);
    virtual CStreamI& operator>>(unsigned int& v);
    virtual CStreamI& operator>>(long& v);
    virtual CStreamI& operator>>(int& v);
    virtual CStreamI& operator>>(char& v);
    virtual CStreamI& operator>>(unsigned char& v);

    // The bytes still to come, when the source can tell (a file, bytes in
    // memory): a picture reader checks that the data could fill the size its
    // header claims before it makes a picture of that size. False when the
    // source cannot tell.
    bool bytes_left(std::uint64_t& n) const;

    virtual bool is_rbuffer_empty() const { return m_rpos == m_rend; }
    virtual void set_eof(bool on) { m_eof = on; }
    // Clears the end-of-file and fail flags and empties the read buffer.
    virtual void initialize();

protected:
    // The source: fills up to n bytes at p and returns p plus the number delivered
    // (p itself at the end of the data), or null for a fault.
    virtual unsigned char* read_to_buffer(unsigned char* p, unsigned n) = 0;
    // The bytes the source has not yet handed out, when it can tell.
    virtual bool source_left(std::uint64_t&) const { return false; }
    // Marks the stream failed and throws IOException(text).
    virtual void throw_exception(const char* text);

    void set_input_fail() { m_fail = true; }
    bool input_fail() const { return m_fail; }
    // The bytes the source handed to the read buffer that have not been read.
    unsigned unread_in_buffer() const { return m_rend - m_rpos; }

private:
    // Refills the read buffer from the source; a fault resets the read state and
    // throws failText.
    void refill(const char* failText);
    // The next token into a 1024-byte buffer; false when there is none.
    bool scan_token(char* buf, unsigned size);

    bool m_eof = false;
    bool m_fail = false;
    bool m_ascii;
    char m_delims[DelimiterSetSize];
    unsigned char m_rbuf[ReadBufferSize + 1];
    unsigned m_rpos = 0;
    unsigned m_rend = 0;

    friend CStreamI& operator>>(CStreamI& i, String& s);
};

// Input and output in one; every fault marks both halves failed.
class CStreamIO : public CStreamI, public CStreamO {
public:
    explicit CStreamIO(bool ascii = false, bool buffered = true);

    bool ascii() const { return CStreamI::ascii(); }
    void set_ascii(bool on);

    // True when both halves are marked failed.
    bool fail() const override;
    // Also clears the output fail flag.
    void initialize() override;

protected:
    void throw_exception(const char* text) override;
};

// Text form: the characters, nothing around them. Binary form: the length as four
// little-endian bytes, then the characters without terminator.
CStreamO& operator<<(CStreamO& o, const String& s);
// Text form: one token. Binary form: the length, then that many bytes. A length
// larger than the data that follows, or beyond MaxStreamStringLength, throws
// "read error(String length)" and leaves the string empty.
CStreamI& operator>>(CStreamI& i, String& s);
constexpr unsigned MaxStreamStringLength = 256u << 20;

// Text form: sixteen doubles, each followed by a blank, a newline after every
// fourth. Binary form: sixteen little-endian doubles.
CStreamO& operator<<(CStreamO& o, const MatX4& m);
CStreamI& operator>>(CStreamI& i, MatX4& m);

} // namespace gomb
