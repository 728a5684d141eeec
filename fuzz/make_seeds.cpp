// Writes the seed corpus of every fuzz target with the program's own writers:
//   make_seeds <corpus folder>
// One folder per target; files are replaced. Run it again when a format changes.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app/model/draw_doc.h"
#include "app/model/part_tex_paint.h"
#include "foundation/image_bmp.h"
#include "foundation/image_jpg.h"
#include "foundation/image_png.h"
#include "foundation/image_ppm.h"
#include "foundation/image_tga.h"
#include "foundation/pixel_image.h"
#include "foundation/stream_file.h"
#include "foundation/stream_mem.h"
#include "fuzz/fuzz_support.h"
#include "kernel/shape/xsubtoy.h"
#include "services/ini_file.h"
#include "services/sys_manager.h"

namespace fs = std::filesystem;

namespace {

// Writes the bytes unchanged, making the target's folder first. The unnamed stream is closed at
// the end of its statement, so the file is no longer open on return.
void Put(const fs::path& file, const std::string& bytes)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// Runs an encoder on a memory stream and returns a copy of its bytes, since the stream ends with
// the function. A failed write gives an empty string, and Put then makes an empty file.
std::string Encoded(const std::function<bool(gomb::CStreamMem&)>& write)
{
    gomb::CStreamMem mem;
    if (!write(mem))
        return std::string();
    mem.flush();
    const gomb::cvector<unsigned char>& b = mem.get_buffer();
    return std::string(reinterpret_cast<const char*>(b.begin()), b.size());
}

// The products fit a byte up to 7 by 9 pixels: at 7 by 5 the largest are 6 * 40 = 240 and 4 * 30 =
// 120.
gomb::PixelImage Picture(unsigned w, unsigned h)
{
    gomb::PixelImage p(w, h);
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x)
            p(x, y) = gomb::ColorI((unsigned char)(x * 40), (unsigned char)(y * 30), (unsigned char)(x ^ y), 200);
    return p;
}

void Pictures(const fs::path& corpus)
{
    gomb::PixelImage p = Picture(7, 5);
    for (int bits : {8, 24, 32})
        Put(corpus / "bmp" / ("bits" + std::to_string(bits) + ".bmp"),
            Encoded([&](gomb::CStreamMem& m) { return gomb::BMPImage(p, bits).Write(m); }));
    for (int bits : {24, 32})
        Put(corpus / "tga" / ("bits" + std::to_string(bits) + ".tga"),
            Encoded([&](gomb::CStreamMem& m) { return gomb::TGAImage(p, bits).Write(m); }));
    Put(corpus / "ppm" / "raw.ppm", Encoded([&](gomb::CStreamMem& m) { return gomb::PPMImage(p).Write(m); }));
    Put(corpus / "ppm" / "plain.ppm", "P3\n# plain\n2 2\n255\n1 2 3 4 5 6\n7 8 9 10 11 12\n");
    // The length is 13 header bytes plus 4 sample bytes. A maximum of 65535 means two bytes per
    // sample, so the 2 by 1 picture holds 0x0102 and 0x0304.
    Put(corpus / "ppm" / "grey16.pgm", std::string("P5 2 1 65535\n\x01\x02\x03\x04", 17));
    for (bool alpha : {false, true})
        Put(corpus / "png" / (alpha ? "rgba.png" : "rgb.png"),
            Encoded([&](gomb::CStreamMem& m) { return gomb::PNGImage(p, alpha).Write(m); }));
    for (int components : {1, 3})
        Put(corpus / "jpeg" / ("components" + std::to_string(components) + ".jpg"),
            Encoded([&](gomb::CStreamMem& m) { return gomb::JPGImage(p, 80, components).Write(m); }));
}

void Settings(const fs::path& corpus)
{
    {
        // The inner scope ends this object before the file is read back below.
        CIniFile fresh("Quillon.ini"); // a first start writes the defaults
        fresh.SetValue("Openfilepath", "/home/u/模型/a.toy", "FilePath");
    }
    std::ifstream in(CIniFile("Quillon.ini").GetPath(), std::ios::binary);
    Put(corpus / "settings" / "defaults.ini", std::string(std::istreambuf_iterator<char>(in), {}));
    // Covers a comment, spaces around the equals sign, a line without one, a key with no value and
    // a section with no keys.
    Put(corpus / "settings" / "hand-edited.ini",
        "; a comment\n[Common]\nUnit=2\nHtmlHelp = 0\n[Background]\nGridWidth=2.5\nColor=c0c0c0\n"
        "odd line\n[News]\nBaseUrl=\n[Empty]\n");
}

void NewsIndex(const fs::path& corpus)
{
    // The third entry names a file outside the news folder, which the news index target traps on
    // if the reader passes it, and the last entry stops before its number.
    Put(corpus / "news_index" / "index.txt",
        "### news\n0 news0.html 新品 5\n1 news1.png picture 12\n2 ../escape.txt x 3\n3 news3.txt a\n");
}

// A project with one inflated part and its paint, saved the way the program saves.
void Projects(const fs::path& corpus)
{
    CDrawDoc doc;
    gomb::cvector<gomb::Pnt3> outline;
    // Walks an ellipse with half-axes 80 and 50 in steps of 6 degrees; i = 15 gives about (0, 50,
    // 0). Stopping at 59 keeps the first point from being repeated.
    for (int i = 0; i < 60; ++i) {
        const double t = 2 * M_PI * i / 60;
        outline.push_back(gomb::Pnt3(80 * std::cos(t), 50 * std::sin(t), 0));
    }
    gomb::XSubToy part;
    part.unitLen = 1.0f;
    if (!part.Create3dSubToyBy2DInput(outline, gomb::Pnt3(0, 0, 1), gomb::Pnt3(), 1.0, false))
        throw std::runtime_error("the seed part was not built");
    part.name = "Toy0";
    doc.m_model.subToys.push_back(part);
    InitSubToyTexPaint(doc, 0, 0x0000FF);
    doc.m_modified = true;
    const fs::path saved = fs::path(CIniFile("Quillon.ini").GetPath()).parent_path() / "seed.toy";
    CSysManager* manager = CSysManager::GetInstance();
    if (!manager->SaveProject(saved.string(), false))
        throw std::runtime_error("the seed project was not saved");
    manager->CloseProject(false);
    std::ifstream in(saved, std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    Put(corpus / "project" / "one-part.toy", bytes);
    // The same container holds a part library's header as well.
    std::string library = bytes;
    // Both version strings are 9 characters long, so the replacement shifts no later byte. If the
    // text is not found, the bytes are written as they are.
    const std::size_t ver = library.find("VER 12100");
    if (ver != std::string::npos)
        library.replace(ver, 9, "VER 12200");
    Put(corpus / "library_container" / "one-part.tob", library);

    // The readable form of a library of that part, as the open command reads it.
    doc.m_model.subToys.push_back(part);
    // Index 0 is the part just added only if the list was empty after CloseProject.
    InitSubToyTexPaint(doc, 0, 0x0000FF);
    doc.m_model.selIdx.push_back(0);
    const fs::path plain = saved.parent_path() / "seed.tob";
    {
        gomb::CStreamFile out;
        if (!out.open(plain.string().c_str(), gomb::CStreamFile::modeCreate))
            throw std::runtime_error("the seed library was not written");
        out.set_ascii(true);
        out.textout("VER 12200\nHEND\n");
        doc.AddToToyLib(out);
        // The file must be complete before lib opens the same path below.
        out.flush();
        out.close();
    }
    std::ifstream lib(plain, std::ios::binary);
    Put(corpus / "library" / "one-part.tob", std::string(std::istreambuf_iterator<char>(lib), {}));
}

} // namespace

// Prepare comes before the seeds because Settings and Projects use Quillon.ini, which must not be
// the user's own. Projects throws when building or saving fails; it runs last, so the other
// folders are written by then.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds <corpus folder>\n");
        return 2;
    }
    fuzzsupport::Prepare();
    const fs::path corpus = argv[1];
    Pictures(corpus);
    Settings(corpus);
    NewsIndex(corpus);
    Projects(corpus);
    return 0;
}
