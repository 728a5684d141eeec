/*
 * Turns raw bytes into the blocks of a bzip2 stream in two stages. BlockGatherer applies the
 * initial run-length coding and collects a block together with its CRC and the set of byte values
 * in it; BlockEncoder then sorts the block, codes it move-to-front and writes it with Huffman
 * tables. Blocks need not end on a byte boundary, so the output vector travels with a count of the
 * bits used in its last byte, which each Encode takes up and updates. A stream is the header, the
 * encoded blocks in order, then the end record with the combined CRC.
 */
#include "services/bz_block_encoder.h"

#include <algorithm>
#include <cstring>
#include <divsufsort.h>
#include <new>

namespace bzenc {

namespace {

// Table for bzip2's CRC-32, which takes the highest bit first: each entry is the effect of one top
// byte after eight shifts. The reflected table used by zlib would give other values.
struct CrcTable {
    std::uint32_t t[256];
    CrcTable()
    {
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i << 24;
            for (int k = 0; k < 8; ++k)
                c = (c & 0x80000000u) ? (c << 1) ^ 0x04c11db7u : c << 1;
            t[i] = c;
        }
    }
};
const CrcTable kCrc;

inline std::uint32_t CrcByte(std::uint32_t crc, unsigned char b)
{
    return (crc << 8) ^ kCrc.t[(crc >> 24) ^ b];
}

// Bits appended most significant first to a byte vector.
class Bits {
public:
    // Continues a stream that stopped inside a byte: the last byte is taken back and its used high
    // bits become the pending ones. With bits 3 and a last byte of 0xA0 the accumulator starts at
    // binary 101. The vector must not be empty when bits is above 0.
    Bits(std::vector<unsigned char>& out, int bits) : m_out(out)
    {
        if (bits > 0) {
            m_acc = m_out.back() >> (8 - bits);
            m_n = bits;
            m_out.pop_back();
        }
    }
    // v holds n bits, n at most 32.
    void Put(std::uint32_t v, int n)
    {
        // v must have no bits set above its n low ones, since they would be ORed into bits already
        // pending. At most 7 + 32 bits matter at once; older ones stay above m_n and are dropped
        // by the cast to a byte.
        m_acc = (m_acc << n) | v;
        m_n += n;
        while (m_n >= 8) {
            m_n -= 8;
            m_out.push_back(static_cast<unsigned char>(m_acc >> m_n));
        }
    }
    // The bits of a byte not yet full stay in its high bits; the count is returned.
    int Close()
    {
        if (m_n > 0)
            m_out.push_back(static_cast<unsigned char>(m_acc << (8 - m_n)));
        return m_n;
    }

private:
    std::vector<unsigned char>& m_out;
    std::uint64_t m_acc = 0;
    int m_n = 0;
};

constexpr int kRunA = 0;
constexpr int kRunB = 1;
constexpr int kMaxGroups = 6;
constexpr int kMaxAlpha = 258;
constexpr int kGroupSize = 50;
constexpr int kIterations = 4;
constexpr int kMaxCodeLength = 17;

// Huffman code lengths of at most maxLength bits for the frequencies, as libbz2
// makes them: a heap of weights whose low byte holds the subtree's depth, so that
// of equal weights the shallower joins first; when a code comes out too long,
// the weights are halved and the tree made again.
void MakeCodeLengths(unsigned char* length, const std::int32_t* freq, int alphaSize, int maxLength)
{
    // The heap counts from 1; entry 0 with weight 0 is a sentinel that ends the climb in up
    // without a bounds check. Nodes 1 to alphaSize are the symbols, and joined nodes are numbered
    // after them.
    std::int32_t heap[kMaxAlpha + 2];
    std::int32_t weight[kMaxAlpha * 2];
    std::int32_t parent[kMaxAlpha * 2];
    // A symbol that never occurs still counts as 1, so every symbol gets a code in every table and
    // a later round may pick any table for any group.
    for (int i = 0; i < alphaSize; ++i)
        weight[i + 1] = (freq[i] == 0 ? 1 : freq[i]) << 8;
    for (;;) {
        int nodes = alphaSize;
        int size = 0;
        heap[0] = 0;
        weight[0] = 0;
        parent[0] = -2;
        auto up = [&](int z) {
            const std::int32_t t = heap[z];
            while (weight[t] < weight[heap[z >> 1]]) {
                heap[z] = heap[z >> 1];
                z >>= 1;
            }
            heap[z] = t;
        };
        auto down = [&](int z) {
            const std::int32_t t = heap[z];
            for (;;) {
                int y = z << 1;
                if (y > size)
                    break;
                if (y < size && weight[heap[y + 1]] < weight[heap[y]])
                    ++y;
                if (weight[t] < weight[heap[y]])
                    break;
                heap[z] = heap[y];
                z = y;
            }
            heap[z] = t;
        };
        for (int i = 1; i <= alphaSize; ++i) {
            parent[i] = -1;
            heap[++size] = i;
            up(size);
        }
        while (size > 1) {
            // Takes the two lightest nodes off the heap, restoring its order after each, and puts
            // their parent back.
            const int n1 = heap[1];
            heap[1] = heap[size--];
            down(1);
            const int n2 = heap[1];
            heap[1] = heap[size--];
            down(1);
            ++nodes;
            parent[n1] = parent[n2] = nodes;
            const std::int32_t d1 = weight[n1] & 0xff, d2 = weight[n2] & 0xff;
            // The frequencies add up in the high bits while the low byte becomes one more than the
            // deeper child's depth: 3 at depth 0 and 5 at depth 1 give 8 at depth 2.
            weight[nodes] = std::int32_t(((weight[n1] & 0xffffff00) + (weight[n2] & 0xffffff00)) | (1 + std::max(d1, d2)));
            parent[nodes] = -1;
            heap[++size] = nodes;
            up(size);
        }
        bool tooLong = false;
        for (int i = 1; i <= alphaSize; ++i) {
            // A symbol's code length is the number of steps up to the root, whose parent is -1.
            int j = 0;
            for (int k = i; parent[k] >= 0; k = parent[k])
                ++j;
            length[i - 1] = static_cast<unsigned char>(j);
            if (j > maxLength)
                tooLong = true;
        }
        if (!tooLong)
            return;
        // Halving flattens the differences between weights and so shortens the longest codes; the
        // added 1 keeps each weight above zero. A frequency of 9 becomes 5.
        for (int i = 1; i <= alphaSize; ++i)
            weight[i] = (1 + (weight[i] >> 8) / 2) << 8;
    }
}

} // namespace

// ---------------------------------------------------------------- gatherer

BlockGatherer::BlockGatherer(int level) : m_max(std::size_t(100000) * std::size_t(level) - 19)
{
    // The limit is tested before a byte is taken, so a run put just below it can add 5 bytes, and
    // the single byte then pending one more at the end. Level 9 has m_max 899981 and thus at most
    // 899986 coded bytes, still under 900000.
    m_coded.reserve(m_max + 8);
}

void BlockGatherer::PutRun()
{
    const unsigned char c = static_cast<unsigned char>(m_runByte);
    m_used[c] = true;
    // Runs of four or more are written as four bytes and a count of the rest: 7 equal bytes become
    // four and a 3, exactly 4 become four and a 0. The count is block data too, so it is marked as
    // used, but the CRC covers the original bytes only.
    const unsigned k = m_runLength < 4 ? m_runLength : 4;
    for (unsigned i = 0; i < m_runLength; ++i)
        m_crc = CrcByte(m_crc, c);
    m_coded.insert(m_coded.end(), k, c);
    if (m_runLength >= 4) {
        m_coded.push_back(static_cast<unsigned char>(m_runLength - 4));
        m_used[m_runLength - 4] = true;
    }
}

std::size_t BlockGatherer::Add(const unsigned char* p, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i) {
        // The block is full: the return value tells how many bytes were taken, and the caller
        // offers the rest again after Take.
        if (m_coded.size() >= m_max)
            return i;
        const unsigned c = p[i];
        if (c != m_runByte && m_runLength == 1) {
            // The common case: the byte before stood alone.
            const unsigned char b = static_cast<unsigned char>(m_runByte);
            m_crc = CrcByte(m_crc, b);
            m_used[b] = true;
            m_coded.push_back(b);
            m_runByte = c;
        } else if (c != m_runByte || m_runLength == 255) {
            // 256 stands for no pending run. A run is also cut at 255, which gives a count of 251,
            // and the same byte then starts a new run.
            if (m_runByte < 256)
                PutRun();
            m_runByte = c;
            m_runLength = 1;
        } else {
            ++m_runLength;
        }
    }
    return size;
}

void BlockGatherer::Take(bool last, std::vector<unsigned char>& coded, std::uint32_t& crc, bool used[256])
{
    // Unless this is the last block, the pending run stays behind and opens the next one. Neither
    // the CRC nor the used set has seen it yet, so both stay in step with the bytes handed out.
    if (last && m_runByte < 256) {
        PutRun();
        m_runByte = 256;
        m_runLength = 0;
    }
    crc = ~m_crc;
    std::memcpy(used, m_used, sizeof m_used);
    coded.clear();
    // The swap hands the caller's buffer, already grown to full size, to the gatherer for the next
    // block.
    coded.reserve(m_max + 8);
    coded.swap(m_coded);
    m_crc = 0xffffffffu;
    std::memset(m_used, 0, sizeof m_used);
}

// ---------------------------------------------------------------- encoder

void BlockEncoder::Encode(const std::vector<unsigned char>& coded, std::uint32_t crc, const bool used[256],
                          std::vector<unsigned char>& out, int& bits)
{
    const int n = int(coded.size());
    const unsigned char* block = coded.data();

    // The least rotation, by the Lyndon factorisation of the block taken twice.
    int start = 0;
    {
        int i = 0;
        while (i < n) {
            start = i;
            int j = i + 1, k = i;
            while (j < 2 * n) {
                const unsigned char a = block[k < n ? k : k - n], b = block[j < n ? j : j - n];
                if (a > b)
                    break;
                k = a < b ? i : k + 1;
                ++j;
            }
            while (i <= k)
                i += j - k;
        }
    }
    // Sorting suffixes is quicker to arrange than sorting rotations, and once the block starts at
    // its least rotation both give the same order, apart from rotations that are identical. For
    // "banana" start is 5 and the turned block is "abanan".
    m_turned.resize(std::size_t(n));
    std::memcpy(m_turned.data(), block + start, std::size_t(n - start));
    std::memcpy(m_turned.data() + (n - start), block, std::size_t(start));
    m_order.resize(std::size_t(n));
    if (divsufsort(m_turned.data(), m_order.data(), n) != 0)
        throw std::bad_alloc(); // it fails only when it cannot have its memory
    // The rotation of the block as it came begins at n - start of the turned one.
    const std::int32_t first = start == 0 ? 0 : n - start;

    // Move-to-front coding of the last column with runs of the front byte as
    // bijective base-2 numbers of RUNA and RUNB.
    unsigned char toSeq[256];
    int inUse = 0;
    // Used bytes are numbered densely in ascending order, as a decoder rebuilds them from the
    // bitmap. Every byte of the block must be marked in used, or its number here would be
    // undefined.
    for (int i = 0; i < 256; ++i)
        if (used[i])
            toSeq[i] = static_cast<unsigned char>(inUse++);
    const int alphaSize = inUse + 2;
    const int eob = inUse + 1;
    std::int32_t freq[kMaxAlpha] = {};
    // A run never takes more symbols than it has bytes, so n symbols and the end mark are enough.
    m_mtf.resize(std::size_t(n) + 1);
    std::uint16_t* mtf = m_mtf.data();
    int nMtf = 0;
    std::int32_t origin = 0;
    {
        unsigned char front[256];
        for (int i = 0; i < inUse; ++i)
            front[i] = static_cast<unsigned char>(i);
        std::int32_t zeros = 0;
        auto flushZeros = [&] {
            // Digits come out lowest first, with RUNA worth 1 and RUNB worth 2 times the place
            // value: 2 gives RUNB, 3 gives RUNA RUNA (1 + 2), 5 gives RUNA RUNB (1 + 4).
            --zeros;
            for (;;) {
                const int s = (zeros & 1) ? kRunB : kRunA;
                mtf[nMtf++] = std::uint16_t(s);
                ++freq[s];
                if (zeros < 2)
                    break;
                zeros = (zeros - 2) / 2;
            }
            zeros = 0;
        };
        const unsigned char* turned = m_turned.data();
        const std::int32_t* order = m_order.data();
        for (int r = 0; r < n; ++r) {
            const std::int32_t p = order[r];
            if (p == first)
                origin = r;
            // The last column holds the byte before each rotation's start, wrapping at position 0.
            // "banana" gives "nnbaaa" with origin 3.
            const unsigned char c = toSeq[turned[p == 0 ? n - 1 : p - 1]];
            if (front[0] == c) {
                ++zeros;
                continue;
            }
            if (zeros > 0)
                flushZeros();
            const int j = int(static_cast<const unsigned char*>(std::memchr(front, c, std::size_t(inUse))) - front);
            std::memmove(front + 1, front, std::size_t(j));
            front[0] = c;
            // Position 0 is expressed by the runs, so position j is sent as j + 1, clear of RUNA
            // (0) and RUNB (1).
            mtf[nMtf++] = std::uint16_t(j + 1);
            ++freq[j + 1];
        }
        if (zeros > 0)
            flushZeros();
        mtf[nMtf++] = std::uint16_t(eob);
        ++freq[eob];
    }

    // Tables: a first split of the symbols by frequency, then rounds of choosing
    // the cheapest table for every 50 symbols and making the tables anew of the
    // symbols they were chosen for.
    const int nGroups = nMtf < 200 ? 2 : nMtf < 600 ? 3 : nMtf < 1200 ? 4 : nMtf < 2400 ? 5 : 6;
    unsigned char length[kMaxGroups][kMaxAlpha];
    for (int t = 0; t < nGroups; ++t)
        std::memset(length[t], 15, kMaxAlpha);
    {
        int parts = nGroups;
        std::int32_t remaining = nMtf;
        int gs = 0;
        while (parts > 0) {
            // Each table gets a contiguous range of symbols holding about an equal share of what
            // is left. Length 0 inside the range and 15 outside only steer the first choice of
            // tables; they are not real code lengths.
            const std::int32_t target = remaining / parts;
            int ge = gs - 1;
            std::int32_t have = 0;
            while (have < target && ge < alphaSize - 1)
                have += freq[++ge];
            // Every second table between the first and the last gives its final symbol back to the
            // next one, which evens out ranges that overshoot their target.
            if (ge > gs && parts != nGroups && parts != 1 && ((nGroups - parts) % 2 == 1))
                have -= freq[ge--];
            for (int v = 0; v < alphaSize; ++v)
                length[parts - 1][v] = (v >= gs && v <= ge) ? 0 : 15;
            --parts;
            gs = ge + 1;
            remaining -= have;
        }
    }
    const int nSelectors = (nMtf + kGroupSize - 1) / kGroupSize;
    std::vector<unsigned char> selector(static_cast<std::size_t>(nSelectors));
    std::int32_t rfreq[kMaxGroups][kMaxAlpha];
    for (int iter = 0; iter < kIterations; ++iter) {
        std::memset(rfreq, 0, sizeof rfreq);
        // The cost of a symbol under every table, four tables to a word.
        std::uint64_t cost[kMaxAlpha][2] = {};
        // Each table has a 16-bit lane, so one addition adds up to four costs. A group costs at
        // most 50 * 17 = 850, far from carrying into the next lane.
        for (int v = 0; v < alphaSize; ++v)
            for (int t = 0; t < nGroups; ++t)
                cost[v][t / 4] |= std::uint64_t(length[t][v]) << (16 * (t % 4));
        for (int s = 0; s < nSelectors; ++s) {
            const int gs = s * kGroupSize;
            const int ge = std::min(gs + kGroupSize, nMtf);
            std::uint64_t c0 = 0, c1 = 0;
            for (int i = gs; i < ge; ++i) {
                c0 += cost[mtf[i]][0];
                c1 += cost[mtf[i]][1];
            }
            int best = 0;
            unsigned bestCost = 0xffffffffu;
            for (int t = 0; t < nGroups; ++t) {
                const unsigned c = unsigned(((t < 4 ? c0 : c1) >> (16 * (t % 4))) & 0xffff);
                if (c < bestCost) {
                    bestCost = c;
                    best = t;
                }
            }
            selector[std::size_t(s)] = static_cast<unsigned char>(best);
            for (int i = gs; i < ge; ++i)
                ++rfreq[best][mtf[i]];
        }
        // The tables are remade after the choice, so the last round leaves selectors and code
        // lengths that belong together.
        for (int t = 0; t < nGroups; ++t)
            MakeCodeLengths(length[t], rfreq[t], alphaSize, kMaxCodeLength);
    }

    // Canonical codes of each table.
    std::uint32_t code[kMaxGroups][kMaxAlpha];
    for (int t = 0; t < nGroups; ++t) {
        int minLen = 32, maxLen = 0;
        for (int v = 0; v < alphaSize; ++v) {
            minLen = std::min<int>(minLen, length[t][v]);
            maxLen = std::max<int>(maxLen, length[t][v]);
        }
        // Codes count upwards within a length, in symbol order, and gain a zero bit on moving to
        // the next length: lengths 1, 2, 2 give 0, 10, 11. A decoder can rebuild them from the
        // lengths alone.
        std::uint32_t next = 0;
        for (int l = minLen; l <= maxLen; ++l) {
            for (int v = 0; v < alphaSize; ++v)
                if (length[t][v] == l)
                    code[t][v] = next++;
            next <<= 1;
        }
    }

    Bits w(out, bits);
    // The block magic is split because Put takes at most 32 bits.
    w.Put(0x314159, 24);
    w.Put(0x265359, 24);
    w.Put(crc, 32);
    w.Put(0, 1); // not randomised
    w.Put(std::uint32_t(origin), 24);
    // Which bytes the block uses: a bit for each range of 16, then 16 bits for
    // each range in use.
    std::uint32_t ranges = 0;
    // The first range and the first byte of a range take the highest bit: 'a' (0x61) sets bit 9 of
    // ranges and bit 14 of its range's map.
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 16; ++j)
            if (used[i * 16 + j])
                ranges |= 1u << (15 - i);
    w.Put(ranges, 16);
    for (int i = 0; i < 16; ++i) {
        if (!(ranges & (1u << (15 - i))))
            continue;
        std::uint32_t m = 0;
        for (int j = 0; j < 16; ++j)
            if (used[i * 16 + j])
                m |= 1u << (15 - j);
        w.Put(m, 16);
    }
    w.Put(std::uint32_t(nGroups), 3);
    // Fifteen bits are enough: 899987 symbols, the most a level 9 block can give, need 18000
    // selectors.
    w.Put(std::uint32_t(nSelectors), 15);
    {
        unsigned char front[kMaxGroups];
        for (int t = 0; t < nGroups; ++t)
            front[t] = static_cast<unsigned char>(t);
        for (int s = 0; s < nSelectors; ++s) {
            const unsigned char v = selector[std::size_t(s)];
            int j = 0;
            unsigned char moved = front[0];
            // Selectors are move-to-front coded as well; the walk shifts each table passed by one
            // place while looking for v. Position 2 is written as 110.
            while (moved != v) {
                ++j;
                std::swap(moved, front[j]);
            }
            front[0] = moved;
            // j ones and a zero.
            w.Put(((1u << j) - 1) << 1, j + 1);
        }
    }
    for (int t = 0; t < nGroups; ++t) {
        // Lengths are sent as differences from the symbol before: 10 raises the length by one, 11
        // lowers it, 0 accepts it. Going from 5 to 7 is written 10 10 0.
        int cur = length[t][0];
        w.Put(std::uint32_t(cur), 5);
        for (int v = 0; v < alphaSize; ++v) {
            while (cur < length[t][v]) {
                w.Put(2, 2);
                ++cur;
            }
            while (cur > length[t][v]) {
                w.Put(3, 2);
                --cur;
            }
            w.Put(0, 1);
        }
    }
    for (int s = 0; s < nSelectors; ++s) {
        const int t = selector[std::size_t(s)];
        const int gs = s * kGroupSize;
        const int ge = std::min(gs + kGroupSize, nMtf);
        for (int i = gs; i < ge; ++i)
            w.Put(code[t][mtf[i]], length[t][mtf[i]]);
    }
    // The next block or the end record must be given this count with the same vector, since it
    // continues in the unfilled byte.
    bits = w.Close();
}

void PutStreamHeader(std::vector<unsigned char>& out, int level)
{
    // Whole bytes are appended, so the output has to end on a byte boundary here, and level must
    // be a single digit.
    out.insert(out.end(), {'B', 'Z', 'h', static_cast<unsigned char>('0' + level)});
}

void PutStreamEnd(std::vector<unsigned char>& out, int& bits, std::uint32_t combinedCrc)
{
    Bits w(out, bits);
    w.Put(0x177245, 24);
    w.Put(0x385090, 24);
    w.Put(combinedCrc, 32);
    // Closing fills the last byte with zero bits, so the stream ends on a whole byte and bits goes
    // back to 0.
    w.Close();
    bits = 0;
}

} // namespace bzenc
