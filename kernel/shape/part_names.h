#pragma once
// A part's name as its record keeps it: at most kMaxNameKept bytes. A longer
// stored name is read whole (so that the stream stays in step) and cut without
// splitting a UTF-8 character.
#include <string>

namespace gomb {

namespace toyrec {

// A part name keeps at most this many bytes.
constexpr int kMaxNameKept = 255;

// Drops the last character of s when its UTF-8 sequence is incomplete (s was cut).
void DropPartialCharacter(std::string& s);

} // namespace toyrec

} // namespace gomb
