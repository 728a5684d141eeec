#pragma once
// gomb::String: the library's owned narrow string (node, texture, object and file
// names), and the conversions between wide and narrow text.
//
// The text is UTF-8 held as bytes: lengths and positions count bytes. The buffer is
// never null; a default string is a 1-byte buffer holding only the terminator.
// Unless a member says otherwise, a new buffer is the text length + 1 bytes.
//
// Formatting (the printf-style constructor, format, add_format and the numbers)
// always keeps the whole result, and numbers are written with '.' whatever the
// C library's numeric locale is. A text passed to the constructor without further
// arguments is copied as it stands, never read as a format.
#include <string>

namespace gomb {

#if defined(__GNUC__)
#define GOMB_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define GOMB_PRINTF(fmt, args)
#endif

class String {
public:
    String();
    String(const String& o);
    String(char c);
    // Copies text as it stands (a null pointer gives the empty text).
    String(const char* text);
    // Formats printf-style; chosen only when arguments follow the format, so that a
    // text alone is never read as a format.
    template <typename A, typename... Rest>
    String(const char* format, A a, Rest... rest) : text(nullptr), size(0)
    {
        SetFormatted(format, PrintfArg(a), PrintfArg(rest)...);
    }
    String(const std::string& s);
    String(int v);
    String(float v);
    String(double v);
    ~String();

    String& operator=(const char* t);
    String& operator=(const std::string& s);
    String& operator=(const String& o); // the new buffer has o's size
    String& operator=(int v);
    String& operator=(float v);
    String& operator=(double v);

    String& operator+=(const char* t); // the buffer grows by strlen(t) + 1 bytes
    String& operator+=(char c);        // the buffer grows by 1 byte
    String& operator+=(const std::string& s);
    String& operator+=(int v);
    String& operator+=(float v);
    String& operator+=(double v);

    // 1 when the texts are equal, else 0.
    int operator==(const String& o) const;
    int operator==(const char* t) const;
    int operator!=(const String& o) const;
    int operator!=(const char* t) const;
    bool equals(const String& o) const;

    // Byte-wise as signed chars over the shorter length; a text never orders
    // before or after its own extension (both give false).
    bool operator<(const String& o) const;
    bool operator>(const String& o) const;

    operator const char*() const { return text; }
    char* getbuf() { return text; }
    const char* getbuf() const { return text; }
    // Bytes allocated for the buffer, terminator included.
    int bufsize() const { return size; }

    int len() const;
    char& at(int i) { return text[i]; }
    const char& at(int i) const { return text[i]; }
    void set(int i, char c) { text[i] = c; }

    void clear();
    // Discards the text; the buffer becomes n bytes (at least 1) holding the empty text.
    void reserve(int n);

    int find(char c, int start = 0) const;
    int find(const char* s, int start = 0) const;
    String replace(char from, char to, int all = 1, int start = 0) const;
    String replace(const char* s, const char* r, int all = 1, int start = 0) const;
    String upper() const;
    String lower() const;

    int atoi() const;
    double atof() const;
    int isint() const;
    int isfloat() const;

    String mid(int index, int count) const;
    String left(int n) const;
    String right(int n) const;
    String sub(int a, int b) const;
    String delchar(const char* set, int start = 0) const;
    String delleftwhite(const char* set) const;
    // Removes and returns the first word delimited by bytes of delims.
    String getword(const char* delims);

    String& format(const char* format, ...) GOMB_PRINTF(2, 3);
    String& add_format(const char* format, ...) GOMB_PRINTF(2, 3);

private:
    // Strings pass to "%s" as their text.
    template <typename T>
    static T PrintfArg(T v) { return v; }
    static const char* PrintfArg(const String& s) { return s.text; }
    static const char* PrintfArg(const std::string& s) { return s.c_str(); }
    void SetFormatted(const char* format, ...);
    // Takes ownership of a new[] buffer of `bytes` bytes.
    void Adopt(char* buffer, int bytes);
    void Assign(const char* t, size_t n);
    void Append(const char* t, size_t n, int growth);

    char* text;
    int size;
};

String operator+(const String& a, const String& b);
String operator+(const String& a, const char* b);
String operator+(const char* a, const String& b);
String operator+(const String& a, char b);
String operator+(const String& a, int b);
String operator+(const String& a, float b);
String operator+(const String& a, double b);
// A C string on the left compares the texts as well, never the pointers.
int operator==(const char* a, const String& b);
int operator!=(const char* a, const String& b);

// Wide (UTF-32) text to UTF-8. Only mode 1 converts; any other mode gives "".
// A length of unsigned(-1) means up to the terminator, which is not converted.
std::string toANSIstring(const wchar_t* text, unsigned length, int mode);
// UTF-8 to wide text. Only mode 0 converts; any other mode gives L"".
// The length rule is the same. Broken sequences become U+FFFD.
std::wstring toUnicodeString(const char* text, unsigned length, int mode);

} // namespace gomb
