/*
 * Reads single values from a block's stream: numbers go through the record readers, while binary
 * flags and tags take their bytes through ReadRaw.
 */
#include "kernel/mesh/block_values.h"

#include <cstring>

#include "foundation/record_io.h"
#include "foundation/stream.h"

namespace gomb {
namespace block {

namespace {

void DropSeparator(CStreamI& in)
{
    if (!in.ascii()) {
        unsigned char c;
        in.take(&c, 1);
    }
}

} // namespace

bool ReadInt(CStreamI& in, int& v)
{
    int32_t x = 0;
    if (!record::ReadI32(in, x, true))
        return false;
    v = x;
    return true;
}

bool ReadDouble(CStreamI& in, double& v)
{
    return record::ReadDouble(in, v, true);
}

bool ReadFloat(CStreamI& in, float& v)
{
    return record::ReadFloat(in, v, true);
}

bool ReadBool(CStreamI& in, bool& v)
{
    if (in.ascii()) {
        int x = 0;
        if (!ReadInt(in, x))
            return false;
        v = x != 0;
        return true;
    }
    unsigned char b = 0;
    if (!ReadRaw(in, &b, 1))
        return false;
    v = b != 0;
    // The result of this take is ignored, so a flag whose separator is cut off by the end of the
    // data still counts as read.
    DropSeparator(in);
    return true;
}

void DropTagBlank(CStreamI& in)
{
    DropSeparator(in);
}

bool ReadRaw(CStreamI& in, void* p, unsigned n)
{
    return n == 0 || in.take(p, n) == int(n);
}

bool ReadTag(CStreamI& in, char (&tag)[7])
{
    // Clears all seven bytes: ReadRaw fills six, and the last must stay zero to end the string.
    std::memset(tag, 0, sizeof tag);
    return ReadRaw(in, tag, 6);
}

} // namespace block
} // namespace gomb
