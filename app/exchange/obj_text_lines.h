#pragma once
// The lines of an OBJ text, from a file read in blocks or from bytes in memory,
// and the UTF-16 forms of such text (with or without a byte-order mark) turned
// into UTF-8 on the way, so that the reader sees one kind of line.
#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace objreader {

// Windows editors save "Unicode" text as UTF-16 behind a byte-order mark;
// other programs (.NET's writers without a preamble, some converters) leave the
// mark out. The byte order (1 little-endian, -1 big-endian, 0 not UTF-16) and
// the length of the mark to skip.
struct Utf16Form {
    int order = 0;
    std::size_t mark = 0;
};

// Without a mark, text is taken for UTF-16 when it starts with two characters
// of plain ASCII, each beside a zero byte (a keyword, or "#" and a blank): no
// line of 8-bit text starts so, as a zero byte there is only ever padding.
constexpr std::size_t kUtf16Probe = 4;

Utf16Form Utf16Of(const char* data, std::size_t size);

// UTF-16 text (after its mark) turned into UTF-8 piece by piece: a unit or a
// surrogate pair cut between two pieces waits for the next. A lone surrogate
// becomes U+FFFD and an odd last byte is dropped.
class Utf16Decoder {
public:
    explicit Utf16Decoder(bool little) : m_little(little) {}

    // Appends the UTF-8 of data[0..size) to out; end: no piece follows.
    void Decode(const char* data, std::size_t size, bool end, std::string& out);

private:
    unsigned Unit(const std::string& in, std::size_t at) const;

    bool m_little;
    std::string m_pending;
};

// The lines of a file, read in blocks, or of bytes in memory, each without its
// line end. A line that spans two blocks is put together in a string of its own.
// A line longer than kObjLineMax is cut there (the rest is read past, never
// kept): bytes of another kind may hold no line end at all.
class Lines {
public:
    // A file in UTF-16 (its mark already read) is read as its UTF-8 form.
    explicit Lines(std::FILE* file, int utf16 = 0);
    Lines(const char* data, std::size_t size) : m_data(data), m_size(size) {}

    bool Next(std::string_view& line);

    // Whether the last line was cut at kObjLineMax.
    bool Cut() const { return m_cut; }

private:
    // The next block of the file's text into m_block; 0 at its end.
    // Each block read counts its bytes towards the import's progress.
    std::size_t Fill();

    std::FILE* m_file = nullptr;
    std::vector<char> m_block;
    std::string m_joined;
    std::optional<Utf16Decoder> m_utf16;
    std::string m_decoded;
    const char* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_pos = 0;
    bool m_cut = false;
};

} // namespace objreader
