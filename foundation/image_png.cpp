#include "foundation/image_png.h"

#include <algorithm>
#include <csetjmp>
#include <exception>
#include <vector>

#include <png.h>

namespace gomb {

namespace {

// Display gamma the reader corrects files with a gamma chunk for; the writer
// stores the matching file gamma so that its own files read back unchanged.
constexpr double kScreenGamma = 2.2;
constexpr double kWrittenFileGamma = 1.0 / 2.2;
// The chunks of any length that the picture does not need (texts, colour
// profiles, suggested palettes, EXIF, calibrations), each name with its 0.
constexpr png_byte kPassedOver[] = "tEXt\0zTXt\0iTXt\0iCCP\0sPLT\0eXIf\0pCAL\0sCAL";
// Deflate makes at most 1032 bytes of each compressed byte (a 258-byte copy
// in two one-bit codes).
constexpr uint64_t kMostInflation = 1032;

enum class Outcome { Ok, Refused, Fault };

[[noreturn]] void PngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngWarning(png_structp, png_const_charp) {}

// ---- reading ----

struct ReadState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    CStreamI* stream = nullptr;
    std::exception_ptr fault;
    int passes = 1;
    unsigned fileBitsPerPixel = 0; // as the rows are stored, before any change

    ~ReadState()
    {
        if (png)
            png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
};

void ReadData(png_structp png, png_bytep p, png_size_t n)
{
    ReadState* st = static_cast<ReadState*>(png_get_io_ptr(png));
    int got = 0;
    bool failed = false;
    try {
        got = st->stream->read(p, unsigned(n));
    } catch (...) {
        st->fault = std::current_exception();
        failed = true;
    }
    if (failed)
        png_error(png, "stream fault");
    if (got < 0 || png_size_t(got) != n)
        png_error(png, "the data ends early");
}

// No object with a destructor lives in these frames: the library jumps into them.
Outcome ReadHeader(ReadState& st)
{
    if (setjmp(png_jmpbuf(st.png)))
        return st.fault ? Outcome::Fault : Outcome::Refused;
    png_set_read_fn(st.png, &st, ReadData);
    png_set_user_limits(st.png, png_uint_32(kMaxImagePixels), png_uint_32(kMaxImagePixels));
    // The library takes memory for the whole of a text or profile chunk before
    // its bytes arrive, as long as the chunk's length says (a 120-byte file
    // asked for 1.1 GB). Nothing of them is shown: they are passed over a piece
    // at a time, unread.
    png_set_keep_unknown_chunks(st.png, PNG_HANDLE_CHUNK_NEVER, kPassedOver, int(sizeof kPassedOver / 5));
    png_read_info(st.png, st.info);
    const png_uint_32 w = png_get_image_width(st.png, st.info);
    const png_uint_32 h = png_get_image_height(st.png, st.info);
    if (!ImageSizeAllowed(w, h))
        return Outcome::Refused;
    const int colorType = png_get_color_type(st.png, st.info);
    const int depth = png_get_bit_depth(st.png, st.info);
    st.fileBitsPerPixel = unsigned(depth) * png_get_channels(st.png, st.info);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(st.png);
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8)
        png_set_expand_gray_1_2_4_to_8(st.png);
    if (png_get_valid(st.png, st.info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(st.png);
    if (depth == 16)
        png_set_strip_16(st.png);
    // Rows come out as the picture stores its pixels (blue, green, red, alpha),
    // so that they are decoded into the picture itself: no second copy.
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(st.png);
    png_set_bgr(st.png);
    png_set_add_alpha(st.png, 0xFF, PNG_FILLER_AFTER);
    double fileGamma = 0;
    if (png_get_gAMA(st.png, st.info, &fileGamma))
        png_set_gamma(st.png, kScreenGamma, fileGamma);
    st.passes = png_set_interlace_handling(st.png);
    png_read_update_info(st.png, st.info);
    return Outcome::Ok;
}

// Whether the rest of the stream could hold the rows the header claims: a
// hundred bytes may claim a picture of 248 MB whose first row they fill.
// A stream that cannot tell its length passes.
bool DataCouldFill(CStreamI& in, uint64_t w, uint64_t h, unsigned bitsPerPixel)
{
    uint64_t left = 0;
    if (!in.bytes_left(left))
        return true;
    const uint64_t rowBytes = (w * bitsPerPixel + 7) / 8;
    return h * rowBytes <= kMostInflation * left;
}

// The first row (of the first pass of an interlaced picture) into row, before
// the picture is made: a header that claims a huge picture over no data ends
// here, before anything of that size exists.
Outcome ReadFirstRow(ReadState& st, png_bytep row)
{
    if (setjmp(png_jmpbuf(st.png)))
        return st.fault ? Outcome::Fault : Outcome::Refused;
    png_read_row(st.png, row, nullptr);
    return Outcome::Ok;
}

// Every later row straight into its place in the picture (all passes of an
// interlaced one, each pass over every row): the picture is the only buffer of
// its size.
Outcome ReadOtherRows(ReadState& st, PixelImage& img)
{
    if (setjmp(png_jmpbuf(st.png)))
        return st.fault ? Outcome::Fault : Outcome::Refused;
    const png_uint_32 h = img.Height();
    const unsigned long calls = (unsigned long)st.passes * h;
    for (unsigned long k = 1; k < calls; ++k)
        png_read_row(st.png, reinterpret_cast<png_bytep>(&img(0, unsigned(k % h))), nullptr);
    return Outcome::Ok;
}

// ---- writing ----

struct WriteState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    CStreamO* stream = nullptr;
    std::exception_ptr fault;
    std::vector<png_byte> row;

    ~WriteState()
    {
        if (png)
            png_destroy_write_struct(&png, info ? &info : nullptr);
    }
};

void WriteData(png_structp png, png_bytep p, png_size_t n)
{
    WriteState* st = static_cast<WriteState*>(png_get_io_ptr(png));
    bool failed = false;
    try {
        st->stream->write(p, unsigned(n));
    } catch (...) {
        st->fault = std::current_exception();
        failed = true;
    }
    if (failed)
        png_error(png, "stream fault");
}

void FlushData(png_structp) {}

Outcome WriteAll(WriteState& st, const PixelImage& img, bool alpha)
{
    if (setjmp(png_jmpbuf(st.png)))
        return st.fault ? Outcome::Fault : Outcome::Refused;
    png_set_write_fn(st.png, &st, WriteData, FlushData);
    png_set_filter(st.png, 0, PNG_ALL_FILTERS);
    png_set_compression_level(st.png, 9);
    png_set_IHDR(st.png, st.info, img.Width(), img.Height(), 8, alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
        PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_gAMA(st.png, st.info, kWrittenFileGamma);
    png_write_info(st.png, st.info);
    for (unsigned y = 0; y < img.Height(); ++y) {
        png_bytep o = st.row.data();
        const ColorI* s = &img(0, y);
        for (unsigned x = 0; x < img.Width(); ++x) {
            *o++ = s[x][2];
            *o++ = s[x][1];
            *o++ = s[x][0];
            if (alpha)
                *o++ = s[x][3];
        }
        png_write_row(st.png, st.row.data());
    }
    png_write_end(st.png, st.info);
    return Outcome::Ok;
}

} // namespace

PNGImage::PNGImage(PixelImage& target, bool alpha_) : ImageIO(target), alpha(alpha_) {}

PNGImage& PNGImage::operator=(const PNGImage& o)
{
    alpha = o.alpha;
    return *this;
}

bool PNGImage::Read(CStreamI& in)
{
    ReadState st;
    st.stream = &in;
    st.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (!st.png)
        return false;
    st.info = png_create_info_struct(st.png);
    if (!st.info)
        return false;

    Outcome r = ReadHeader(st);
    if (r == Outcome::Fault)
        std::rethrow_exception(st.fault); // st frees the library's structures while unwinding
    if (r != Outcome::Ok)
        return false;

    const png_uint_32 w = png_get_image_width(st.png, st.info);
    const png_uint_32 h = png_get_image_height(st.png, st.info);
    static_assert(sizeof(ColorI) == 4, "a picture row is four bytes a pixel");
    if (png_get_color_type(st.png, st.info) != PNG_COLOR_TYPE_RGB_ALPHA || png_get_channels(st.png, st.info) != 4
        || png_get_bit_depth(st.png, st.info) != 8 || png_get_rowbytes(st.png, st.info) != std::size_t(w) * 4)
        return false;

    if (!DataCouldFill(in, w, h, st.fileBitsPerPixel))
        return false;
    std::vector<ColorI> first(w);
    r = ReadFirstRow(st, reinterpret_cast<png_bytep>(first.data()));
    if (r == Outcome::Fault)
        std::rethrow_exception(st.fault);
    if (r != Outcome::Ok)
        return false;
    PixelImage& img = *image;
    img.SetSize(w, h);
    std::copy(first.begin(), first.end(), &img(0, 0));
    r = ReadOtherRows(st, img);
    if (r == Outcome::Fault) {
        img.Clear();
        std::rethrow_exception(st.fault);
    }
    if (r != Outcome::Ok) {
        img.Clear();
        return false;
    }
    return true;
}

bool PNGImage::Write(CStreamO& out)
{
    if (image->Width() == 0 || image->Height() == 0)
        return false;
    WriteState st;
    st.stream = &out;
    st.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (!st.png)
        return false;
    st.info = png_create_info_struct(st.png);
    if (!st.info)
        return false;
    st.row.resize(std::size_t(image->Width()) * (alpha ? 4 : 3));
    const Outcome r = WriteAll(st, *image, alpha);
    if (r == Outcome::Fault)
        std::rethrow_exception(st.fault);
    return r == Outcome::Ok;
}

} // namespace gomb
