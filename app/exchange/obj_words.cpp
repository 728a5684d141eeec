/*
 * Takes words off the front of a line and turns them into numbers, leaving the text itself where
 * it is. Both number readers accept a word only if it is used up to its last character, so "12/3"
 * is no int. They may have written to v before they refuse a word, so v counts only after true.
 * ReadDouble turns to OutOfRange when from_chars reports a range error, as v is then left unset.
 */
#include "app/exchange/obj_words.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

namespace objreader {

namespace {

// A number from_chars found beyond the doubles: zero of its sign when it is too
// small for them ("1e-400", as a program may print a float's leftover after a
// subtraction), infinite when too large.
double OutOfRange(std::string_view word)
{
    const bool negative = word[0] == '-';
    const std::size_t e = word.find_first_of("eE");
    // The digits before the exponent: how far the first non-zero one lies from
    // the point.
    long long lead = 0;
    // lead is the power of ten just above the first non-zero digit: 3 for "123.4", 0 for "0.5" and
    // -2 for "0.001".
    bool seenPoint = false, seenDigit = false;
    for (std::size_t i = 0; i < std::min(e, word.size()); ++i) {
        const char c = word[i];
        if (c == '.')
            seenPoint = true;
        else if (c >= '0' && c <= '9') {
            if (!seenDigit && c == '0') {
                if (seenPoint)
                    --lead;
                continue;
            }
            seenDigit = true;
            if (!seenPoint)
                ++lead;
        }
    }
    long long exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view digits = word.substr(e + 1);
        const bool down = !digits.empty() && digits[0] == '-';
        if (!digits.empty() && (digits[0] == '-' || digits[0] == '+'))
            digits.remove_prefix(1);
        const std::from_chars_result r = std::from_chars(digits.data(), digits.data() + digits.size(), exponent);
        // from_chars leaves exponent alone on overflow, so it is set here; half the maximum leaves
        // room to add lead without overflowing.
        if (r.ec == std::errc::result_out_of_range)
            exponent = std::numeric_limits<long long>::max() / 2; // far beyond either end
        exponent = down ? -exponent : exponent;
    }
    const double huge = std::numeric_limits<double>::infinity();
    // The word is known to be out of range, so the sign of the sum is enough: "1e-400" gives 1 -
    // 400 = -399 and zero, "0.001e400" gives -2 + 400 = 398 and infinity.
    return lead + exponent > 0 ? (negative ? -huge : huge) : (negative ? -0.0 : 0.0);
}

} // namespace

// The carriage return is here because lines are split at the line feed alone, which leaves it at
// the end of a CR LF line.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f' || c == '\0'; }

std::string_view NextWord(std::string_view& rest)
{
    std::size_t a = 0;
    while (a < rest.size() && IsBlank(rest[a]))
        ++a;
    std::size_t b = a;
    while (b < rest.size() && !IsBlank(rest[b]))
        ++b;
    const std::string_view word = rest.substr(a, b - a);
    rest.remove_prefix(b);
    return word;
}

bool ReadDouble(std::string_view word, double& v)
{
    if (!word.empty() && word[0] == '+') {
        // With the plus gone, from_chars would take the "-5" left of "+-5", so a second sign is
        // refused here.
        word.remove_prefix(1);
        if (!word.empty() && word[0] == '-')
            return false;
    }
    const char* end = word.data() + word.size();
    const std::from_chars_result r = std::from_chars(word.data(), end, v, std::chars_format::general);
    if (r.ec == std::errc() && r.ptr == end)
        return true;
    if (r.ec == std::errc::result_out_of_range && r.ptr == end) {
        v = OutOfRange(word);
        return true;
    }
    // from_chars stops at the "#" of these forms, after "1.", so they are matched as text.
    // Infinities become NaN too, as it only matters that v is not finite.
    std::string_view rest = word.substr(!word.empty() && word[0] == '-' ? 1 : 0);
    for (const char* form : {"1.#QNAN", "1.#SNAN", "1.#IND", "1.#INF"})
        if (rest.substr(0, std::strlen(form)) == form
            && rest.find_first_not_of("0123456789", std::strlen(form)) == std::string_view::npos) {
            v = std::numeric_limits<double>::quiet_NaN();
            return true;
        }
    return false;
}

bool ReadInt(std::string_view word, int& v)
{
    if (!word.empty() && word[0] == '+') {
        word.remove_prefix(1);
        if (!word.empty() && word[0] == '-')
            return false;
    }
    // The longest int, "-2147483648", has 11 characters; a longer word is refused even if it only
    // has leading zeros.
    if (word.empty() || word.size() > 11)
        return false;
    const char* end = word.data() + word.size();
    const std::from_chars_result r = std::from_chars(word.data(), end, v);
    return r.ec == std::errc() && r.ptr == end;
}

} // namespace objreader
