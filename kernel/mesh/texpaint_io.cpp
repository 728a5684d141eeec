// The paint atlas chunks "TPTWTH " .. "TPEND " inside a mesh block, in the
// current layout and the older one (whose face records and pictures are not
// taken over).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/image_bmp.h"
#include "foundation/picture_file.h"
#include "foundation/scene.h"
#include "foundation/stream.h"
#include "foundation/stream_mem.h"
#include "foundation/texture.h"
#include "kernel/mesh/block_values.h"
#include "kernel/mesh/mesh_record_budget.h"
#include "kernel/mesh/texpaint.h"
#include "platform/file.h"
#include "platform/paths.h"
#include "platform/progress.h"

using gomb::CStreamI;
using gomb::CStreamO;
using gomb::TScene;

namespace {

// Picture versions up to this one stored their pictures as byte-counted blocks
// passed through a temporary file.
constexpr int kInlinePictureVersion = 12000;
// Caps on what a chunk may claim.
constexpr int kMaxTexWidth = 16384;
constexpr int kMaxImages = 4096;
constexpr int kMaxRecords = 1 << 25;
constexpr int kMaxListEntries = 1 << 25;
constexpr int kMaxPictureBytes = 256 << 20;
// A binary face record's bytes, and how many records claim their room from the
// read's budget at a time.
constexpr unsigned kStoredRecordBytes = 17;
constexpr int kRecordsClaimed = 4096;

// One stored face record: x, y, the painted flag (one byte in binary mode) and
// the image, each followed by its separator. A binary record is taken at once.
bool ReadStoredRecord(CStreamI& in, FacePaintInfo& r)
{
    using namespace gomb::block;
    if (in.ascii())
        return ReadInt(in, r.x) && ReadInt(in, r.y) && ReadBool(in, r.painted) && ReadInt(in, r.image);
    unsigned char b[5 + 5 + 2 + 5];
    if (!TakeRecord(in, b))
        return false;
    r.x = int32_t(LoadLE32(b));
    r.y = int32_t(LoadLE32(b + 5));
    r.painted = b[10] != 0;
    r.image = int32_t(LoadLE32(b + 12));
    return true;
}

// The atlas's whole-number field a tag names, or null.
int* HeaderField(TexPaint& paint, const char tag[7])
{
    if (std::strcmp(tag, "TPTWTH") == 0)
        return &paint.texWidth;
    if (std::strcmp(tag, "TPBWTH") == 0)
        return &paint.blockWidth;
    if (std::strcmp(tag, "TPBSZE") == 0)
        return &paint.blockSize;
    if (std::strcmp(tag, "TPNIMG") == 0)
        return &paint.nImage;
    if (std::strcmp(tag, "TPNDRF") == 0)
        return &paint.nDrawFace;
    return nullptr;
}

// Reads the next chunk's tag; false at the end of the stream, on a failed read
// and at the end tag (whose byte after it is taken too).
bool NextTag(CStreamI& in, char (&tag)[7])
{
    if (in.eof() || !gomb::block::ReadTag(in, tag))
        return false;
    if (std::strcmp(tag, "TPEND ") != 0)
        return true;
    unsigned char c;
    in.read(&c, 1);
    return false;
}

// A paint picture inside the block, as the format's writer stores it: a BMP of
// 24 bits a pixel without compression, side x side pixels, its rows right after
// its 54 bytes of headers. Its bytes are taken whole before they are decoded:
// a run-length or few-bit picture would make a whole texture of a few bytes of
// the file, and a body of them would take all memory.
bool ReadStoredPicture(CStreamI& in, unsigned side, gomb::PixelImage& image)
{
    unsigned char head[54];
    if (side == 0 || side > static_cast<unsigned>(kMaxTexWidth) || !gomb::block::ReadRaw(in, head, sizeof head))
        return false;
    auto u32 = [&head](int at) {
        return static_cast<uint32_t>(head[at]) | static_cast<uint32_t>(head[at + 1]) << 8
            | static_cast<uint32_t>(head[at + 2]) << 16 | static_cast<uint32_t>(head[at + 3]) << 24;
    };
    const int32_t width = static_cast<int32_t>(u32(18)), height = static_cast<int32_t>(u32(22));
    const int32_t s = static_cast<int32_t>(side);
    if (head[0] != 'B' || head[1] != 'M' || u32(10) != sizeof head || u32(14) != 40
        || (head[28] | head[29] << 8) != 24 || u32(30) != 0 || width != s || (height != s && height != -s))
        return false;
    const unsigned rows = ((3 * side + 3) & ~3u) * side;
    gomb::CStreamMem whole(static_cast<unsigned>(sizeof head) + rows);
    whole.write(head, sizeof head);
    unsigned char chunk[65536];
    for (unsigned left = rows; left > 0;) {
        const unsigned k = left < sizeof chunk ? left : static_cast<unsigned>(sizeof chunk);
        if (!gomb::block::ReadRaw(in, chunk, k))
            return false;
        whole.write(chunk, k);
        left -= k;
    }
    return gomb::BMPImage(image, 24).Read(whole);
}

} // namespace

int TexPaint::RecordCount() const
{
    return readRecords.empty() ? static_cast<int>(faceInfo.size()) : static_cast<int>(readRecords.size());
}

void TexPaint::LayOutReadRecords(int stripUVs)
{
    if (readRecords.empty())
        return;
    faceInfo.Adopt(std::move(readRecords));
    gomb::cvector<FacePaintInfo>().swap(readRecords);
    // Those not laid out have no coordinates yet (an atlas of the older form).
    ownStripUV.clear();
    const int n = static_cast<int>(faceInfo.size());
    if (stripUVs < n) {
        gomb::cvector<StripUV> own(static_cast<unsigned>(n));
        for (int f = 0; f < stripUVs; ++f)
            own[f] = FaceStripUV(f);
        ownStripUV.Adopt(std::move(own));
    }
}

unsigned TexPaint::SceneTextureCount(TScene& scene)
{
    return scene.GetTextureCount();
}

void TexPaint::DropSceneTextures(TScene& scene, unsigned keep)
{
    while (scene.GetTextureCount() > keep)
        scene.DeleteTexture(scene.GetTextureCount() - 1);
}

bool TexPaint::SaveTexPaint(CStreamO& out, TScene& scene) const
{
    out << "TPTWTH " << texWidth << "\n";
    out << "TPBWTH " << blockWidth << "\n";
    out << "TPBSZE " << blockSize << "\n";
    out << "TPNIMG " << nImage << "\n";
    out << "TPNDRF " << nDrawFace << "\n";

    const int count = static_cast<int>(faceInfo.size());
    out << "TPFINF " << count << "\n";
    platform::ProgressSteps progress;
    for (int i = 0; i < count; ++i) {
        progress.Report(static_cast<unsigned>(static_cast<long long>(i) * 100 / count));
        const FacePaintInfo& r = faceInfo[i];
        out << r.x << " " << r.y << "\n" << r.painted << "\n" << r.image << "\n";
    }
    progress.Report(0);

    // The pictures go out unbuffered; afterwards the stream gets back the
    // buffering it had, so that a caller's unbuffered stream does not start to
    // hold back bytes it never flushes.
    const bool wasBuffered = out.buffered();
    out.flush();
    out.set_buffered(false);
    progress.Report(0);

    out << "TPIMAG " << nImage << "\n";
    for (int i = 1; i < nImage; ++i) {
        gomb::Texture* tex = i < static_cast<int>(imageTexIdx.size())
            ? scene.GetTexture(static_cast<unsigned>(imageTexIdx[i]))
            : nullptr;
        if (tex != nullptr && !tex->GetImage().Empty()) {
            gomb::BMPImage(tex->GetImage(), 24).Write(out);
        } else {
            // An image without its texture still takes its place, so that the
            // pictures after it are read into the right images: a blank one.
            const unsigned side = texWidth > 0 ? static_cast<unsigned>(texWidth) : 1u;
            gomb::PixelImage blank(side, side);
            blank.Fill(gomb::ColorI(255, 255, 255, 255));
            gomb::BMPImage(blank, 24).Write(out);
        }
    }
    out << "TPEND " << "\n";
    out.set_buffered(wasBuffered);
    return true;
}

bool TexPaint::ReadPictureToTempFile(CStreamI& in, std::string& path)
{
    path = platform::paths::TempFile("image.bmp");
    platform::File file;
    if (!file.Open(path, platform::File::modeCreate))
        return false;
    int bytes = 0;
    if (!gomb::block::ReadInt(in, bytes) || bytes < 0 || bytes > kMaxPictureBytes)
        return false;
    unsigned char chunk[65536];
    while (bytes > 0) {
        const int k = bytes < static_cast<int>(sizeof chunk) ? bytes : static_cast<int>(sizeof chunk);
        if (!gomb::block::ReadRaw(in, chunk, static_cast<unsigned>(k)) || !file.Write(chunk, static_cast<std::size_t>(k)))
            return false;
        bytes -= k;
    }
    file.Close();
    return true;
}

bool TexPaint::LoadTexPaint(CStreamI& in, TScene& scene, int version, std::string, bool binary, bool leaveRecords,
    int faces)
{
    // The read may move the faces' strips and change the layout; their
    // coordinates stay as they are until laid out again.
    KeepStripUVs();
    in.set_ascii(!binary);
    const unsigned texturesBefore = scene.GetTextureCount();
    bool ok = true;
    try {
        char tag[7];
        while (NextTag(in, tag)) {
            if (int* field = HeaderField(*this, tag)) {
                gomb::block::DropTagBlank(in);
                if (!(ok = gomb::block::ReadInt(in, *field)))
                    break;
            } else if (std::strcmp(tag, "TPFINF") == 0) {
                gomb::block::DropTagBlank(in);
                int count = 0;
                if (!(ok = gomb::block::ReadInt(in, count) && count >= 0 && count <= kMaxRecords
                          && (faces < 0 || count <= faces)))
                    break;
                // Only the stored fields are collected as they arrive (a small
                // record each), so that a count the data does not fill allocates
                // nothing large and the full records are written once, in place.
                // Room for the usual count at once, not more than a small
                // bound before the data has delivered the records.
                gomb::cvector<FacePaintInfo> recs;
                recs.reserve(static_cast<unsigned>(count < 65536 ? count : 65536));
                for (int i = 0; i < count && ok; ++i) {
                    // Without the faces to count them against, the records
                    // take their room from the read's budget as they come.
                    if (faces < 0 && i % kRecordsClaimed == 0
                        && !(ok = gomb::SpendMeshRecords(std::min(count - i, kRecordsClaimed), kStoredRecordBytes)))
                        break;
                    recs.push_back(FacePaintInfo());
                    // Cleared whole, the bytes between the fields too, so that
                    // records read alike are alike byte for byte.
                    FacePaintInfo& r = recs[static_cast<int>(recs.size()) - 1];
                    std::memset(static_cast<void*>(&r), 0, sizeof r);
                    ok = ReadStoredRecord(in, r);
                }
                if (!ok)
                    break;
                if (leaveRecords && faceInfo.empty()) {
                    // Nothing to keep: the full records can be made later.
                    readRecords = std::move(recs);
                } else {
                    faceInfo.Adopt(std::move(recs));
                    // A face new to the atlas has no coordinates until laid out.
                    gomb::cvector<StripUV>& own = ownStripUV.Edit();
                    const unsigned had = own.size();
                    own.resize(faceInfo.size());
                    for (unsigned f = had; f < own.size(); ++f)
                        own[static_cast<int>(f)] = StripUV();
                }
            } else if (std::strcmp(tag, "TPIMAG") == 0) {
                gomb::block::DropTagBlank(in);
                int count = 0;
                if (!(ok = gomb::block::ReadInt(in, count) && count >= 0 && count <= kMaxImages))
                    break;
                imageTexIdx.clear();
                imageTexIdx.push_back(0);
                if (version > kInlinePictureVersion) {
                    // The writer's side: the atlas's, or one pixel without one.
                    const unsigned side = texWidth > 0 ? static_cast<unsigned>(texWidth) : 1u;
                    for (int i = 1; i < count && ok; ++i) {
                        const unsigned idx = scene.CreateTexture();
                        imageTexIdx.push_back(static_cast<int>(idx));
                        gomb::Texture* tex = scene.GetTexture(idx);
                        ok = tex != nullptr && ReadStoredPicture(in, side, tex->GetImage());
                    }
                } else {
                    if (!(ok = nImage >= 0 && nImage <= kMaxImages))
                        break;
                    // Each picture must read and have the atlas's size as
                    // stored: one that does not read would leave its faces
                    // without paint and the brush nothing to paint on, and one
                    // of a few pixels, scaled up, would cost a whole texture for
                    // a few bytes of the file.
                    const unsigned side = texWidth > 0 ? static_cast<unsigned>(texWidth) : gomb::Texture::kSize;
                    for (int i = 1; i < nImage && ok; ++i) {
                        std::string path;
                        gomb::PixelImage picture;
                        if (!(ok = ReadPictureToTempFile(in, path) && gomb::ReadPictureByContent(path.c_str(), picture)
                                  && picture.Width() == side && picture.Height() == side))
                            break;
                        const unsigned idx = scene.CreateTexture();
                        imageTexIdx.push_back(static_cast<int>(idx));
                        gomb::Texture* tex = scene.GetTexture(idx);
                        tex->SetName(path.c_str());
                        ok = tex->FitPicture(picture, false);
                    }
                }
                if (!ok)
                    break;
            }
            // Any other tag is passed over by its six bytes alone.
        }
    } catch (...) {
        ok = false;
    }
    if (ok && texWidth > 0) {
        // The pictures must have the atlas's size: the painting addresses their
        // texels by strip position.
        for (unsigned i = 1; i < imageTexIdx.size() && ok; ++i) {
            gomb::Texture* tex = scene.GetTexture(static_cast<unsigned>(imageTexIdx[static_cast<int>(i)]));
            ok = tex != nullptr && tex->GetImage().Width() == static_cast<unsigned>(texWidth)
                && tex->GetImage().Height() == static_cast<unsigned>(texWidth);
        }
    }
    if (ok)
        ok = FinishRead(true);
    if (!ok)
        DropSceneTextures(scene, texturesBefore);
    return ok;
}

bool TexPaint::LoadTexPaint0215(CStreamI& in, TScene&, int, std::string, bool binary)
{
    KeepStripUVs();
    using namespace gomb::block;
    in.set_ascii(!binary);
    bool ok = true;
    try {
        char tag[7];
        while (NextTag(in, tag)) {
            int dropInt = 0;
            double dropDouble = 0;
            bool dropBool = false;
            if (int* field = HeaderField(*this, tag)) {
                DropTagBlank(in);
                ok = ReadInt(in, *field);
            } else if (std::strcmp(tag, "TPNFIC") == 0) {
                DropTagBlank(in);
                ok = ReadInt(in, dropInt);
            } else if (std::strcmp(tag, "TPRATI") == 0) {
                DropTagBlank(in);
                ok = ReadDouble(in, dropDouble);
            } else if (std::strcmp(tag, "TPNAME") == 0) {
                DropTagBlank(in);
                int n = 0;
                ok = ReadInt(in, n) && n >= 0 && n <= kMaxListEntries;
                for (int i = 0; i < n && ok; ++i) {
                    gomb::String s;
                    in >> s;
                    if (binary) {
                        unsigned char sep;
                        ok = ReadRaw(in, &sep, 1);
                    }
                }
            } else if (std::strcmp(tag, "TPFILC") == 0 || std::strcmp(tag, "TPMIDX") == 0) {
                DropTagBlank(in);
                const int per = tag[2] == 'F' ? 3 : 1;
                int n = 0;
                ok = ReadInt(in, n) && n >= 0 && n <= kMaxListEntries;
                for (int i = 0; i < n * per && ok; ++i)
                    ok = ReadInt(in, dropInt);
            } else if (std::strcmp(tag, "TPFTRF") == 0) {
                DropTagBlank(in);
                int n = 0;
                ok = ReadInt(in, n) && n >= 0 && n <= kMaxListEntries;
                for (int i = 0; i < n && ok; ++i)
                    ok = ReadBool(in, dropBool);
            } else if (std::strcmp(tag, "TPTPOS") == 0) {
                DropTagBlank(in);
                int n = 0;
                ok = ReadInt(in, n) && n >= 0 && n <= kMaxListEntries;
                for (int i = 0; i < 2 * n && ok; ++i)
                    ok = ReadDouble(in, dropDouble);
            } else if (std::strcmp(tag, "TPIMAG") == 0) {
                DropTagBlank(in);
                int count = 0;
                ok = ReadInt(in, count) && nImage >= 0 && nImage <= kMaxImages;
                for (int i = 1; i < nImage && ok; ++i) {
                    std::string path;
                    ok = ReadPictureToTempFile(in, path);
                }
            }
            if (!ok)
                break;
        }
    } catch (...) {
        ok = false;
    }
    if (!ok)
        return false;
    // The face records are not taken from this layout: those the atlas already
    // had are listed by image as far as their image exists.
    if (!FinishRead(false))
        return false;
    imageTexIdx.clear();
    return true;
}

bool TexPaint::FinishRead(bool checkRecords)
{
    if (texWidth < 0 || texWidth > kMaxTexWidth || blockWidth < 0 || blockWidth > texWidth || blockSize < 0
        || blockSize > texWidth || nImage < 0 || nImage > kMaxImages || nDrawFace < 0)
        return false;
    if (blockWidth > 0 && blockSize != texWidth / blockWidth)
        return false;
    // The records in force: those read and not yet laid out, else the full ones.
    const bool read = !readRecords.empty();
    const int count = RecordCount();
    auto at = [&](int i) -> const FacePaintInfo& { return read ? readRecords[i] : faceInfo[i]; };
    for (int i = 0; checkRecords && i < count; ++i) {
        const FacePaintInfo& r = at(i);
        if (r.image < 0 || r.image >= nImage || r.x < 0 || r.y < 0)
            return false;
        // Against the room left, not the strip's end: a corner near the int's
        // end would wrap round past the edge and pass.
        if (texWidth > 0 && (r.x > texWidth - 3 * blockWidth || r.y > texWidth - blockWidth))
            return false;
    }
    imageFaces.clear();
    imageFaces.resize(static_cast<unsigned>(nImage));
    for (int i = 0; i < nImage; ++i)
        imageFaces[i].clear();
    for (int f = 0; f < count; ++f) {
        const int image = at(f).image;
        if (image >= 0 && image < nImage)
            imageFaces[image].push_back(f);
    }
    return true;
}
