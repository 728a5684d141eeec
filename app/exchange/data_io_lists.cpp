// The text lists of CDataIO: poly-line files (closed and open curves as OBJ "v"
// and "l" lines, read as hostile text and written in the layout's fixed
// formats) and the faces' sub-mesh id lists.
#include "app/exchange/data_io.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <exception>
#include <string_view>
#include <vector>

#include "app/exchange/obj_text_lines.h"
#include "foundation/spline.h"
#include "foundation/stream_file.h"
#include "kernel/mesh/mesh_base.h"
#include "services/log.h"

namespace {

// The longest line a poly-line file may hold, its end not counted.
const std::size_t kPolyLineMax = 1989;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The line starts with the keyword, followed by a blank or the line's end.
bool IsKeyword(const std::string& line, const char* key)
{
    // The character after the key decides: "v 1 2 3" matches "v", "vn 0 0 1" does not. A bare "v"
    // matches too, so callers also ask for a line longer than the key.
    std::size_t n = 0;
    while (key[n]) {
        if (n >= line.size() || line[n] != key[n])
            return false;
        ++n;
    }
    return n == line.size() || IsBlank(line[n]);
}

// Reads the next blank-separated number from at; false when there is none or it
// is not a finite decimal number (from_chars ignores the process's locale).
bool NextDouble(const char*& at, const char* end, double& v)
{
    // Moves at past the number only when one was parsed, so ReadPoint can chain three calls along
    // a line.
    while (at < end && IsBlank(*at))
        ++at;
    const char* start = at;
    if (at < end && *at == '+')
        ++at; // from_chars takes no plus sign
    const std::from_chars_result r = std::from_chars(at, end, v, std::chars_format::general);
    // The last condition refuses a minus sign after a skipped plus: "+5" is 5, but "+-5" is no
    // number.
    if (r.ec != std::errc() || r.ptr == at || (at != start && *at == '-'))
        return false;
    at = r.ptr;
    // The number has to end at a blank or at the line's end, so "1,5" and "2.0mm" are refused
    // instead of being read as 1 and 2.
    if (at < end && !IsBlank(*at))
        return false;
    // from_chars accepts "inf" and "nan"; this turns them away.
    return std::isfinite(v);
}

// x, y and z of a "v" line; further values (a w or a colour) are not read.
bool ReadPoint(const std::string& line, gomb::Pnt3& p)
{
    // Skips the "v", so the caller must have matched the keyword first.
    const char* at = line.data() + 1;
    const char* end = line.data() + line.size();
    return NextDouble(at, end, p.x) && NextDouble(at, end, p.y) && NextDouble(at, end, p.z);
}

// Writes formatted text through the stream (the stream's own numbers are "%lf"
// in the C locale; this is for the poly-line layout's fixed formats).
void WriteText(gomb::CStreamO& out, const char* text) { out.textout(text); }

} // namespace

// ------------------------------------------------------------------ poly-lines

bool CDataIO::LoadObjLines(const std::string& path, gomb::cvector<gomb::CSpline>& curves)
{
    // Works in three stages: take in and count the lines, build the curves in a local list, then
    // append them. Each refusal happens in the first two stages, before curves is touched.
    cLog.PutLog(1, "CDataIO::LoadObjLines", "begin");
    const auto start = std::chrono::steady_clock::now();
    std::FILE* file = OpenForReading(path);
    if (!file)
        return false;
    // The whole text is kept because a list can run on over following lines, and so that the file
    // is closed before any parsing can fail.
    std::vector<std::string> lines;
    {
        objreader::Lines source(file);
        std::string_view view;
        int points = 0, lists = 0;
        while (source.Next(view)) {
            // Removed before the length check, so that the carriage return of a CRLF line does not
            // count towards the limit.
            if (!view.empty() && view.back() == '\r')
                view.remove_suffix(1);
            if (source.Cut() || view.size() > kPolyLineMax) {
                std::fclose(file);
                return false;
            }
            const std::string line(view);
            if (IsKeyword(line, "v") && line.size() > 1)
                ++points;
            else if (IsKeyword(line, "l") && line.size() > 1)
                ++lists;
            lines.push_back(line);
        }
        std::fclose(file);
        if (points < 2 || lists == 0)
            return false;
    }

    // Points and names are collected apart: a curve's copy constructor (used
    // whenever an array of curves grows) leaves the name behind.
    struct Curve {
        std::vector<gomb::Pnt3> points;
        std::string name;
    };
    // The last entry is the curve being collected. A "g" line names it, with a later "g" replacing
    // an earlier one, and an "l" list completes it and opens the next.
    std::vector<Curve> read(1);
    // With the origin in place 0, the file's 1-based point numbers index the table directly.
    std::vector<gomb::Pnt3> table(1, gomb::Pnt3(0, 0, 0)); // number 0 is the origin
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (IsKeyword(line, "v") && line.size() > 1) {
            gomb::Pnt3 p;
            if (!ReadPoint(line, p))
                return false;
            table.push_back(p);
        } else if (IsKeyword(line, "g") && line.size() > 1) {
            std::size_t a = 1;
            while (a < line.size() && IsBlank(line[a]))
                ++a;
            std::size_t b = a;
            while (b < line.size() && !IsBlank(line[b]))
                ++b;
            // Only the first word counts: "g left side" gives "left".
            read.back().name = line.substr(a, b - a);
        } else if (IsKeyword(line, "l") && line.size() > 1) {
            Curve& curve = read.back();
            std::size_t at = i;
            for (;;) {
                const std::string& l = lines[at];
                bool more = false;
                // Starts behind the first character: on the list line that is the "l", on a
                // continuation the first of the two blanks SaveObjLines puts there.
                std::size_t c = 1;
                while (c < l.size()) {
                    if (IsBlank(l[c])) {
                        ++c;
                        continue;
                    }
                    // Ends the line; what follows the backslash is not read. A number may touch
                    // it, as in "8\".
                    if (l[c] == '\\') {
                        more = true;
                        break;
                    }
                    std::size_t e = c;
                    while (e < l.size() && !IsBlank(l[e]) && l[e] != '\\')
                        ++e;
                    int v = -1;
                    const std::from_chars_result r = std::from_chars(l.data() + c, l.data() + e, v);
                    // The whole word has to be a number, so "3/4" is skipped, as is a point that
                    // appears only further down the file. A list in which nothing is usable still
                    // gives a curve, one without points.
                    if (r.ec == std::errc() && r.ptr == l.data() + e && v >= 0 && v < int(table.size()))
                        curve.points.push_back(table[std::size_t(v)]);
                    c = e;
                }
                if (!more)
                    break;
                if (++at >= lines.size())
                    return false;
            }
            // Goes on behind the last continuation line, so that those lines are not taken for
            // lines of their own.
            i = at;
            read.emplace_back();
        }
    }
    read.pop_back(); // the empty curve after the last list

    // Names of the curves already held are saved too, since growing the array copies those curves
    // and loses their names. Old names come first, then the new ones, so names[k] belongs to
    // curves[k].
    std::vector<std::string> names;
    for (unsigned k = 0; k < curves.size(); ++k)
        names.push_back(curves[int(k)].GetName());
    for (const Curve& c : read)
        names.push_back(c.name);
    const unsigned first = curves.size();
    // No refusal is possible from here on. With two curves held and three read, the new ones take
    // places 2 to 4.
    curves.resize(first + unsigned(read.size()));
    for (std::size_t k = 0; k < read.size(); ++k) {
        gomb::cvector<gomb::Pnt3> points;
        points.reserve(unsigned(read[k].points.size()));
        for (const gomb::Pnt3& p : read[k].points)
            points.push_back(p);
        curves[int(first + k)].SetCtrlPointArr(points);
    }
    for (unsigned k = 0; k < curves.size(); ++k)
        curves[int(k)].SetName(names[k]);
    const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start).count();
    cLog.PutLog(1, "CDataIO::LoadObjlines", "load obj lines time is " + std::to_string(ms));
    cLog.PutLog(1, "CDataIO::LoadObjlines", "end");
    return true;
}

bool CDataIO::SaveObjLines(const std::string& path, const gomb::cvector<gomb::CSpline>& curves)
{
    gomb::CStreamFile out;
    if (!out.open(path.c_str(), gomb::CStreamFile::modeCreate))
        return false;
    try {
        out.set_ascii(true);
        out.set_buffered(true);
        // Large enough for the longest line: three coordinates of up to 25 characters with "v ",
        // two blanks and the line end make 80. Curve names have no such bound, so they are written
        // without this buffer.
        char text[160];
        const std::time_t now = std::time(nullptr);
        std::tm t {};
        localtime_r(&now, &t);
        WriteText(out, "# Quillon poly-lines\n");
        std::snprintf(text, sizeof text, "# Author: RW, Date %02d/%02d/%4d   %02d:%02d:%02d \n", t.tm_mon + 1,
            t.tm_mday, t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec);
        WriteText(out, text);
        // Runs on across curves because OBJ numbers count the points of the whole file: after a
        // curve of three points the next list starts at 4.
        int number = 1;
        for (unsigned k = 0; k < curves.size(); ++k) {
            const gomb::CSpline& curve = curves[int(k)];
            WriteText(out, ("g " + curve.GetName() + "\n").c_str());
            std::snprintf(text, sizeof text, "# Poly-curve (number of vertices: %d)\n", curve.size());
            WriteText(out, text);
            for (int i = 0; i < curve.size(); ++i) {
                const gomb::Pnt3& p = curve.GetCtrlPointArr()[i];
                // 17 digits after the point give 18 significant ones, enough to bring back the
                // same double.
                std::snprintf(text, sizeof text, "v %.17le %.17le %.17le\n", p.x, p.y, p.z);
                WriteText(out, text);
            }
            WriteText(out, "l ");
            for (int i = 0; i < curve.size(); ++i) {
                std::snprintf(text, sizeof text, "%d ", number++);
                WriteText(out, text);
                // No break follows the last number: 16 points give one break, after the eighth. A
                // backslash at the end of a list would make LoadObjLines take the next line as
                // part of it.
                if ((i + 1) % 8 == 0 && i + 1 < curve.size())
                    WriteText(out, "\\\n  ");
            }
            WriteText(out, "\n");
        }
        WriteText(out, "# \n# Units: millimeters");
        out.flush();
        // Asked after the flush and before the close, so the result covers everything written.
        const bool ok = !out.fail();
        out.close();
        return ok;
    } catch (const std::exception& e) {
        cLog.PutLog(4, "CDataIO::SaveObjLines", e.what());
    }
    out.close();
    return false;
}

// ------------------------------------------------------------------ sub-mesh ids

bool CDataIO::LoadSubMeshId(std::FILE* file, gomb::TMeshBase* mesh)
{
    // The file stays open in every case and remains the caller's; after success it stands behind
    // the last line read.
    if (!file || !mesh)
        return false;
    const int faces = mesh->GetFNum();
    std::vector<int> ids;
    ids.reserve(std::size_t(faces));
    char line[512];
    // A mesh without faces reads nothing and succeeds.
    while (int(ids.size()) < faces) {
        if (!std::fgets(line, sizeof line, file))
            return false;
        // 23 faces take lines of 10, 10 and 3 ids. Anything beyond the wanted ids on a line is
        // ignored.
        const int want = faces - int(ids.size()) < 10 ? faces - int(ids.size()) : 10;
        const char* at = line;
        const char* end = line + std::strlen(line);
        for (int k = 0; k < want; ++k) {
            while (at < end && (IsBlank(*at)))
                ++at;
            int v = 0;
            const char* s = (at < end && *at == '+') ? at + 1 : at;
            const std::from_chars_result r = std::from_chars(s, end, v);
            // A line with too few ids fails here, because from_chars finds no digits at the line
            // end; ids are not looked for on the next line.
            if (r.ec != std::errc())
                return false;
            at = r.ptr;
            ids.push_back(v);
        }
    }
    // Assigned only when all ids are in, so a failure leaves the mesh's ids unchanged.
    for (int f = 0; f < faces; ++f)
        mesh->GetF(f).GetSubMeshID() = ids[std::size_t(f)];
    return true;
}
