#include "app/exchange/obj_mesh_reader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "app/exchange/obj_text_lines.h"
#include "app/exchange/obj_words.h"
#include "kernel/geometry/polygon_ear_clip.h"
#include "kernel/mesh/mesh_base.h"

namespace objreader {

namespace {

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
