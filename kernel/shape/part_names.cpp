#include "kernel/shape/part_names.h"

namespace gomb {

namespace toyrec {

void DropPartialCharacter(std::string& s)
{
    // Step back over the continuation bytes to the lead byte of the last character;
    // drop that character when it lacks bytes.
    size_t lead = s.size();
    while (lead > 0 && (static_cast<unsigned char>(s[lead - 1]) & 0xC0) == 0x80)
        --lead;
    if (lead == 0)
        return; // no lead byte at all: not UTF-8, keep the bytes
    const unsigned char c = static_cast<unsigned char>(s[lead - 1]);
    const size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    if (s.size() - (lead - 1) < need)
        s.resize(lead - 1);
}

} // namespace toyrec

} // namespace gomb
