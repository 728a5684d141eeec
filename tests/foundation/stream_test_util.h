#pragma once
// A stream whose sink and source the test controls: it records every call of the
// sink, serves its input from a string, and can be told to fail either way.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/stream.h"
#include "foundation/stream_mem.h"

namespace streamtest {

class ProbeStream : public gomb::CStreamIO {
public:
    explicit ProbeStream(bool ascii = false, bool buffered = false) : CStreamIO(ascii, buffered) {}

    // Every block handed to the sink, in order.
    std::vector<std::string> blocks;
    // What the source delivers, from inPos on.
    std::string input;
    std::size_t inPos = 0;
    int refills = 0;
    // The size of each request to the source and where it was to go.
    std::vector<unsigned> asked;
    std::vector<const unsigned char*> targets;
    bool failWrites = false;
    bool failReads = false;

    std::string written() const
    {
        std::string all;
        for (const auto& b : blocks)
            all += b;
        return all;
    }

protected:
    bool write_buffer(const unsigned char* p, unsigned n) override
    {
        if (failWrites)
            return false;
        blocks.emplace_back(reinterpret_cast<const char*>(p), n);
        return true;
    }

    unsigned char* read_to_buffer(unsigned char* p, unsigned n) override
    {
        ++refills;
        asked.push_back(n);
        targets.push_back(p);
        if (failReads)
            return nullptr;
        std::size_t k = std::min<std::size_t>(n, input.size() - inPos);
        std::memcpy(p, input.data() + inPos, k);
        inPos += k;
        return p + k;
    }
};

inline std::string Bytes(std::initializer_list<unsigned> b)
{
    std::string s;
    for (unsigned v : b)
        s.push_back(char(v));
    return s;
}

// A memory stream holding bytes, ready to read.
inline void Fill(gomb::CStreamMem& mem, const std::string& bytes)
{
    if (!bytes.empty())
        mem.write(bytes.data(), unsigned(bytes.size()));
    mem.flush();
}

// What a memory stream holds, its writes flushed.
inline std::string Bytes(gomb::CStreamMem& mem)
{
    mem.flush();
    const gomb::cvector<unsigned char>& b = mem.get_buffer();
    return std::string(reinterpret_cast<const char*>(b.begin()), b.size());
}

} // namespace streamtest
