// The lines the OBJ reader sees of a UTF-16 file are the file's text in UTF-8:
// names of groups, objects and materials in Chinese come through whole, in
// either byte order, with or without a byte-order mark, read from a file in
// blocks or decoded from memory in pieces of any size. The names below hold
// characters whose UTF-16 units carry the bytes of a line end, a CR, a
// backslash and a "#": a decoder that lets a unit's bytes through would end,
// continue or comment out the line.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/exchange/obj_text_lines.h"
#include "tests/app/exchange/utf16_text.h"
#include "tests/support/test_support.h"

namespace {

using Texts = std::vector<std::string>;

Texts SplitLines(const std::string& text)
{
    Texts lines;
    std::size_t at = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', at)) {
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    if (at < text.size())
        lines.push_back(text.substr(at));
    return lines;
}

// The lines of a file as the reader opens it: its form probed, its mark
// skipped, its text read in blocks.
Texts FileLines(const std::string& path)
{
    Texts lines;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return lines;
    char start[objreader::kUtf16Probe];
    const objreader::Utf16Form form = objreader::Utf16Of(start, std::fread(start, 1, sizeof start, file));
    if (std::fseek(file, long(form.mark), SEEK_SET) == 0) {
        objreader::Lines source(file, form.order);
        for (std::string_view line; source.Next(line);)
            lines.emplace_back(line);
    }
    std::fclose(file);
    return lines;
}

// The lines of bytes in memory, their UTF-16 decoded in pieces of the given
// size (0: all at once).
Texts MemoryLines(const std::string& bytes, std::size_t piece)
{
    const objreader::Utf16Form form = objreader::Utf16Of(bytes.data(), bytes.size());
    if (form.order == 0)
        return {};
    objreader::Utf16Decoder decoder(form.order > 0);
    std::string text;
    const std::size_t step = piece == 0 ? bytes.size() : piece;
    for (std::size_t at = form.mark; at < bytes.size(); at += step) {
        const std::size_t n = std::min(step, bytes.size() - at);
        decoder.Decode(bytes.data() + at, n, at + n >= bytes.size(), text);
    }
    Texts lines;
    objreader::Lines source(text.data(), text.size());
    for (std::string_view line; source.Next(line);)
        lines.emplace_back(line);
    return lines;
}

} // namespace

TEST(ObjTextLines, Utf16NamesComeThroughWholeInEveryForm)
{
    // 上 U+4E0A, 不 U+4E0D, 乜 U+4E5C and ㄣ U+3123 carry 0x0A, 0x0D, 0x5C and
    // 0x23 in one of their bytes; 🧸 is a surrogate pair.
    const std::string names = "# 玩具 熊\n"
                              "mtllib 玩具 熊.mtl\n"
                              "o 身体\n"
                              "g 身体 左臂\n"
                              "usemtl 金色_上\n"
                              "g 不\n"
                              "usemtl 乜\n"
                              "g ㄣ 🧸\r\n"
                              "v 1 2 3\n"
                              "f 1 1 1\n";
    // 16383 units before the bear: its pair falls astride the reader's first
    // block of 32768 bytes after the mark (and of the bare form from the start).
    const std::string astride = "g " + std::string(16380, '-') + "\n🧸 熊\n" + names;
    struct Case {
        const char* name;
        std::string text;
        bool little, mark;
    } cases[] = {
        {"little-endian behind its mark", names, true, true},
        {"big-endian behind its mark", names, false, true},
        {"little-endian without a mark", names, true, false},
        {"big-endian without a mark", names, false, false},
        {"a pair astride two blocks, little-endian", astride, true, true},
        {"a pair astride two blocks, big-endian without a mark", astride, false, false},
    };
    testsupport::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = objtest::Utf16(c.text, c.little).substr(c.mark ? 0 : 2);
        const Texts want = SplitLines(c.text);
        const std::string path = dir.file("names.obj");
        ASSERT_TRUE(testsupport::WriteFile(path, bytes));
        EXPECT_EQ(FileLines(path), want);
        for (std::size_t piece : {std::size_t(0), std::size_t(1), std::size_t(3), std::size_t(5)})
            EXPECT_EQ(MemoryLines(bytes, piece), want) << "pieces of " << piece;
    }
}
