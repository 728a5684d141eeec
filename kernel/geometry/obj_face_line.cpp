#include "kernel/geometry/obj_face_line.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

// One index token as written in the line: at most 11 characters.
const int kTokenMax = 11;

// Reads a collected token: an optional sign and decimal digits, nothing else.
// "1e3", "0x10", "1.5" or "abc" are no index, and a value beyond int is refused.
bool ReadIndex(const char* token, int& value)
{
    const char* digits = (*token == '+' || *token == '-') ? token + 1 : token;
    if (*digits == '\0')
        return false;
    for (const char* c = digits; *c; ++c)
        if (*c < '0' || *c > '9')
            return false;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(token, &end, 10);
    if (errno == ERANGE || v > INT_MAX || v < INT_MIN || *end != '\0')
        return false;
    value = int(v);
    return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(char c) { return c == '\0' || c == '\n' || c == '\r'; }

} // namespace

int GetFaceNumber(char* line, gomb::cvector<gomb::IntVec3>& faces)
{
    static gomb::cvector<int> kept;
    kept.clear();
    if (!line || line[0] == '\0')
        return 0;

    char token[kTokenMax + 1];
    int len = 0;
    bool inToken = false; // a blank opened a token and no "/" closed its group yet
    bool taken = false;   // at least one index was read

    auto take = [&]() -> bool {
        token[len] = '\0';
        int v = 0;
        if (!ReadIndex(token, v))
            return false;
        taken = true;
        for (int k : kept)
            if (k == v)
                return true;
        kept.push_back(v);
        return true;
    };

    for (const char* c = line + 1; !IsLineEnd(*c); ++c) {
        if (IsBlank(*c) || *c == '/') {
            if (inToken && len > 0 && !take()) {
                kept.clear();
                return 0;
            }
            len = 0;
            inToken = IsBlank(*c); // after "/" the rest of the group is skipped
            continue;
        }
        if (!inToken)
            continue;
        if (len == kTokenMax) { // longer than any index we accept
            kept.clear();
            return 0;
        }
        token[len++] = *c;
    }
    if (inToken && len > 0 && taken && !take()) {
        kept.clear();
        return 0;
    }

    const int k = int(kept.size());
    if (k <= 2) {
        kept.clear();
        return 0;
    }
    faces.resize(unsigned(k - 2));
    for (int i = 0; i + 2 < k; ++i)
        faces[i] = gomb::IntVec3(kept[0], kept[i + 1], kept[i + 2]);
    kept.clear();
    return k - 2;
}
