// The export read as a strict reader written from the formats' public
// descriptions reads it: OBJ lines of known keywords, indices that name
// elements defined before them, one material library beside the file, the
// material in it, its picture beside it, and a PNG whose chunks, checksums and
// compressed pixels are whole.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/exchange/model_export.h"
#include "app/exchange/obj_commands.h"
#include "app/model/draw_doc.h"
#include "foundation/scene.h"
#include "foundation/texture.h"
#include "kernel/mesh/texpaint.h"
#include "tests/app/model/doc_fixture.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace {

// The formats separate words by blanks and start a comment at "#", so a name written with either
// comes back shortened or in pieces: "a b #2" gives "a" and "b". With no "#", find returns npos
// and the whole line is read.
std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    std::istringstream in(line.substr(0, line.find('#')));
    std::string w;
    while (in >> w)
        words.push_back(w);
    return words;
}

// strtod stops at the first character it can't use, so end must reach the end of the word: "1.5x"
// fails. isfinite turns away "nan", "inf" and values that overflow.
bool Number(const std::string& w, double& v)
{
    char* end = nullptr;
    v = std::strtod(w.c_str(), &end);
    return !w.empty() && end == w.c_str() + w.size() && std::isfinite(v);
}

// A number too large for long is clamped by strtol and still passes here, so callers that need a
// range test it themselves.
bool Int(const std::string& w, long& v)
{
    char* end = nullptr;
    v = std::strtol(w.c_str(), &end, 10);
    return !w.empty() && end == w.c_str() + w.size();
}

// The caller makes sure that four bytes exist from at. Each byte goes through uint8_t first,
// because a negative char would otherwise spread its sign over the higher bits.
std::uint32_t Be32(const std::string& s, std::size_t at)
{
    return std::uint32_t(std::uint8_t(s[at])) << 24 | std::uint32_t(std::uint8_t(s[at + 1])) << 16
        | std::uint32_t(std::uint8_t(s[at + 2])) << 8 | std::uint32_t(std::uint8_t(s[at + 3]));
}

// The faults a strict reader finds in a PNG: signature, chunk order and
// checksums, an 8-bit RGBA header, and compressed pixels of exactly the rows
// the header gives, each with a known filter.
std::vector<std::string> PngFaults(const std::string& png)
{
    // Faults that make the rest impossible to walk or measure return at once; the others are
    // collected so that one run shows them together.
    std::vector<std::string> faults;
    if (png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0)
        return {"no PNG signature"};
    std::size_t at = 8;
    std::string idat;
    std::uint32_t width = 0, height = 0;
    bool ended = false, first = true;
    while (at < png.size() && !ended) {
        // A chunk is 4 bytes of length, 4 of type, the data and 4 of checksum, so even an empty
        // one takes 12.
        if (at + 12 > png.size())
            return {"a chunk cut short"};
        const std::uint32_t length = Be32(png, at);
        const std::string type = png.substr(at + 4, 4);
        if (length > 0x7FFFFFFFu || at + 12 + length > png.size())
            return {"chunk " + type + " longer than the file"};
        const std::string data = png.substr(at + 8, length);
        // The checksum covers the type and the data but not the length field, hence the start at
        // at + 4 and the count of length + 4.
        const uLong crc = crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(png.data() + at + 4), length + 4);
        if (crc != Be32(png, at + 8 + length))
            faults.push_back("bad checksum of " + type);
        // Without a header in front there is no width and height to measure the pixels against.
        if (first && (type != "IHDR" || length != 13))
            return {"the first chunk is not a header"};
        if (type == "IHDR") {
            width = Be32(data, 0);
            height = Be32(data, 4);
            // Bytes 8 to 12 are bit depth, colour type (6 is RGBA), compression, filter method and
            // interlace. Interlace must be 0 because the row sizes worked out below hold only for
            // a picture stored in one pass.
            if (width == 0 || height == 0 || data[8] != 8 || data[9] != 6 || data[10] || data[11] || data[12])
                faults.push_back("not a plain 8-bit RGBA picture");
        } else if (type == "IDAT") {
            // The IDAT chunks are pieces of one compressed stream, so they are joined before
            // inflating.
            idat += data;
        } else if (type == "IEND") {
            ended = true;
        } else if (!(type[0] & 0x20)) {
            // Bit 0x20 is what makes a letter lower case, and a lower-case first letter marks a
            // chunk that readers may skip. "tEXt" passes, while "PLTE" is reported.
            faults.push_back("unknown critical chunk " + type);
        }
        first = false;
        at += 12 + length;
    }
    // at has moved past the end chunk by now, so bytes left over after it are found too.
    if (!ended || at != png.size())
        faults.push_back("no end chunk at the end");
    // Each row is one filter byte and four bytes a pixel. The spare byte at the end exposes a
    // stream that is too long: for 1 × 1 the buffer holds 6 bytes, and exactly 5 must be filled.
    std::vector<Bytef> rows(std::size_t(height) * (1 + 4 * std::size_t(width)) + 1);
    uLongf size = uLongf(rows.size());
    // uncompress takes the room in size and leaves the bytes written there. After a failure the
    // filter bytes mean nothing, so the check of the rows is left out.
    if (uncompress(rows.data(), &size, reinterpret_cast<const Bytef*>(idat.data()), uLong(idat.size())) != Z_OK
        || size != rows.size() - 1)
        return faults.push_back("pixels that do not inflate to the header's rows"), faults;
    for (std::uint32_t y = 0; y < height; ++y)
        if (rows[std::size_t(y) * (1 + 4 * std::size_t(width))] > 4)
            faults.push_back("unknown row filter");
    return faults;
}

// What a strict reader takes from an OBJ and the files it names, and the faults
// it finds.
struct StrictRead {
    std::vector<std::string> faults;
    std::vector<double> points; // x, y, z of each "v"
    // Counts every "f" line, including those reported as faulty.
    int faces = 0;
    std::vector<double> uvs; // s, t of each "vt"
};

// An MTL's faults; the materials it defines go into materials.
std::vector<std::string> MtlFaults(const fs::path& mtl, std::set<std::string>& materials)
{
    std::vector<std::string> faults;
    std::istringstream in(testsupport::ReadFile(mtl.string()));
    std::string line;
    bool any = false;
    while (std::getline(in, line)) {
        const std::vector<std::string> w = Words(line);
        if (w.empty())
            continue;
        double v = 0;
        if (w[0] == "newmtl") {
            if (w.size() != 2)
                faults.push_back("newmtl needs one name: " + line);
            else
                materials.insert(w[1]);
            // Set even when the name is bad, so that one bad newmtl does not also make each
            // statement after it a fault.
            any = true;
        } else if (!any) {
            faults.push_back("a statement before the first material: " + line);
        } else if (w[0] == "Ka" || w[0] == "Kd" || w[0] == "Ks") {
            bool ok = w.size() == 4;
            for (std::size_t i = 1; ok && i < w.size(); ++i)
                ok = Number(w[i], v) && v >= 0 && v <= 1;
            if (!ok)
                faults.push_back("a colour not of three values in 0 to 1: " + line);
        } else if (w[0] == "Ns" || w[0] == "Ni" || w[0] == "d") {
            // Number has to run before the range test, since it fills v. Only "d", the opacity, is
            // held to 0 to 1.
            if (w.size() != 2 || !Number(w[1], v) || (w[0] == "d" && (v < 0 || v > 1)))
                faults.push_back("a bad value: " + line);
        } else if (w[0] == "illum") {
            long n = 0;
            if (w.size() != 2 || !Int(w[1], n) || n < 0 || n > 10)
                faults.push_back("a bad illumination model: " + line);
        } else if (w[0] == "map_Kd") {
            // Options ("-s u v w", "-o u v w", "-bm b", ...) and then one file name.
            std::size_t i = 1;
            // Three options take three values, the others are taken to have one. For "map_Kd -s 1
            // 1 1 -bm 0.5 t.png", i goes 1, 5, 7 and stops at the file name, the last of 8 words.
            // An option lacking its values carries i past the end, which the next test reports.
            while (i < w.size() && w[i][0] == '-') {
                const std::size_t values = (w[i] == "-s" || w[i] == "-o" || w[i] == "-t") ? 3 : 1;
                i += 1 + values;
            }
            if (i + 1 != w.size())
                faults.push_back("map_Kd needs one file name after its options: " + line);
            else if (!fs::is_regular_file(mtl.parent_path() / w[i]))
                faults.push_back("the picture " + w[i] + " is not beside the material file");
            else
                for (const std::string& f : PngFaults(testsupport::ReadFile((mtl.parent_path() / w[i]).string())))
                    faults.push_back(w[i] + ": " + f);
        } else {
            faults.push_back("an unknown statement: " + line);
        }
    }
    return faults;
}

// One pass from top to bottom: what a line may name is judged by what has been gathered up to that
// line, so the order of statements in the file matters.
StrictRead ReadStrictly(const fs::path& obj)
{
    StrictRead r;
    std::istringstream in(testsupport::ReadFile(obj.string()));
    std::string line;
    std::set<std::string> materials;
    int libraries = 0, normals = 0;
    bool materialChosen = false;
    while (std::getline(in, line)) {
        // Checked on the raw line, because Words treats the CR as a blank and drops it.
        if (!line.empty() && line.back() == '\r')
            r.faults.push_back("a CR line end");
        const std::vector<std::string> w = Words(line);
        if (w.empty())
            continue;
        double v = 0;
        if (w[0] == "v" || w[0] == "vn") {
            bool ok = w.size() == 4;
            for (std::size_t i = 1; ok && i < w.size(); ++i) {
                ok = Number(w[i], v);
                if (ok && w[0] == "v")
                    r.points.push_back(v);
            }
            if (!ok)
                r.faults.push_back("not three finite numbers: " + line);
            normals += w[0] == "vn";
        } else if (w[0] == "vt") {
            // A third coordinate is allowed and checked, but only the first two are kept, so that
            // uvs.size() / 2 stays the number of "vt" lines.
            bool ok = w.size() == 3 || w.size() == 4;
            for (std::size_t i = 1; ok && i < w.size(); ++i) {
                ok = Number(w[i], v) && v >= 0 && v <= 1;
                if (ok && i < 3)
                    r.uvs.push_back(v);
            }
            if (!ok)
                r.faults.push_back("a texture coordinate outside 0 to 1: " + line);
        } else if (w[0] == "f") {
            if (!materialChosen)
                r.faults.push_back("a face before its material");
            if (w.size() < 4)
                r.faults.push_back("a face of fewer than three corners: " + line);
            // In the order of a corner's parts, so that k picks the matching count. Taken at the
            // face itself, so later elements don't count.
            const long counts[3] = {long(r.points.size() / 3), long(r.uvs.size() / 2), long(normals)};
            for (std::size_t i = 1; i < w.size(); ++i) {
                std::istringstream corner(w[i]);
                std::string part;
                int k = 0;
                while (std::getline(corner, part, '/')) {
                    long n = 0;
                    // Indices start at 1, and negative ones count back from the newest element:
                    // with 3 points, 1 to 3 and -3 to -1 are good. k > 2 is tested first to keep
                    // counts[k] inside the array. "1//1" fails here because its middle part is
                    // empty.
                    if (k > 2 || !Int(part, n) || n == 0 || n > counts[k] || -n > counts[k])
                        r.faults.push_back("a corner naming nothing defined before it: " + w[i]);
                    ++k;
                }
                // Catches "1/2" and also "1/2/", as getline gives no empty part after a last
                // slash.
                if (k != 3)
                    r.faults.push_back("a corner not of point, texture and normal: " + w[i]);
            }
            ++r.faces;
        } else if (w[0] == "mtllib") {
            ++libraries;
            // Each word is a file name of its own, so a library name with a blank is looked up in
            // pieces.
            for (std::size_t i = 1; i < w.size(); ++i) {
                if (!fs::is_regular_file(obj.parent_path() / w[i]))
                    r.faults.push_back("the material file " + w[i] + " is not beside the OBJ");
                else
                    for (const std::string& f : MtlFaults(obj.parent_path() / w[i], materials))
                        r.faults.push_back(w[i] + ": " + f);
            }
        } else if (w[0] == "usemtl") {
            // materials is filled by the mtllib lines above this one; a library named later does
            // not help.
            if (w.size() != 2 || materials.count(w[1]) == 0)
                r.faults.push_back("a material no library defines: " + line);
            materialChosen = true;
        } else if (w[0] == "s") {
            long n = 0;
            if (w.size() != 2 || (w[1] != "off" && !Int(w[1], n)))
                r.faults.push_back("a bad smoothing group: " + line);
        } else if (w[0] != "g" && w[0] != "o") {
            r.faults.push_back("an unknown statement: " + line);
        }
    }
    // Counts mtllib lines, not the names on them.
    if (libraries != 1)
        r.faults.push_back(std::to_string(libraries) + " material libraries");
    return r;
}

class ObjExportStrictReaderTest : public docfake::DocFileTest {};

} // namespace

TEST_F(ObjExportStrictReaderTest, TheExportReadsAsTheFormatsDescribeIt)
{
    // Two parts, one with a painted face, and names with a blank, "#", a
    // backslash and letters of other scripts.
    const std::string model = "v -1 -1 1\nv 1 -1 1\nv -1 1 1\nv 1 1 1\nv -1 1 -1\nv 1 1 -1\nv -1 -1 -1\nv 1 -1 -1\n"
                              "f 1 2 4 3\nf 3 4 6 5\nf 5 6 8 7\nf 7 8 2 1\nf 2 8 6 4\nf 7 1 3 5\n";
    const std::string in = dir.file("in.obj");
    // Face indices run through the whole file, so the second part's faces name points 1 to 8
    // again.
    ASSERT_TRUE(testsupport::WriteFile(in, "g first part\n" + model + "g second\n" + model));
    ASSERT_TRUE(doc->ImportFile(in));
    ASSERT_EQ(doc->m_model.size(), 2);
    doc->m_model.subToys[0].name = "头 #1 \\ part";
    TexPaint& paint = doc->m_model.subToys[0].mesh3D.GetTexPaint();
    const unsigned tex = doc->m_scene.CreateTexture();
    doc->m_scene.GetTexture(tex)->GetImage().SetSize(512, 512);
    doc->m_scene.GetTexture(tex)->GetImage().Fill(gomb::ColorI(200, 30, 10, 255));
    paint.TransDrawFacePos(0);
    paint.faceInfo.Edit()[0].painted = true;
    paint.imageFaces.resize(2);
    paint.imageFaces[0].erase(paint.imageFaces[0].begin()); // face 0 leaves the plain colours
    paint.imageFaces[1].push_back(0);
    paint.imageTexIdx.resize(1);
    // The resize before it makes this slot 1, the same place as the face list in imageFaces[1].
    paint.imageTexIdx.push_back(int(tex));

    // Were the material library named after the OBJ unchanged, the second name would be cut to
    // "玩具" at the blank and "#", and no such file would be found.
    for (const char* name : {"toy.obj", "玩具 #2 model.obj", "Back\\slash.OBJ"}) {
        const fs::path obj = dir.path() / "out folder" / name;
        fs::create_directories(obj.parent_path());
        prompter.Clear();
        ASSERT_TRUE(SaveObj(*doc, obj.string())) << name;
        EXPECT_TRUE(prompter.Texts().empty()) << name;
        const StrictRead r = ReadStrictly(obj);
        // Compared with an empty list rather than by empty(), so that a failure prints the faults.
        EXPECT_EQ(r.faults, std::vector<std::string> {}) << name;
        int faces = 0;
        std::vector<double> points;
        for (int i = 0; i < doc->m_model.size(); ++i) {
            const gomb::TMesh& m = doc->m_model.subToys[i].mesh3D;
            faces += m.GetFNum();
            for (int v = 0; v < m.GetVNum(); ++v)
                for (double c : {m.GetV(v).Pos().x, m.GetV(v).Pos().y, m.GetV(v).Pos().z})
                    points.push_back(c);
        }
        EXPECT_EQ(r.faces, faces) << name;
        // Must stop the test on a mismatch, since the loop below indexes both lists. The points
        // have to come part by part in mesh order, as they were gathered.
        ASSERT_EQ(r.points.size(), points.size()) << name;
        for (std::size_t i = 0; i < points.size(); ++i)
            EXPECT_NEAR(r.points[i], points[i], 1e-6) << name << ", coordinate " << i;
    }
}

// The reader above is strict: each fault a careless writer makes is found.
TEST_F(ObjExportStrictReaderTest, TheStrictReaderFindsWhatOthersWouldRefuse)
{
    const std::string mtl = "newmtl m\nKd 0.4 0.4 0.4\nmap_Kd -s 1 1 1 -bm 0.5 t.png\n";
    // Gives three points, three texture coordinates and one normal, so corners up to 3/3/1 are
    // good. The first line is 13 characters long, which a case below relies on to replace it.
    const std::string head = "mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\nvn 0 0 1\nusemtl m\n";
    std::string png;
    {
        // A 1 × 1 RGBA picture written by hand: header, one compressed row, end.
        auto chunk = [&png](const std::string& type, const std::string& data) {
            const std::uint32_t n = std::uint32_t(data.size());
            png += std::string {char(n >> 24), char(n >> 16), char(n >> 8), char(n)} + type + data;
            const uLong crc = crc32(0, reinterpret_cast<const Bytef*>((type + data).data()), uInt(4 + n));
            png += std::string {char(crc >> 24), char(crc >> 16), char(crc >> 8), char(crc)};
        };
        png = "\x89PNG\r\n\x1a\n";
        // The length is given because the string holds zero bytes and would otherwise end at the
        // first.
        chunk("IHDR", std::string("\0\0\0\1\0\0\0\1\x08\x06\0\0\0", 13));
        // Filter byte 0 and then one opaque red pixel.
        const Bytef row[5] = {0, 255, 0, 0, 255};
        Bytef packed[64];
        uLongf size = sizeof packed;
        ASSERT_EQ(compress(packed, &size, row, sizeof row), Z_OK);
        chunk("IDAT", std::string(reinterpret_cast<const char*>(packed), size));
        chunk("IEND", "");
    }
    std::string badCrc = png;
    // The signature takes 8 bytes, the header's length and type 8 more and its data 13, so its
    // checksum is bytes 29 to 32. Flipping a bit in byte 30 spoils the checksum alone.
    badCrc[30] ^= 1;
    // Every unsound case departs from the sound one in one respect. The cut picture loses its last
    // 12 bytes, which is exactly the empty end chunk, so the chunks left are whole and only the
    // missing end is at fault.
    struct Case {
        const char* name;
        std::string obj, mtl, png;
        bool sound;
    } cases[] = {
        {"sound", head + "f 1/1/1 2/2/1 3/3/1\n", mtl, png, true},
        {"a corner beyond the points", head + "f 1/1/1 2/2/1 4/3/1\n", mtl, png, false},
        {"two libraries", head + "mtllib m.mtl\nf 1/1/1 2/2/1 3/3/1\n", mtl, png, false},
        {"a library name split by a blank", "mtllib my m.mtl\n" + head.substr(13) + "f 1/1/1 2/2/1 3/3/1\n", mtl,
            png, false},
        {"a picture that is not there", head + "f 1/1/1 2/2/1 3/3/1\n", "newmtl m\nmap_Kd gone.png\n", png, false},
        {"a damaged picture", head + "f 1/1/1 2/2/1 3/3/1\n", mtl, badCrc, false},
        {"a cut picture", head + "f 1/1/1 2/2/1 3/3/1\n", mtl, png.substr(0, png.size() - 12), false},
    };
    for (const Case& c : cases) {
        // A folder for each case, so that no file of another case can stand in for a missing one.
        const fs::path folder = dir.path() / c.name;
        fs::create_directories(folder);
        ASSERT_TRUE(testsupport::WriteFile((folder / "x.obj").string(), c.obj));
        ASSERT_TRUE(testsupport::WriteFile((folder / "m.mtl").string(), c.mtl));
        ASSERT_TRUE(testsupport::WriteFile((folder / "t.png").string(), c.png));
        const StrictRead r = ReadStrictly(folder / "x.obj");
        // Only whether there are faults is compared, not which; the message prints them.
        EXPECT_EQ(r.faults.empty(), c.sound) << c.name << ": " << ::testing::PrintToString(r.faults);
    }
}
