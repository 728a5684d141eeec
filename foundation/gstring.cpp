/*
 * Implements a string held in one zero-terminated heap buffer, where size is the bytes allocated
 * and the length is measured with strlen each time. Assign, Append and reserve fill a new buffer
 * and hand it to Adopt, which frees the old one, so pointers into the text do not outlive such a
 * change. Numbers and formatted text are first built as std::string by VFormat and then assigned
 * or appended. The last two functions convert between wide text and UTF-8.
 */
#include "foundation/gstring.h"

#include "foundation/c_locale.h"
#include "foundation/utf8.h"

#include <climits>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <locale.h>
#include <new>

namespace gomb {

namespace {

// The whole printf-style result, however long. An invalid format gives "".
std::string VFormat(const char* format, va_list args)
{
    if (!format)
        return std::string();
    CLocaleScope c;
    // The first vsnprintf uses up args, so a second pass needs its own copy.
    va_list again;
    va_copy(again, args);
    char small[256];
    int n = std::vsnprintf(small, sizeof small, format, args);
    std::string out;
    // n leaves out the terminator: 255 characters still fit in small, 256 take the second pass.
    // Zero or a negative n leaves the result empty.
    if (n > 0 && size_t(n) < sizeof small) {
        out.assign(small, size_t(n));
    } else if (n > 0) {
        // The second pass writes n + 1 bytes; the last one is a zero that lands on the string's
        // own terminator.
        out.resize(size_t(n));
        std::vsnprintf(&out[0], size_t(n) + 1, format, again);
    }
    va_end(again);
    return out;
}

std::string Format(const char* format, ...) GOMB_PRINTF(1, 2);
std::string Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string out = VFormat(format, args);
    va_end(args);
    return out;
}

std::string Number(int v) { return Format("%d", v); }
std::string Number(float v) { return Format("%f", double(v)); }
std::string Number(double v) { return Format("%lf", v); }

// strchr also matches the terminator, so '\0' is ruled out first. The loops that skip characters
// of a set rely on this to stop at the end of the text.
bool InSet(const char* set, char c) { return set && c != '\0' && std::strchr(set, c) != nullptr; }

// A new buffer of `bytes` bytes (at least n + 1) holding the n bytes of t.
char* NewBuffer(const char* t, size_t n, size_t bytes)
{
    char* b = new char[bytes];
    // t may be null when n is 0, as when a null pointer is assigned.
    if (n)
        std::memcpy(b, t, n);
    // Zeroing the rest both terminates the text and clears the spare bytes.
    std::memset(b + n, 0, bytes - n);
    return b;
}

} // namespace

String::String() : text(new char[1]), size(1) { text[0] = '\0'; }

String::String(const String& o) : text(nullptr), size(0) { Assign(o.text, std::strlen(o.text)); }

// A '\0' gives an empty text in a buffer of 2 bytes.
String::String(char c) : text(new char[2]), size(2)
{
    text[0] = c;
    text[1] = '\0';
}

String::String(const char* t) : text(nullptr), size(0) { Assign(t, t ? std::strlen(t) : 0); }

// The result is complete before Assign frees the old buffer, so an argument may point into this
// string's own text.
void String::SetFormatted(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string s = VFormat(format, args);
    va_end(args);
    Assign(s.data(), s.size());
}

// Measured with strlen, so a std::string with a zero byte inside is cut there.
String::String(const std::string& s) : text(nullptr), size(0) { Assign(s.c_str(), std::strlen(s.c_str())); }

String::String(int v) : text(nullptr), size(0) { *this = v; }
String::String(float v) : text(nullptr), size(0) { *this = v; }
String::String(double v) : text(nullptr), size(0) { *this = v; }

String::~String() { delete[] text; }

// Takes ownership: buffer must come from new char[], and bytes must be its allocated size.
void String::Adopt(char* buffer, int bytes)
{
    delete[] text;
    text = buffer;
    size = bytes;
}

void String::Assign(const char* t, size_t n)
{
    // size is an int and must hold n + 1.
    if (n >= size_t(INT_MAX))
        throw std::bad_alloc();
    // The new buffer is filled before the old one goes: t may point into it.
    Adopt(NewBuffer(t, n, n + 1), int(n + 1));
}

// growth is added to the buffer size, not to the text length, and the sum is raised when the text
// would not fit. Adding "cd" to "ab" in 3 bytes with growth 3 gives 6 bytes, though 5 would do.
// growth may be negative: the unsigned sum wraps back to the right value, so size 10 with growth
// -6 gives 4.
void String::Append(const char* t, size_t n, int growth)
{
    size_t have = std::strlen(text);
    size_t bytes = size_t(size) + size_t(growth);
    if (bytes < have + n + 1)
        bytes = have + n + 1;
    if (bytes >= size_t(INT_MAX))
        throw std::bad_alloc();
    char* b = NewBuffer(text, have, bytes);
    // Copied while the old buffer is still alive, so t may point into this string's own text.
    if (n)
        std::memcpy(b + have, t, n);
    Adopt(b, int(bytes));
}

String& String::operator=(const char* t)
{
    Assign(t, t ? std::strlen(t) : 0);
    return *this;
}

String& String::operator=(const std::string& s)
{
    Assign(s.c_str(), std::strlen(s.c_str()));
    return *this;
}

// Keeps the source's spare room, unlike the copy constructor: "ab" in a 100-byte buffer is copied
// into 100 bytes here, into 3 there.
String& String::operator=(const String& o)
{
    if (&o != this) {
        size_t n = std::strlen(o.text);
        size_t bytes = std::max(size_t(o.size), n + 1);
        Adopt(NewBuffer(o.text, n, bytes), int(bytes));
    }
    return *this;
}

String& String::operator=(int v) { return *this = Number(v); }
String& String::operator=(float v) { return *this = Number(v); }
String& String::operator=(double v) { return *this = Number(v); }

String& String::operator+=(const char* t)
{
    size_t n = t ? std::strlen(t) : 0;
    // Checked before the call below, where n is narrowed to int.
    if (n >= size_t(INT_MAX))
        throw std::bad_alloc();
    Append(t, n, int(n) + 1);
    return *this;
}

// Appending '\0' leaves the text as it is, but the buffer still grows by a byte.
String& String::operator+=(char c)
{
    Append(&c, c ? 1 : 0, 1);
    return *this;
}

String& String::operator+=(const std::string& s)
{
    size_t have = std::strlen(text);
    size_t n = std::strlen(s.c_str());
    // Keeps the int arithmetic for the growth in range.
    if (have + n >= size_t(INT_MAX))
        throw std::bad_alloc();
    // The result has the default size: its text length + 1.
    Append(s.c_str(), n, int(have + n + 1) - size);
    return *this;
}

String& String::operator+=(int v) { return *this += Number(v); }
String& String::operator+=(float v) { return *this += Number(v); }
String& String::operator+=(double v) { return *this += Number(v); }

int String::operator==(const String& o) const { return std::strcmp(text, o.text) == 0 ? 1 : 0; }
// A null pointer compares as an empty text.
int String::operator==(const char* t) const { return std::strcmp(text, t ? t : "") == 0 ? 1 : 0; }
int String::operator!=(const String& o) const { return 1 - (*this == o); }
int String::operator!=(const char* t) const { return 1 - (*this == t); }
bool String::equals(const String& o) const { return (*this == o) != 0; }

bool String::operator<(const String& o) const
{
    int n = std::min(len(), o.len());
    for (int i = 0; i < n; ++i) {
        // As signed values, bytes from 0x80 up are negative and sort before ASCII, whatever the
        // platform's plain char is.
        signed char a = static_cast<signed char>(text[i]);
        signed char b = static_cast<signed char>(o.text[i]);
        if (a != b)
            return a < b;
    }
    return false;
}

bool String::operator>(const String& o) const { return o < *this; }

int String::len() const { return int(std::strlen(text)); }

void String::clear() { Assign("", 0); }

// Leaves an empty text in a zeroed buffer of n bytes, at least 1 for the terminator. The text held
// before is gone, so call it before filling the string.
void String::reserve(int n)
{
    if (n < 1)
        n = 1;
    Adopt(NewBuffer("", 0, size_t(n)), n);
}

int String::find(char c, int start) const
{
    if (start < 0)
        start = 0;
    // strchr would report the terminator as a match for '\0'.
    if (c == '\0' || start >= len())
        return -1;
    const char* p = std::strchr(text + start, c);
    return p ? int(p - text) : -1;
}

int String::find(const char* s, int start) const
{
    if (!s)
        return -1;
    if (start < 0)
        start = 0;
    // A start equal to the length is allowed, so an empty pattern is found at the end: 3 for "abc"
    // from 3.
    if (start > len())
        return -1;
    const char* p = std::strstr(text + start, s);
    return p ? int(p - text) : -1;
}

// Works on a copy and keeps the characters before start; all == 0 stops after the first match.
String String::replace(char from, char to, int all, int start) const
{
    String r(*this);
    if (start < 0)
        start = 0;
    int n = len();
    for (int i = start; i < n && r.text[i] != '\0'; ++i) {
        if (r.text[i] != from)
            continue;
        r.text[i] = to;
        // Writing '\0' ends the text at that place, so nothing is left to replace.
        if (all == 0 || to == '\0')
            break;
    }
    return r;
}

// The result begins at start, without the characters before it: "abcabc" with "b" to "x" from 2
// gives "caxc". A start past the end gives an empty string.
String String::replace(const char* s, const char* r, int all, int start) const
{
    if (start < 0)
        start = 0;
    int n = len();
    if (start > n)
        return String();
    if (!r)
        r = "";
    std::string out;
    const char* p = text + start;
    size_t sn = s ? std::strlen(s) : 0;
    if (sn > 0) {
        // An empty pattern would match everywhere without advancing: it replaces nothing.
        while (const char* hit = std::strstr(p, s)) {
            out.append(p, size_t(hit - p));
            out.append(r);
            // The search goes on behind the match, so inserted text is never matched again: "aaa"
            // with "aa" to "a" gives "aa".
            p = hit + sn;
            if (all == 0)
                break;
        }
    }
    out.append(p);
    return String(out);
}

// Changes ASCII letters only, so the bytes of multi-byte UTF-8 characters stay intact.
String String::upper() const
{
    String r(*this);
    for (char* p = r.text; *p; ++p)
        if (*p >= 'a' && *p <= 'z')
            *p = char(*p - 'a' + 'A');
    return r;
}

String String::lower() const
{
    String r(*this);
    for (char* p = r.text; *p; ++p)
        if (*p >= 'A' && *p <= 'Z')
            *p = char(*p - 'A' + 'a');
    return r;
}

int String::atoi() const
{
    // Where long is wider than int, values out of range are clamped to the nearest int. A text
    // that does not start with a number gives 0.
    long v = std::strtol(text, nullptr, 10);
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return int(v);
}

double String::atof() const
{
    locale_t c = CLocale();
    // Without a locale object the parse falls back to the current locale and its decimal point.
    return c ? strtod_l(text, nullptr, c) : std::strtod(text, nullptr);
}

// Looks at the kind of each character, not at their order: an empty text and "1-2" also give 1.
int String::isint() const
{
    for (const char* p = text; *p; ++p)
        if (!((*p >= '0' && *p <= '9') || *p == '-' || *p == '+'))
            return 0;
    return 1;
}

// As isint, with the point allowed; an exponent such as "1e5" gives 0.
int String::isfloat() const
{
    for (const char* p = text; *p; ++p)
        if (!((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.'))
            return 0;
    return 1;
}

// Clips the range from index to index + count to the text, summing in 64 bits. A negative index
// uses up part of count: mid(-2, 5) gives the first 3 characters.
String String::mid(int index, int count) const
{
    long long n = len();
    long long lo = index < 0 ? 0 : index;
    long long hi = (long long)index + count;
    if (hi > n)
        hi = n;
    String r;
    if (hi > lo)
        r.Assign(text + lo, size_t(hi - lo));
    return r;
}

String String::left(int n) const { return mid(0, n); }

// For n above the length the index turns negative and mid's clipping yields the whole text.
String String::right(int n) const { return mid(len() - n, n); }

// Cuts b characters out at a and joins the rest: "abcdef" with a = 1 and b = 2 gives "adef".
String String::sub(int a, int b) const
{
    // In 64 bits, so that large arguments cannot overflow.
    long long n = len();
    long long from = (long long)a + b;
    long long rest = n - from;
    String r = left(a);
    if (from <= INT_MAX && rest > 0)
        r += mid(int(from), int(rest)).getbuf();
    return r;
}

// Like the string form of replace, returns only what follows start: "a-b-c" without "-" from 2
// gives "bc".
String String::delchar(const char* set, int start) const
{
    if (start < 0)
        start = 0;
    std::string out;
    int n = len();
    for (int i = start; i < n; ++i)
        if (!InSet(set, text[i]))
            out += text[i];
    return String(out);
}

String String::delleftwhite(const char* set) const
{
    const char* p = text;
    while (InSet(set, *p))
        ++p;
    return String(p);
}

// Takes the next word off the front of this string, along with the delimiters on both sides of it.
// With " ," as delimiters, "  ab, cd" returns "ab" and keeps "cd". Repeated calls walk through the
// words until the string is empty.
String String::getword(const char* delims)
{
    const char* p = text;
    while (InSet(delims, *p))
        ++p;
    if (p != text)
        Assign(p, std::strlen(p));
    if (*text == '\0')
        return String();
    // Starts from text again, since the Assign above may have freed the buffer p points into.
    const char* e = text;
    while (*e && !InSet(delims, *e))
        ++e;
    String word;
    word.Assign(text, size_t(e - text));
    if (*e == '\0') {
        Assign("", 0);
    } else {
        while (InSet(delims, *e))
            ++e;
        Assign(e, std::strlen(e));
    }
    return word;
}

String& String::format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string s = VFormat(format, args);
    va_end(args);
    Assign(s.data(), s.size());
    return *this;
}

String& String::add_format(const char* format, ...)
{
    // Formatted in full before the append, so arguments may refer to the current text.
    va_list args;
    va_start(args, format);
    std::string s = VFormat(format, args);
    va_end(args);
    *this += s;
    return *this;
}

namespace {
// A new string of the default size: its text length + 1.
String Concat(const char* a, const char* b)
{
    std::string s(a ? a : "");
    s += b ? b : "";
    return String(s);
}
} // namespace

String operator+(const String& a, const String& b) { return Concat(a, b); }
String operator+(const String& a, const char* b) { return Concat(a, b); }
String operator+(const char* a, const String& b) { return Concat(a, b); }
// A '\0' makes an empty C string here and so adds nothing.
String operator+(const String& a, char b) { return Concat(a, std::string(1, b).c_str()); }
String operator+(const String& a, int b) { return String(a) += b; }
String operator+(const String& a, float b) { return String(a) += b; }
String operator+(const String& a, double b) { return String(a) += b; }

int operator==(const char* a, const String& b) { return b == a; }
int operator!=(const char* a, const String& b) { return b != a; }

// Gives UTF-8 for mode 1 and an empty string for other modes. A length of unsigned(-1) means the
// text is zero-terminated. Each wchar_t is taken as one whole code point, and one that is not a
// scalar value becomes the replacement character.
std::string toANSIstring(const wchar_t* text, unsigned length, int mode)
{
    if (mode != 1 || !text)
        return std::string();
    size_t n = length == unsigned(-1) ? std::wcslen(text) : size_t(length);
    std::string out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        char32_t c = char32_t(text[i]);
        utf8::Append(out, utf8::IsScalar(c) ? c : utf8::kReplacement);
    }
    return out;
}

// The way back, for mode 0 only, with the same meaning of length.
std::wstring toUnicodeString(const char* text, unsigned length, int mode)
{
    if (mode != 0 || !text)
        return std::wstring();
    size_t n = length == unsigned(-1) ? std::strlen(text) : size_t(length);
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
    std::wstring out;
    out.reserve(n);
    for (size_t i = 0; i < n;) {
        char32_t c;
        size_t used = utf8::Decode(s + i, n - i, c);
        if (used == 0) {
            out += wchar_t(utf8::kReplacement);
            // Skips a single byte after a failed decode, so the next valid character is still
            // found and the loop always advances.
            ++i;
        } else {
            out += wchar_t(c);
            i += used;
        }
    }
    return out;
}

} // namespace gomb
