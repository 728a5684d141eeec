/*
 * Finds the byte order of a text from its first bytes and hands the text out line by line. Bytes
 * in memory are cut where they lie. A file passes through Fill, block by block and decoded first
 * when it is UTF-16, and Next joins a line that crosses blocks. A line handed out from a file
 * points into buffers the next call reuses, so it must be used or copied before then.
 */
#include "app/exchange/obj_text_lines.h"

#include <algorithm>
#include <cstring>

#include "app/exchange/obj_limits.h"
#include "foundation/utf8.h"
#include "platform/progress.h"

namespace objreader {

Utf16Form Utf16Of(const char* data, std::size_t size)
{
    auto byte = [data](std::size_t i) { return static_cast<unsigned char>(data[i]); };
    if (size >= 2 && byte(0) == 0xFF && byte(1) == 0xFE)
        return {1, 2};
    if (size >= 2 && byte(0) == 0xFE && byte(1) == 0xFF)
        return {-1, 2};
    if (size < kUtf16Probe)
        return {};
    // Each pair of bytes must fit for an order to stay possible: "v " is 76 00 20 00 in
    // little-endian and 00 76 00 20 in big-endian. A pair cannot fit both, so at most one flag is
    // left.
    bool little = true, big = true;
    for (std::size_t i = 0; i < kUtf16Probe; i += 2) {
        const bool loText = byte(i) != 0 && byte(i) < 0x80, hiText = byte(i + 1) != 0 && byte(i + 1) < 0x80;
        little = little && loText && byte(i + 1) == 0;
        big = big && hiText && byte(i) == 0;
    }
    return {little ? 1 : big ? -1 : 0, 0};
}

void Utf16Decoder::Decode(const char* data, std::size_t size, bool end, std::string& out)
{
    m_pending.append(data, size);
    const std::string& in = m_pending;
    std::size_t at = 0;
    for (; at + 1 < in.size(); at += 2) {
        unsigned c = Unit(in, at);
        if (c >= 0xD800 && c < 0xDC00) {
            // The break leaves the high half in m_pending, as at has not moved past it. With end
            // set nothing more can come, and it becomes the replacement character instead.
            if (at + 3 >= in.size() && !end)
                break; // its low half may come with the next piece
            if (at + 3 < in.size() && Unit(in, at + 2) >= 0xDC00 && Unit(in, at + 2) < 0xE000) {
                // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
                c = 0x10000 + ((c - 0xD800) << 10) + (Unit(in, at + 2) - 0xDC00);
                at += 2;
            } else {
                c = gomb::utf8::kReplacement;
            }
        } else if (c >= 0xDC00 && c < 0xE000) {
            c = gomb::utf8::kReplacement;
        }
        gomb::utf8::Append(out, c);
    }
    m_pending.erase(0, end ? in.size() : at);
}

unsigned Utf16Decoder::Unit(const std::string& in, std::size_t at) const
{
    const unsigned lo = static_cast<unsigned char>(in[at + (m_little ? 0 : 1)]);
    const unsigned hi = static_cast<unsigned char>(in[at + (m_little ? 1 : 0)]);
    return hi << 8 | lo;
}

Lines::Lines(std::FILE* file, int utf16) : m_file(file), m_block(1 << 16)
{
    if (utf16 != 0)
        m_utf16.emplace(utf16 > 0);
}

bool Lines::Next(std::string_view& line)
{
    m_cut = false;
    if (!m_file) {
        if (m_pos >= m_size)
            return false;
        const char* start = m_data + m_pos;
        const void* end = std::memchr(start, '\n', m_size - m_pos);
        const std::size_t len = end ? std::size_t(static_cast<const char*>(end) - start) : m_size - m_pos;
        // For a last line without a line end this passes m_size by one, which the test at the top
        // allows for.
        m_pos += len + 1;
        m_cut = len > kObjLineMax;
        line = std::string_view(start, std::min(len, kObjLineMax));
        return true;
    }
    m_joined.clear();
    bool any = false;
    for (;;) {
        if (m_pos >= m_size) {
            m_size = Fill();
            m_pos = 0;
            if (m_size == 0) {
                // The end of the file also ends a last line without a line end; any tells it from
                // having read nothing.
                line = m_joined;
                return any;
            }
        }
        any = true;
        const char* start = m_block.data() + m_pos;
        const void* end = std::memchr(start, '\n', m_size - m_pos);
        const std::size_t len = end ? std::size_t(static_cast<const char*>(end) - start) : m_size - m_pos;
        m_pos += end ? len + 1 : len;
        // A line lying whole in the block is handed out without a copy. Once part of it is in
        // m_joined, the rest must follow there, even if only the line end is left.
        if (!end || !m_joined.empty()) {
            // Cannot wrap below zero, since no append takes m_joined past kObjLineMax.
            const std::size_t room = kObjLineMax - m_joined.size();
            m_cut = m_cut || len > room;
            m_joined.append(start, std::min(len, room));
            if (!end)
                continue;
            line = m_joined;
        } else {
            line = std::string_view(start, len);
        }
        return true;
    }
}

std::size_t Lines::Fill()
{
    if (!m_utf16) {
        const std::size_t got = std::fread(m_block.data(), 1, m_block.size(), m_file);
        platform::ProgressUnits(double(got));
        return got;
    }
    // UTF-8 takes at most one and a half times the bytes of its UTF-16.
    char raw[1 << 15];
    m_block.clear();
    m_decoded.clear();
    // A read may decode to nothing, as when it brings a single byte, and an empty block would look
    // like the end to Next. The read that gets nothing passes end, which flushes a waiting high
    // half.
    while (m_decoded.empty()) {
        const std::size_t got = std::fread(raw, 1, sizeof raw, m_file);
        platform::ProgressUnits(double(got));
        m_utf16->Decode(raw, got, got == 0, m_decoded);
        if (got == 0)
            break;
    }
    m_block.assign(m_decoded.begin(), m_decoded.end());
    return m_block.size();
}

} // namespace objreader
