#pragma once
// The words of an OBJ line and the numbers they hold, read in the C locale
// whatever the process's locale is.
#include <string_view>

namespace objreader {

// Zero bytes count as blanks: a file that a crash or a copy cut short may hold
// runs of them where text was, between lines or after a number.
bool IsBlank(char c);

// The next blank-separated word of rest, taken off its front; empty at the end.
std::string_view NextWord(std::string_view& rest);

// A decimal number filling the whole word (from_chars ignores the process's
// locale and takes no plus sign of its own); v is not finite for "nan", "inf",
// a number beyond the doubles, and the forms Windows programs print for such
// values ("1.#QNAN", "-1.#IND", "1.#INF" with trailing digits). One too small
// for the doubles ("1e-400") is zero of its sign.
bool ReadDouble(std::string_view word, double& v);

// A plain decimal int filling the whole word, with an optional sign.
bool ReadInt(std::string_view word, int& v);

} // namespace objreader
