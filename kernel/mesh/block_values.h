#pragma once
// Checked reading of the tagged values of a mesh block and a paint-atlas chunk.
// Each reader is false when the data ends before the value is whole, an ascii
// token is not a number, or a double or float is not finite; in binary mode it then drops the one separator byte the
// writer put after the value. Tags and raw bytes are read raw in both modes.
#include <cstdint>

namespace gomb {

class CStreamI;

namespace block {

bool ReadInt(CStreamI& in, int& v);
bool ReadDouble(CStreamI& in, double& v);
bool ReadFloat(CStreamI& in, float& v);
bool ReadBool(CStreamI& in, bool& v);
// The blank after a six-letter tag: one byte in binary mode, nothing in ascii
// mode (the tokeniser skips it).
void DropTagBlank(CStreamI& in);
// Exactly n raw bytes; false when fewer remain.
bool ReadRaw(CStreamI& in, void* p, unsigned n);
// The next six raw bytes as a zero-terminated tag; false when fewer remain.
bool ReadTag(CStreamI& in, char (&tag)[7]);

} // namespace block
} // namespace gomb
