#include "app/model/project_body.h"

#include <cmath>
#include <cstring>
#include <unistd.h>

#include "app/model/palette_swatches.h"
#include "foundation/stream.h"
#include "platform/file.h"

namespace projectbody {

namespace {

bool Exhausted(gomb::CStreamI& in)
{
    return in.eof() && in.is_rbuffer_empty();
}

// One byte; false at the end of the data.
bool ReadByte(gomb::CStreamI& in, char& c)
{
    return in.read(&c, 1) == 1;
}

// The separator or line end after a value of a binary body; text bodies end their
// tokens themselves.
void SkipSeparator(gomb::CStreamI& in)
{
    if (!in.ascii()) {
        char c = 0;
        in >> c;
    }
}

// Skips the rest of the line, at most kMaxLine bytes, its "\n" included.
void SkipLine(gomb::CStreamI& in)
{
    char c = 0;
    for (int i = 0; i < kMaxLine && ReadByte(in, c); ++i)
        if (c == '\n')
            return;
}

} // namespace

bool WriteChunks(gomb::CStreamO& out, const ProjectBodyValues& v,
    const std::function<bool(gomb::CStreamO&)>& writeModel)
{
    out << "QNUNIT " << int(v.unit) << "\n";
    out << "QNMATR " << v.local;
    out << "QNGMTR " << v.global;
    out << "QNCMRA " << double(v.halfWidth) << "\n";
    out << "TEXWTH " << int(v.texWidth) << "\n";
    out << "BLKWTH " << int(v.blockWidth) << "\n";
    out << "TEXCOR " << int(v.palette.size()) << "\n";
    for (unsigned i = 0; i < v.palette.size(); ++i) {
        const std::uint32_t c = std::uint32_t(v.palette[int(i)]);
        out << int((c >> 16) & 0xFF) << " " << int((c >> 8) & 0xFF) << " " << int(c & 0xFF) << "\n";
    }
    out << "TOYMSH " << "\n";
    if (writeModel && !writeModel(out))
        return false;
    out << "FILEND";
    return true;
}

bool EndsWithFileEnd(const std::string& path)
{
    platform::File file;
    if (!file.Open(path, 0))
        return false;
    const std::uint64_t size = file.Size();
    if (size < 6)
        return false;
    char tail[6] = {};
    return pread(file.Handle(), tail, 6, off_t(size - 6)) == 6 && std::memcmp(tail, "FILEND", 6) == 0;
}

bool SkipToBodyStart(gomb::CStreamI& in)
{
    for (;;) {
        std::string line;
        char c = 0;
        bool any = false;
        while (line.size() < std::size_t(kMaxLine) && ReadByte(in, c)) {
            any = true;
            if (c == '\n')
                break;
            line.push_back(c);
        }
        if (line.compare(0, 6, "TYDATA") == 0)
            return true;
        if (!any)
            return false;
    }
}

bool ReadChunks(gomb::CStreamI& in, ProjectBodyValues& v, const ReadHooks& hooks)
{
    // A body without the model is no project (a save would replace the file with an
    // empty one), and a part record after the model block means the model's part
    // count does not match its records.
    bool model = false;
    for (;;) {
        if (Exhausted(in))
            return model;
        char tag[6] = {};
        if (in.read(tag, 6) < 6)
            return model;
        auto is = [&tag](const char* name) { return std::memcmp(tag, name, 6) == 0; };
        if (is("FILEND"))
            return model;
        if (model && is("QNTYID"))
            return false;
        if (is("QNUNIT")) {
            SkipSeparator(in);
            in >> v.unit;
            SkipSeparator(in);
        } else if (is("QNMATR") || is("QNGMTR")) {
            gomb::MatX4& m = is("QNMATR") ? v.local : v.global;
            SkipSeparator(in);
            in >> m;
            if (in.ascii()) {
                char c = 0;
                ReadByte(in, c);
            }
            for (double x : m.m)
                if (!std::isfinite(x))
                    return false; // a damaged view record

        } else if (is("QNCMRA")) {
            SkipSeparator(in);
            in >> v.halfWidth;
            SkipSeparator(in);
            if (!std::isfinite(v.halfWidth))
                return false;
        } else if (is("TEXWTH")) {
            SkipSeparator(in);
            int width = 0;
            in >> width;
            SkipSeparator(in);
            // Swatches and paint blocks are written into textures of this width.
            if (width != hooks.textureWidth || !palette::IsUsableLayout(width, v.blockWidth))
                return false;
            v.texWidth = width;
        } else if (is("BLKWTH")) {
            SkipSeparator(in);
            int block = 0;
            in >> block;
            SkipSeparator(in);
            if (!palette::IsUsableLayout(v.texWidth, block))
                return false;
            v.blockWidth = block;
        } else if (is("TEXCOR")) {
            SkipSeparator(in);
            int count = 0;
            in >> count;
            SkipSeparator(in);
            if (count < 0)
                return false;
            // The count is not trusted: the entries must be there, one by one.
            v.palette.clear();
            for (int i = 0; i < count; ++i) {
                if (Exhausted(in))
                    return false;
                int rgb[3] = {0, 0, 0};
                for (int& value : rgb) {
                    in >> value;
                    SkipSeparator(in);
                }
                v.palette.push_back(int(0xFF000000u + std::uint32_t(rgb[0]) * 65536u
                                        + std::uint32_t(rgb[1]) * 256u + std::uint32_t(rgb[2])));
            }
            if (hooks.onPalette)
                hooks.onPalette(v);
        } else if (is("TOYMSH")) {
            SkipLine(in);
            if (!hooks.readModel || !hooks.readModel(in))
                return false;
            model = true;
        }
        // Any other six bytes are not a chunk: the next six are read as a tag.
    }
}

} // namespace projectbody
