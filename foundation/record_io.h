#pragma once
// Checked reading of the values of a record.
//
// A record states its own counts, and the bytes that follow may be fewer than the
// counts promise (a damaged or hostile file). These readers report whether a
// value arrived whole, so that a record reader can stop at the end of the data
// instead of allocating for counts it cannot fill: lists are grown value by value
// as their values arrive, never sized from a stored count up front.
//
// Binary values are little-endian (4-byte integers, 8-byte doubles). Ascii values
// are one token each, read in the "C" locale. With `separated`, the one separator
// byte that follows each value of a binary record is read and dropped; ascii
// tokens need no such step, as the tokeniser skips separators.
#include <cstdint>

namespace gomb {

class CStreamI;

namespace record {

// False when the data ends before the value is whole or, in ascii, when the next
// token is missing or is not a number. A double that is not finite (NaN or
// infinite) is no value any record holds: false as well.
bool ReadU32(CStreamI& s, uint32_t& v, bool separated = false);
bool ReadI32(CStreamI& s, int32_t& v, bool separated = false);
bool ReadDouble(CStreamI& s, double& v, bool separated = false);
// A 4-byte float; not finite is no value either.
bool ReadFloat(CStreamI& s, float& v, bool separated = false);
// Skips n raw bytes (binary tags); false when fewer remain.
bool Skip(CStreamI& s, unsigned n);

} // namespace record
} // namespace gomb
