#include "app/exchange/obj_mesh_reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "kernel/geometry/polygon_ear_clip.h"
#include "kernel/mesh/mesh_base.h"
#include "platform/progress.h"

namespace objreader {

namespace {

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

Utf16Form Utf16Of(const char* data, std::size_t size)
{
    auto byte = [data](std::size_t i) { return static_cast<unsigned char>(data[i]); };
    if (size >= 2 && byte(0) == 0xFF && byte(1) == 0xFE)
        return {1, 2};
    if (size >= 2 && byte(0) == 0xFE && byte(1) == 0xFF)
        return {-1, 2};
    if (size < kUtf16Probe)
        return {};
    bool little = true, big = true;
    for (std::size_t i = 0; i < kUtf16Probe; i += 2) {
        const bool loText = byte(i) != 0 && byte(i) < 0x80, hiText = byte(i + 1) != 0 && byte(i + 1) < 0x80;
        little = little && loText && byte(i + 1) == 0;
        big = big && hiText && byte(i) == 0;
    }
    return {little ? 1 : big ? -1 : 0, 0};
}

// UTF-16 text (after its mark) turned into UTF-8 piece by piece: a unit or a
// surrogate pair cut between two pieces waits for the next. A lone surrogate
// becomes U+FFFD and an odd last byte is dropped.
class Utf16Decoder {
public:
    explicit Utf16Decoder(bool little) : m_little(little) {}

    // Appends the UTF-8 of data[0..size) to out; end: no piece follows.
    void Decode(const char* data, std::size_t size, bool end, std::string& out)
    {
        m_pending.append(data, size);
        const std::string& in = m_pending;
        std::size_t at = 0;
        for (; at + 1 < in.size(); at += 2) {
            unsigned c = Unit(in, at);
            if (c >= 0xD800 && c < 0xDC00) {
                if (at + 3 >= in.size() && !end)
                    break; // its low half may come with the next piece
                if (at + 3 < in.size() && Unit(in, at + 2) >= 0xDC00 && Unit(in, at + 2) < 0xE000) {
                    c = 0x10000 + ((c - 0xD800) << 10) + (Unit(in, at + 2) - 0xDC00);
                    at += 2;
                } else {
                    c = 0xFFFD;
                }
            } else if (c >= 0xDC00 && c < 0xE000) {
                c = 0xFFFD;
            }
            Put(c, out);
        }
        m_pending.erase(0, end ? in.size() : at);
    }

private:
    unsigned Unit(const std::string& in, std::size_t at) const
    {
        const unsigned lo = static_cast<unsigned char>(in[at + (m_little ? 0 : 1)]);
        const unsigned hi = static_cast<unsigned char>(in[at + (m_little ? 1 : 0)]);
        return hi << 8 | lo;
    }

    static void Put(unsigned c, std::string& out)
    {
        if (c < 0x80) {
            out.push_back(char(c));
        } else if (c < 0x800) {
            out.push_back(char(0xC0 | c >> 6));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(char(0xE0 | c >> 12));
            out.push_back(char(0x80 | (c >> 6 & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else {
            out.push_back(char(0xF0 | c >> 18));
            out.push_back(char(0x80 | (c >> 12 & 0x3F)));
            out.push_back(char(0x80 | (c >> 6 & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }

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
    explicit Lines(std::FILE* file, int utf16 = 0) : m_file(file), m_block(1 << 16)
    {
        if (utf16 != 0)
            m_utf16.emplace(utf16 > 0);
    }
    Lines(const char* data, std::size_t size) : m_data(data), m_size(size) {}

    bool Next(std::string_view& line)
    {
        m_cut = false;
        if (!m_file) {
            if (m_pos >= m_size)
                return false;
            const char* start = m_data + m_pos;
            const void* end = std::memchr(start, '\n', m_size - m_pos);
            const std::size_t len = end ? std::size_t(static_cast<const char*>(end) - start) : m_size - m_pos;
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
                    line = m_joined;
                    return any;
                }
            }
            any = true;
            const char* start = m_block.data() + m_pos;
            const void* end = std::memchr(start, '\n', m_size - m_pos);
            const std::size_t len = end ? std::size_t(static_cast<const char*>(end) - start) : m_size - m_pos;
            m_pos += end ? len + 1 : len;
            if (!end || !m_joined.empty()) {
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

    // Whether the last line was cut at kObjLineMax.
    bool Cut() const { return m_cut; }

private:
    // The next block of the file's text into m_block; 0 at its end.
    // Each block read counts its bytes towards the import's progress.
    std::size_t Fill()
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

// Zero bytes count as blanks: a file that a crash or a copy cut short may hold
// runs of them where text was, between lines or after a number.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f' || c == '\0'; }

// The next blank-separated word of rest, taken off its front; empty at the end.
std::string_view NextWord(std::string_view& rest)
{
    std::size_t a = 0;
    while (a < rest.size() && IsBlank(rest[a]))
        ++a;
    std::size_t b = a;
    while (b < rest.size() && !IsBlank(rest[b]))
        ++b;
    const std::string_view word = rest.substr(a, b - a);
    rest.remove_prefix(b);
    return word;
}

// A number from_chars found beyond the doubles: zero of its sign when it is too
// small for them ("1e-400", as a program may print a float's leftover after a
// subtraction), infinite when too large.
double OutOfRange(std::string_view word)
{
    const bool negative = word[0] == '-';
    const std::size_t e = word.find_first_of("eE");
    // The digits before the exponent: how far the first non-zero one lies from
    // the point.
    long long lead = 0;
    bool seenPoint = false, seenDigit = false;
    for (std::size_t i = 0; i < std::min(e, word.size()); ++i) {
        const char c = word[i];
        if (c == '.')
            seenPoint = true;
        else if (c >= '0' && c <= '9') {
            if (!seenDigit && c == '0') {
                if (seenPoint)
                    --lead;
                continue;
            }
            seenDigit = true;
            if (!seenPoint)
                ++lead;
        }
    }
    long long exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view digits = word.substr(e + 1);
        const bool down = !digits.empty() && digits[0] == '-';
        if (!digits.empty() && (digits[0] == '-' || digits[0] == '+'))
            digits.remove_prefix(1);
        const std::from_chars_result r = std::from_chars(digits.data(), digits.data() + digits.size(), exponent);
        if (r.ec == std::errc::result_out_of_range)
            exponent = std::numeric_limits<long long>::max() / 2; // far beyond either end
        exponent = down ? -exponent : exponent;
    }
    const double huge = std::numeric_limits<double>::infinity();
    return lead + exponent > 0 ? (negative ? -huge : huge) : (negative ? -0.0 : 0.0);
}

// A decimal number filling the whole word (from_chars ignores the process's
// locale and takes no plus sign of its own); v is not finite for "nan", "inf",
// a number beyond the doubles, and the forms Windows programs print for such
// values ("1.#QNAN", "-1.#IND", "1.#INF" with trailing digits).
bool ReadDouble(std::string_view word, double& v)
{
    if (!word.empty() && word[0] == '+') {
        word.remove_prefix(1);
        if (!word.empty() && word[0] == '-')
            return false;
    }
    const char* end = word.data() + word.size();
    const std::from_chars_result r = std::from_chars(word.data(), end, v, std::chars_format::general);
    if (r.ec == std::errc() && r.ptr == end)
        return true;
    if (r.ec == std::errc::result_out_of_range && r.ptr == end) {
        v = OutOfRange(word);
        return true;
    }
    std::string_view rest = word.substr(!word.empty() && word[0] == '-' ? 1 : 0);
    for (const char* form : {"1.#QNAN", "1.#SNAN", "1.#IND", "1.#INF"})
        if (rest.substr(0, std::strlen(form)) == form
            && rest.find_first_not_of("0123456789", std::strlen(form)) == std::string_view::npos) {
            v = std::numeric_limits<double>::quiet_NaN();
            return true;
        }
    return false;
}

// A plain decimal int filling the whole word, with an optional sign.
bool ReadInt(std::string_view word, int& v)
{
    if (!word.empty() && word[0] == '+') {
        word.remove_prefix(1);
        if (!word.empty() && word[0] == '-')
            return false;
    }
    if (word.empty() || word.size() > 11)
        return false;
    const char* end = word.data() + word.size();
    const std::from_chars_result r = std::from_chars(word.data(), end, v);
    return r.ec == std::errc() && r.ptr == end;
}

class Parser {
public:
    explicit Parser(Content& content) : m_c(content) {}

    bool Run(Lines& lines)
    {
        std::string_view line;
        bool first = true;
        while (lines.Next(line)) {
            if (first && line.size() >= 3 && line.compare(0, 3, "\xEF\xBB\xBF") == 0)
                line.remove_prefix(3);
            first = false;
            if (lines.Cut()) {
                // Too long to be a point or a face: another line is read past,
                // a point, a face or a continued line refuses the file.
                std::string_view rest = line;
                const std::string_view key = NextWord(rest);
                if (m_continuing || key == "v" || key == "f")
                    return false;
                continue;
            }
            // Classic Mac programs end their lines with a CR alone: such a line
            // holds them all. A CR at its end is a CR LF's, which blanks cover.
            for (std::size_t cr = line.find('\r'); cr != std::string_view::npos && cr + 1 < line.size();
                 cr = line.find('\r')) {
                if (!OnWholeLine(line.substr(0, cr)))
                    return false;
                line.remove_prefix(cr + 1);
            }
            if (!OnWholeLine(line))
                return false;
        }
        if (m_continuing && !OnLine(m_continued))
            return false;
        EndGroup();
        return true;
    }

private:
    // The line up to its comment: a comment ends at its line, a backslash in it
    // continues nothing. A "#" right after "1." belongs to a number as Windows
    // programs print those that are not finite ("1.#QNAN", "-1.#IND").
    static std::string_view WithoutComment(std::string_view line)
    {
        std::size_t at = line.find('#');
        while (at != std::string_view::npos && at >= 2 && line.compare(at - 2, 2, "1.") == 0)
            at = line.find('#', at + 1);
        return line.substr(0, at);
    }

    // A line as the file has it, which may continue the lines before it or go
    // on in the next.
    bool OnWholeLine(std::string_view line)
    {
        line = WithoutComment(line);
        const bool more = TakeContinuation(line);
        if (more || m_continuing) {
            if (m_continued.size() + line.size() >= kObjLineMax)
                return false;
            // Copied now: the next line may reuse the memory line points into.
            m_continued.append(line).push_back(' ');
            m_continuing = more;
            if (more)
                return true;
            line = m_continued;
        }
        const bool ok = OnLine(line);
        m_continued.clear();
        return ok;
    }

    // Whether the line ends in a backslash (blanks and a CR after it aside); the
    // backslash is taken off the line.
    static bool TakeContinuation(std::string_view& line)
    {
        std::size_t end = line.size();
        while (end > 0 && IsBlank(line[end - 1]))
            --end;
        if (end == 0 || line[end - 1] != '\\')
            return false;
        line = line.substr(0, end - 1);
        return true;
    }

    bool OnLine(std::string_view line)
    {
        const std::string_view key = NextWord(line);
        if (key == "v")
            return OnPoint(line);
        if (key == "f")
            return OnFace(line);
        if (key == "g" || key == "o")
            EndGroup();
        return true;
    }

    bool OnPoint(std::string_view rest)
    {
        gomb::Pnt3 p;
        if (!ReadDouble(NextWord(rest), p.x) || !ReadDouble(NextWord(rest), p.y) || !ReadDouble(NextWord(rest), p.z))
            return false;
        if (int(m_c.points.size()) >= kObjPointsMax)
            return TooLarge();
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
            m_c.notFinite.push_back(int(m_c.points.size()));
            p = gomb::Pnt3(0, 0, 0); // kept out of every mesh: no face may name it
        }
        m_c.points.push_back(p);
        return true;
    }

    // Some writers put blanks beside the slashes of a corner ("1 / 2 / 3",
    // "3 /1/ 1", "7/ 1"). Their corners, taken as words, then differ in how many
    // slashes they hold, which a line of corners written alike never does;
    // such a line is read with the blanks beside its slashes taken out. A line
    // whose corners all end in slashes ("1/ 2/ 3/") is read as it stands.
    static bool SlashesDiffer(std::string_view rest)
    {
        long first = -1;
        for (std::string_view word = NextWord(rest); !word.empty(); word = NextWord(rest)) {
            const long n = long(std::count(word.begin(), word.end(), '/'));
            if (first >= 0 && n != first)
                return true;
            first = n;
        }
        return false;
    }

    // The line without the blanks that stand beside a slash.
    std::string_view SlashesClosed(std::string_view rest)
    {
        m_closed.clear();
        for (std::size_t i = 0; i < rest.size();) {
            if (!IsBlank(rest[i])) {
                m_closed.push_back(rest[i++]);
                continue;
            }
            std::size_t j = i;
            while (j < rest.size() && IsBlank(rest[j]))
                ++j;
            const bool besideSlash = (!m_closed.empty() && m_closed.back() == '/') || (j < rest.size() && rest[j] == '/');
            if (!besideSlash)
                m_closed.push_back(' ');
            i = j;
        }
        return m_closed;
    }

    bool OnFace(std::string_view rest)
    {
        if (SlashesDiffer(rest))
            rest = SlashesClosed(rest);
        const long long known = (long long)m_c.points.size();
        if ((long long)m_seen.size() < known)
            m_seen.resize(std::size_t(known), 0);
        ++m_face;
        m_corners.clear();
        int distinct = 0;
        bool revisits = false;
        // A face of k corners makes k - 2 triangles: the cap bounds the corners too.
        const long long room = (long long)kObjTrianglesMax - (long long)m_c.triangles.size() + 2;
        for (std::string_view word = NextWord(rest); !word.empty(); word = NextWord(rest)) {
            int v = 0;
            if (!ReadInt(word.substr(0, word.find('/')), v) || v == 0)
                return false;
            const long long at = v > 0 ? (long long)v - 1 : known + v;
            if (at < 0 || at >= known
                || std::binary_search(m_c.notFinite.begin(), m_c.notFinite.end(), int(at)))
                return false;
            unsigned& seen = m_seen[std::size_t(at)];
            if (seen == m_face) {
                // Named again right after itself: nothing to keep. Named again
                // after other corners: the outline comes back to it, as writers
                // bridge a hole into a face's outline ("1 2 3 4 1 5 8 7 6 5").
                if (m_corners.back() == int(at))
                    continue;
                revisits = true;
            } else {
                seen = m_face;
                ++distinct;
            }
            if ((long long)m_corners.size() >= room)
                return TooLarge();
            m_corners.push_back(int(at));
        }
        // A face closed by naming its first corner again ends where it began.
        while (m_corners.size() > 1 && m_corners.back() == m_corners.front())
            m_corners.pop_back();
        if (distinct < 3)
            return true;
        if (m_corners.size() == 3) {
            m_c.triangles.push_back(gomb::IntVec3(m_corners[0], m_corners[1], m_corners[2]));
            return true;
        }
        m_polygon.clear();
        for (int c : m_corners)
            m_polygon.push_back(m_c.points[std::size_t(c)]);
        m_cut.clear();
        if (!EarClipPolygon(m_polygon, m_cut, m_earTests))
            return TooLarge();
        for (const std::array<int, 3>& t : m_cut) {
            const int a = m_corners[std::size_t(t[0])], b = m_corners[std::size_t(t[1])],
                      c = m_corners[std::size_t(t[2])];
            // Across a bridge, or at a spike out and back, a cut may fall on one
            // point twice: such a triangle has no area.
            if (revisits && (a == b || b == c || c == a))
                continue;
            m_c.triangles.push_back(gomb::IntVec3(a, b, c));
        }
        return true;
    }

    bool TooLarge()
    {
        m_c.tooLarge = true;
        return false;
    }

    void EndGroup()
    {
        const std::size_t start = m_c.groupEnds.empty() ? 0 : m_c.groupEnds.back();
        if (m_c.triangles.size() > start)
            m_c.groupEnds.push_back(m_c.triangles.size());
    }

    Content& m_c;
    // The words of a line that ends in a backslash, with those of the lines
    // that continue it; the backslash parts words as a blank does.
    std::string m_continued;
    bool m_continuing = false;
    // The face each point was last named by, to drop repeated corners.
    std::vector<unsigned> m_seen;
    unsigned m_face = 0;
    std::vector<int> m_corners;
    std::string m_closed;
    std::vector<gomb::Pnt3> m_polygon;
    std::vector<std::array<int, 3>> m_cut;
    long long m_earTests = kObjEarTestsMax;
};

} // namespace

bool Parse(std::FILE* file, Content& content)
{
    char start[kUtf16Probe];
    const Utf16Form form = Utf16Of(start, std::fread(start, 1, sizeof start, file));
    if (std::fseek(file, long(form.mark), SEEK_SET) != 0)
        return false;
    Lines lines(file, form.order);
    return Parser(content).Run(lines);
}

bool Parse(const char* data, std::size_t size, Content& content)
{
    const Utf16Form form = Utf16Of(data, size);
    if (form.order != 0) {
        std::string text;
        Utf16Decoder(form.order > 0).Decode(data + form.mark, size - form.mark, true, text);
        Lines lines(text.data(), text.size());
        return Parser(content).Run(lines);
    }
    Lines lines(data, size);
    return Parser(content).Run(lines);
}

void BuildGroupMeshes(const Content& content, gomb::cvector<gomb::TMeshBase>& meshes)
{
    meshes.clear();
    meshes.resize(unsigned(content.groupEnds.size()));
    std::vector<int> local(content.points.size(), -1);
    std::vector<int> used;
    std::size_t start = 0;
    for (std::size_t g = 0; g < content.groupEnds.size(); ++g) {
        const std::size_t end = content.groupEnds[g];
        used.clear();
        for (std::size_t t = start; t < end; ++t)
            for (int k = 0; k < 3; ++k)
                used.push_back(content.triangles[t][k]);
        std::sort(used.begin(), used.end());
        used.erase(std::unique(used.begin(), used.end()), used.end());
        gomb::TMeshBase& mesh = meshes[int(g)];
        mesh.SetVNum(int(used.size()));
        for (std::size_t i = 0; i < used.size(); ++i) {
            local[std::size_t(used[i])] = int(i);
            mesh.GetV(int(i)).Pos() = content.points[std::size_t(used[i])];
        }
        mesh.SetFNum(int(end - start));
        for (std::size_t t = start; t < end; ++t) {
            const gomb::IntVec3& tri = content.triangles[t];
            mesh.GetF(int(t - start)).SetIndex(local[std::size_t(tri.x)], local[std::size_t(tri.y)],
                local[std::size_t(tri.z)]);
        }
        start = end;
    }
}

} // namespace objreader
