#pragma once
// One code point written as UTF-8 and read back from it: for the conversions
// between wide and narrow text and for readers that turn other encodings into
// UTF-8 on the way.
#include <cstddef>
#include <string>

namespace gomb::utf8 {

// What stands for a code point that has no place in well-formed text.
constexpr char32_t kReplacement = 0xFFFD;

// Whether c is a Unicode scalar value: at most U+10FFFF and no surrogate.
bool IsScalar(char32_t c);

// Appends the UTF-8 bytes of c (a scalar value, or the caller writes what it
// gets) to out.
void Append(std::string& out, char32_t c);

// Decodes one UTF-8 sequence of s[0..n) into c; returns the bytes used (0 when
// the bytes do not start a well-formed sequence: overlong forms, surrogates
// and values beyond U+10FFFF among them). n must be at least 1.
size_t Decode(const unsigned char* s, size_t n, char32_t& c);

} // namespace gomb::utf8
