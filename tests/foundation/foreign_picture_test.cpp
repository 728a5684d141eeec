// Pictures as other programs write them, made here with the format libraries
// themselves (libjpeg, libpng) and their options that our own writers never use:
// progressive and subsampled JPEGs, restart markers, Adobe inks, PNGs of every
// colour type and depth with transparency chunks, interlaced, with their end
// chunk missing or a damaged data chunk, and pictures that unpack to far more
// than their file. Each reads as written or ends in false.
#include <gtest/gtest.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "foundation/image_io.h"
#include "tests/foundation/image_test_support.h"

using gomb::ColorI;
using gomb::PixelImage;
using namespace imagetest;

namespace {

// A smooth picture with a sharp edge: colours a lossy coder keeps close.
ColorI Smooth(unsigned x, unsigned y, unsigned w, unsigned h)
{
    // In a 61 by 43 picture red runs from 40 to 217 and green from 30 to 225, and blue is 60 or
    // 200. No channel comes near 0 or 255, so coding errors are not hidden by clipping. The jump
    // in blue at w / 2 is the sharp edge.
    const unsigned r = 40 + 180 * x / w, g = 30 + 200 * y / h, b = x < w / 2 ? 60u : 200u;
    return ColorI((unsigned char)r, (unsigned char)g, (unsigned char)b, 255);
}

// ---- JPEG through libjpeg ----

struct JpegOptions {
    int components = 3;              // 1 grey, 3 colour, 4 inks
    J_COLOR_SPACE stored = JCS_YCbCr; // the colour space of the file
    // For YCbCr the two chroma components stay at 1 x 1, so 2 x 2 here means chroma at half size
    // both ways, known as 4:2:0.
    int lumaH = 2, lumaV = 2;        // sampling of the first component
    bool progressive = false;
    unsigned restartInterval = 0;    // in MCUs
    int restartRows = 0;             // in MCU rows
    bool adobe = false;
    bool arithmetic = false;         // arithmetic coding instead of Huffman tables
};

// pub must stay the first member: libjpeg hands the callbacks a pointer to it, and they cast that
// pointer back to the whole struct.
struct JpegSink {
    jpeg_destination_mgr pub;
    std::string* out;
    JOCTET buffer[4096];
};

// Called by libjpeg before the first byte and by SinkEmpty after each full buffer, to offer the
// whole buffer again.
void SinkInit(j_compress_ptr c)
{
    JpegSink* s = reinterpret_cast<JpegSink*>(c->dest);
    s->pub.next_output_byte = s->buffer;
    s->pub.free_in_buffer = sizeof s->buffer;
}
boolean SinkEmpty(j_compress_ptr c)
{
    JpegSink* s = reinterpret_cast<JpegSink*>(c->dest);
    // libjpeg calls this when the buffer is full, and the whole buffer counts whatever
    // free_in_buffer says. Returning TRUE tells it that the bytes were taken.
    s->out->append(reinterpret_cast<const char*>(s->buffer), sizeof s->buffer);
    SinkInit(c);
    return TRUE;
}
// Appends the last, partly filled buffer: with 4000 of the 4096 bytes still free, 96 are written.
void SinkTerm(j_compress_ptr c)
{
    JpegSink* s = reinterpret_cast<JpegSink*>(c->dest);
    s->out->append(reinterpret_cast<const char*>(s->buffer), sizeof s->buffer - s->pub.free_in_buffer);
}

// The picture as a JPEG file; four components are written as Photoshop writes
// its inks, inverted (255 where there is no ink), black all 255.
std::string WriteJpeg(const PixelImage& img, const JpegOptions& o)
{
    std::string out;
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    // The error manager has to be in place before jpeg_create_compress, which can report errors
    // itself. The standard one ends the process on a fatal error, so a failed encoding does not
    // come back as an empty string.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    JpegSink sink;
    sink.out = &out;
    sink.pub.init_destination = SinkInit;
    sink.pub.empty_output_buffer = SinkEmpty;
    sink.pub.term_destination = SinkTerm;
    c.dest = &sink.pub;
    c.image_width = img.Width();
    c.image_height = img.Height();
    c.input_components = o.components;
    // Describes the samples handed in, not those stored. It must be set before jpeg_set_defaults,
    // which derives its settings from it.
    c.in_color_space = o.components == 1 ? JCS_GRAYSCALE : o.components == 3 ? JCS_RGB : JCS_CMYK;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    // Resets the sampling factors and the Adobe marker flag to suit the colour space, so both are
    // set only after this call.
    jpeg_set_colorspace(&c, o.stored);
    // A single grey component has no other to be sampled against and stays at 1 x 1.
    c.comp_info[0].h_samp_factor = o.components == 1 ? 1 : o.lumaH;
    c.comp_info[0].v_samp_factor = o.components == 1 ? 1 : o.lumaV;
    // The scan script depends on the number of components and the colour space, so it is made once
    // those are settled.
    if (o.progressive)
        jpeg_simple_progression(&c);
    c.restart_interval = o.restartInterval;
    // When above 0, libjpeg works out the restart interval from this number of rows and the
    // interval set before it no longer counts.
    c.restart_in_rows = o.restartRows;
    c.write_Adobe_marker = o.adobe ? TRUE : FALSE;
    c.arith_code = o.arithmetic ? TRUE : FALSE;
    jpeg_start_compress(&c, TRUE);
    std::vector<JSAMPLE> row(std::size_t(img.Width()) * unsigned(o.components));
    while (c.next_scanline < c.image_height) {
        // jpeg_write_scanlines advances next_scanline, so the loop has no counter of its own.
        const unsigned y = c.next_scanline;
        for (unsigned x = 0; x < img.Width(); ++x) {
            const ColorI& p = img(x, y);
            JSAMPLE* s = &row[std::size_t(x) * unsigned(o.components)];
            if (o.components == 1) {
                // A grey file keeps only the green channel, and the test therefore compares all
                // three channels read with green.
                s[0] = p.g;
            } else {
                s[0] = p.r;
                s[1] = p.g;
                s[2] = p.b;
                // With inverted inks a channel is ink times black over 255, so a black of 255
                // leaves red, green and blue as they are: 217 * 255 / 255 = 217.
                if (o.components == 4)
                    s[3] = 255;
            }
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    // Writes what is still buffered, through SinkTerm; until then the string lacks the end of the
    // file.
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    return out;
}

// ---- PNG through libpng ----

struct PngRecipe {
    int colourType = PNG_COLOR_TYPE_RGB;
    int depth = 8;
    bool interlaced = false;
    // Samples of one pixel at the file's depth (palette: its index); none: all zero.
    std::function<std::vector<unsigned>(unsigned x, unsigned y)> samples;
    std::vector<png_color> palette;
    std::vector<png_byte> paletteAlpha; // tRNS of a palette picture
    bool transparentColour = false;     // tRNS of a grey or colour picture
    png_color_16 transparent{};
};

void PngAppend(png_structp png, png_bytep p, png_size_t n)
{
    // The io pointer is the string that WritePng gave to png_set_write_fn.
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(p), n);
}
// A string needs no flushing, but the function must be there: given null, libpng falls back on its
// own flush, which takes the io pointer for a FILE.
void PngNoFlush(png_structp) {}

std::string WritePng(unsigned w, unsigned h, const PngRecipe& s)
{
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here with a nonzero value. The empty string then tells
    // the caller that nothing was written.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return std::string();
    }
    png_set_write_fn(png, &out, PngAppend, PngNoFlush);
    png_set_IHDR(png, info, w, h, s.depth, s.colourType, s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
        PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Palette and transparency belong in front of the image data, so they are set before
    // png_write_info writes those chunks. The tRNS chunk is either a list of alphas for the
    // palette or one colour that counts as transparent.
    if (!s.palette.empty())
        png_set_PLTE(png, info, s.palette.data(), int(s.palette.size()));
    if (!s.paletteAlpha.empty())
        png_set_tRNS(png, info, s.paletteAlpha.data(), int(s.paletteAlpha.size()), nullptr);
    if (s.transparentColour)
        png_set_tRNS(png, info, nullptr, 0, &s.transparent);
    png_write_info(png, info);
    const int channels = s.colourType == PNG_COLOR_TYPE_GRAY || s.colourType == PNG_COLOR_TYPE_PALETTE ? 1
        : s.colourType == PNG_COLOR_TYPE_GRAY_ALPHA                                           ? 2
        : s.colourType == PNG_COLOR_TYPE_RGB                                                  ? 3
                                                                                             : 4;
    // Rounds the bits of a row up to whole bytes: 13 pixels of one bit take (13 + 7) / 8 = 2
    // bytes.
    const std::size_t rowBytes = (std::size_t(w) * unsigned(channels) * unsigned(s.depth) + 7) / 8;
    std::vector<std::vector<png_byte>> rows(h, std::vector<png_byte>(rowBytes, 0));
    // Without a samples function the rows stay zero, which gives a picture of one value at no cost
    // per pixel.
    for (unsigned y = 0; y < h && s.samples; ++y)
        for (unsigned x = 0; x < w; ++x) {
            const std::vector<unsigned> v = s.samples(x, y);
            for (int k = 0; k < channels; ++k) {
                // Position of the sample in bits from the start of the row. At depth 2, pixel 5 of
                // a grey row starts at bit 10, which is byte 1 with a shift of 8 - 2 - 2 = 4.
                const std::size_t bit = (std::size_t(x) * unsigned(channels) + unsigned(k)) * unsigned(s.depth);
                png_byte* at = &rows[y][bit / 8];
                if (s.depth == 16) {
                    // PNG stores 16-bit samples with the high byte first.
                    at[0] = png_byte(v[std::size_t(k)] >> 8);
                    at[1] = png_byte(v[std::size_t(k)] & 0xFF);
                } else if (s.depth == 8) {
                    at[0] = png_byte(v[std::size_t(k)]);
                } else {
                    const unsigned shift = 8 - unsigned(s.depth) - unsigned(bit % 8);
                    // The first pixel sits in the highest bits. Combining with OR needs the zeroed
                    // row and a sample that fits its depth; a larger one would spill into its
                    // neighbour.
                    at[0] = png_byte(at[0] | (v[std::size_t(k)] << shift));
                }
            }
        }
    std::vector<png_bytep> pointers;
    for (auto& r : rows)
        pointers.push_back(r.data());
    // Takes all the rows at once and makes the passes of an interlaced file itself, so both kinds
    // share this call.
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Reads through the stream and codec classes that the tests are about. The codec is bound to img
// and leaves the picture there; the result says whether it accepted the file.
bool Read(bool jpeg, const std::string& bytes, PixelImage& img)
{
    gomb::CStreamMem mem;
    Fill(mem, bytes);
    if (jpeg) {
        gomb::JPGImage codec(img);
        return codec.Read(mem);
    }
    gomb::PNGImage codec(img);
    return codec.Read(mem);
}

} // namespace

TEST(ForeignPictures, JpegsAsCamerasAndEditorsWriteThem)
{
    // Odd sizes leave part of the last blocks outside the picture.
    const unsigned w = 61, h = 43;
    // 61 columns are seven blocks of 8 and 5 more, 43 rows are five blocks and 3 more.
    PixelImage src(w, h);
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x)
            src(x, y) = Smooth(x, y, w, h);
    // Starts from the default options and applies a single function, so each case spells out just
    // its differences.
    auto with = [](std::function<void(JpegOptions&)> set) {
        JpegOptions o;
        set(o);
        return o;
    };
    const struct Case {
        const char* name;
        JpegOptions options;
    } cases[] = {
        {"baseline 4:2:0", JpegOptions()},
        {"4:4:4", with([](JpegOptions& o) { o.lumaH = o.lumaV = 1; })},
        {"4:2:2", with([](JpegOptions& o) { o.lumaV = 1; })},
        {"4:1:1", with([](JpegOptions& o) { o.lumaH = 4, o.lumaV = 1; })},
        {"4:4:0", with([](JpegOptions& o) { o.lumaH = 1, o.lumaV = 2; })},
        {"progressive", with([](JpegOptions& o) { o.progressive = true; })},
        {"progressive 4:1:1", with([](JpegOptions& o) { o.progressive = true, o.lumaH = 4, o.lumaV = 1; })},
        {"a restart marker at every block", with([](JpegOptions& o) { o.restartInterval = 1; })},
        {"a restart marker at every row", with([](JpegOptions& o) { o.restartRows = 1; })},
        {"progressive with restart markers", with([](JpegOptions& o) { o.progressive = true, o.restartInterval = 3; })},
        {"grey", with([](JpegOptions& o) { o.components = 1, o.stored = JCS_GRAYSCALE; })},
        {"Adobe CMYK", with([](JpegOptions& o) { o.components = 4, o.stored = JCS_CMYK, o.adobe = true; })},
        {"Adobe YCCK", with([](JpegOptions& o) { o.components = 4, o.stored = JCS_YCCK, o.adobe = true; })},
        {"Adobe YCCK progressive",
            with([](JpegOptions& o) { o.components = 4, o.stored = JCS_YCCK, o.adobe = true, o.progressive = true; })},
        {"arithmetic-coded", with([](JpegOptions& o) { o.arithmetic = true; })},
        {"arithmetic-coded progressive with restart markers",
            with([](JpegOptions& o) { o.arithmetic = true, o.progressive = true, o.restartInterval = 2; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = WriteJpeg(src, c.options);
        ASSERT_FALSE(file.empty());
        // A new picture for each file, so nothing read earlier can pass for a result.
        PixelImage got;
        ASSERT_TRUE(Read(true, file, got));
        ASSERT_EQ(got.Width(), w);
        ASSERT_EQ(got.Height(), h);
        const bool grey = c.options.components == 1;
        // Chroma halved or quartered smears the sharp edge over a few pixels;
        // away from it every pixel is close.
        int worst = 0;
        for (unsigned y = 0; y < h; ++y)
            for (unsigned x = 0; x < w; ++x) {
                const ColorI want = src(x, y);
                const ColorI& p = got(x, y);
                ASSERT_EQ(int(p.a), 255);
                // Leaves out columns 25 to 34, around the edge between 29 and 30. Adding 5 to x,
                // instead of taking it from w / 2, cannot wrap below zero in unsigned arithmetic.
                if (x + 5 >= w / 2 && x <= w / 2 + 4)
                    continue;
                // A grey file comes back as three equal channels, so each is held against the
                // green that was written.
                const int d[3] = {int(p.r) - (grey ? want.g : want.r), int(p.g) - want.g,
                    int(p.b) - (grey ? want.g : want.b)};
                for (int k : d)
                    worst = std::max(worst, std::abs(k));
            }
        EXPECT_LE(worst, 16);

        // Cut anywhere inside its scans, the file is refused.
        for (std::size_t keep : {file.size() * 2 / 3, file.size() - 3}) {
            // The second length drops the two-byte end marker and one byte of scan data before it,
            // so even a nearly complete file must fail.
            PixelImage cut;
            EXPECT_FALSE(Read(true, file.substr(0, keep), cut)) << "cut to " << keep << " bytes";
        }
    }

    // Arithmetic codes spend next to nothing on blank blocks, and the encoder
    // drops the zero bytes its data would end with: a blank picture of two
    // million pixels is a few hundred bytes and still a good file, so no check
    // of its size against its bytes may refuse it.
    PixelImage blank(1024, 2048);
    blank.Fill(ColorI(255, 255, 255, 255));
    JpegOptions arithmetic;
    arithmetic.arithmetic = true;
    const std::string small = WriteJpeg(blank, arithmetic);
    // Confirms the premise: if the file were not this small, reading it would show nothing about
    // such a check.
    EXPECT_LT(small.size(), 1024u);
    PixelImage whole;
    ASSERT_TRUE(Read(true, small, whole));
    EXPECT_EQ(whole.Width(), 1024u);
    EXPECT_EQ(whole.Height(), 2048u);
    // The last pixel of the last row depends on the dropped bytes being taken as zeros.
    EXPECT_EQ(Packed(whole(1023, 2047)), Packed(ColorI(255, 255, 255, 255)));

    // Samples of 12 bits (medical and raw-photo tools) are more than the reader
    // decodes: the frame header says so and the file is refused.
    std::string twelve = WriteJpeg(src, JpegOptions());
    const std::size_t frame = twelve.find("\xFF\xC0");
    ASSERT_NE(frame, std::string::npos);
    twelve[frame + 1] = '\xC1'; // extended sequential, the frame type of 12-bit files
    // Two marker bytes and a two-byte length come before the sample precision, which is 8 in the
    // file as written.
    twelve[frame + 4] = 12;
    PixelImage got;
    EXPECT_FALSE(Read(true, twelve, got));
}

TEST(ForeignPictures, PngsOfEveryColourTypeDepthAndTransparency)
{
    const unsigned w = 13, h = 9;
    // A pattern of values from 0 to range - 1 that changes along both axes: with a range of 16,
    // (1, 0) gives 37 % 16 = 5 and (0, 1) gives 11.
    auto wave = [](unsigned x, unsigned y, unsigned range) { return (x * 37 + y * 11) % range; };
    const std::vector<png_color> palette = {{0, 0, 0}, {255, 0, 0}, {0, 200, 0}, {10, 20, 250}, {255, 255, 255}};
    struct Case {
        const char* name;
        PngRecipe recipe;
        // The colour read at (x, y).
        std::function<ColorI(unsigned x, unsigned y)> want;
    };
    auto recipe = [](int type, int depth, std::function<std::vector<unsigned>(unsigned, unsigned)> samples) {
        PngRecipe s;
        s.colourType = type;
        s.depth = depth;
        s.samples = std::move(samples);
        return s;
    };
    auto grey = [](unsigned v) { return ColorI((unsigned char)v, (unsigned char)v, (unsigned char)v, 255); };
    std::vector<Case> cases;
    for (int depth : {1, 2, 4, 8, 16}) {
        // The largest sample at this depth, which is also the divisor that stretches small depths
        // to 255.
        const unsigned top = (1u << depth) - 1;
        // These functions run long after this loop has ended, so they copy top; a reference to it
        // would dangle. Cases that capture by reference use only locals of the whole test.
        cases.push_back({"grey", recipe(PNG_COLOR_TYPE_GRAY, depth, [=](unsigned x, unsigned y) {
                             return std::vector<unsigned>{wave(x, y, top + 1)};
                         }),
            [=](unsigned x, unsigned y) {
                const unsigned v = wave(x, y, top + 1);
                // Small depths are stretched, so 2 of 3 becomes 2 * 255 / 3 = 170. A 16-bit sample
                // gives its high byte: the 532 at (12, 8) reads as 2.
                return grey(depth == 16 ? v >> 8 : v * 255 / top);
            }});
    }
    // A grey picture whose one grey is transparent (tRNS of a grey picture).
    {
        PngRecipe s = recipe(PNG_COLOR_TYPE_GRAY, 4, [&](unsigned x, unsigned y) { return std::vector<unsigned>{wave(x, y, 16)}; });
        s.transparentColour = true;
        s.transparent.gray = 5;
        cases.push_back({"grey 4-bit with a transparent grey", s, [&](unsigned x, unsigned y) {
                             const unsigned v = wave(x, y, 16);
                             // 17 is 255 / 15, so the grey 15 becomes 255 exactly. The transparent
                             // 5, found at (1, 0), keeps its colour 85 and loses only its alpha.
                             ColorI c = grey(v * 17);
                             c.a = v == 5 ? 0 : 255;
                             return c;
                         }});
    }
    for (int depth : {8, 16})
        cases.push_back({"grey and alpha", recipe(PNG_COLOR_TYPE_GRAY_ALPHA, depth, [=](unsigned x, unsigned y) {
                             const unsigned v = wave(x, y, 256), a = (x * 20) % 256;
                             // Times 257 puts the same value into both bytes, 200 becoming 0xC8C8,
                             // so both depths are expected to read alike.
                             return depth == 16 ? std::vector<unsigned>{v * 257, a * 257} : std::vector<unsigned>{v, a};
                         }),
            [&](unsigned x, unsigned y) {
                ColorI c = grey(wave(x, y, 256));
                c.a = (unsigned char)((x * 20) % 256);
                return c;
            }});
    for (int depth : {1, 2, 4, 8}) {
        // A palette may hold no more colours than the depth can number: 2 at one bit, 4 at two,
        // and all 5 from four bits up.
        const unsigned colours = std::min<unsigned>(unsigned(palette.size()), 1u << depth);
        PngRecipe s = recipe(PNG_COLOR_TYPE_PALETTE, depth, [=](unsigned x, unsigned y) {
            return std::vector<unsigned>{wave(x, y, colours)};
        });
        s.palette.assign(palette.begin(), palette.begin() + colours);
        // Fewer alpha entries than colours (but for 1 bit): the rest are opaque.
        s.paletteAlpha = {255, 0, 128};
        // With one bit there are two colours, so the third alpha is cut off; a list longer than
        // the palette would be invalid.
        s.paletteAlpha.resize(std::min<std::size_t>(3, colours));
        cases.push_back({"palette with transparency", s, [=](unsigned x, unsigned y) {
                             const unsigned i = wave(x, y, colours);
                             const png_color& p = palette[i];
                             // The expected alpha of every index, with 255 for the colours that
                             // have no entry in the file.
                             const unsigned char a[] = {255, 0, 128, 255, 255};
                             return ColorI(p.red, p.green, p.blue, a[i]);
                         }});
    }
    {
        PngRecipe s = recipe(PNG_COLOR_TYPE_RGB, 8, [&](unsigned x, unsigned y) {
            return std::vector<unsigned>{wave(x, y, 3) * 100, 50, 7};
        });
        s.transparentColour = true;
        // All three channels have to match. Red is 0, 100 or 200 over a fixed green and blue, so
        // the pixels with a wave of 1, such as (1, 0), turn transparent.
        s.transparent.red = 100;
        s.transparent.green = 50;
        s.transparent.blue = 7;
        cases.push_back({"colour with a transparent colour", s, [&](unsigned x, unsigned y) {
                             const unsigned r = wave(x, y, 3) * 100;
                             return ColorI((unsigned char)r, 50, 7, r == 100 ? 0 : 255);
                         }});
    }
    cases.push_back({"colour and alpha 16-bit", recipe(PNG_COLOR_TYPE_RGB_ALPHA, 16, [&](unsigned x, unsigned y) {
                         return std::vector<unsigned>{wave(x, y, 256) * 257, 65535 - x * 1000, y * 7000, 30000 + x};
                     }),
        [&](unsigned x, unsigned y) {
            // Takes the high byte and does not round: at x = 1 green is 64535 and reads as 252,
            // where scaling to 255 would give 251. The colours are not multiplied by alpha, which
            // is 117 all over.
            return ColorI((unsigned char)wave(x, y, 256), (unsigned char)((65535 - x * 1000) >> 8),
                (unsigned char)((y * 7000) >> 8), (unsigned char)((30000 + x) >> 8));
        }});
    // Every case again, interlaced.
    const std::size_t plain = cases.size();
    for (std::size_t i = 0; i < plain; ++i) {
        // A copy and not a reference, since push_back may reallocate the vector and move every
        // case.
        Case c = cases[i];
        c.recipe.interlaced = true;
        cases.push_back(c);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << ", " << c.recipe.depth << " bits"
                                        << (c.recipe.interlaced ? ", interlaced" : ""));
        const std::string file = WritePng(w, h, c.recipe);
        ASSERT_FALSE(file.empty());
        PixelImage got;
        ASSERT_TRUE(Read(false, file, got));
        ASSERT_EQ(got.Width(), w);
        ASSERT_EQ(got.Height(), h);
        for (unsigned y = 0; y < h; ++y)
            for (unsigned x = 0; x < w; ++x)
                ASSERT_EQ(Packed(got(x, y)), Packed(c.want(x, y))) << x << "," << y;
    }
}

TEST(ForeignPictures, PngsWithDamagedOrMissingChunksAndBombs)
{
    const unsigned w = 40, h = 30;
    PngRecipe rgb;
    // The samples end at 39 * 6 = 234 and 29 * 8 = 232, so they fit a byte without wrapping.
    rgb.samples = [](unsigned x, unsigned y) { return std::vector<unsigned>{x * 6, y * 8, 99}; };
    const std::string good = WritePng(w, h, rgb);
    // The end chunk is 12 bytes long: a length, the type and a checksum of 4 bytes each. The type
    // therefore starts 8 bytes before the end, and cutting 12 bytes removes exactly this chunk.
    ASSERT_EQ(good.substr(good.size() - 8, 4), "IEND");
    const std::size_t idat = good.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    std::string badData = good;
    badData[idat + 10] = char(badData[idat + 10] ^ 0x55); // inside the compressed rows; the CRC no longer matches

    // A picture of one colour unpacks to far more than its file: 1-bit grey
    // rows of zeros.
    PngRecipe zeros;
    zeros.colourType = PNG_COLOR_TYPE_GRAY;
    zeros.depth = 1;
    // 268,435,456 pixels, or 32 MB of packed rows, from a file that is checked to stay under 64
    // KB. The 2048 by 2048 picture is just as uniform but has a sixty-fourth of the pixels and
    // must still read, so a high ratio alone is no reason to refuse a file.
    const std::string bomb = WritePng(16384, 16384, zeros);
    ASSERT_LT(bomb.size(), 64u * 1024u);
    const std::string withinTheCap = WritePng(2048, 2048, zeros);

    // reads is the expected result. The file cut at idat + 20 keeps the type and 16 bytes of
    // compressed data, far too few for 30 rows.
    const struct {
        const char* name;
        std::string bytes;
        bool reads;
    } cases[] = {
        {"no end chunk, as some writers stop", good.substr(0, good.size() - 12), true},
        {"bytes after the end chunk", good + std::string(100, '\x7f'), true},
        {"a damaged data chunk", badData, false},
        {"a data chunk cut short", good.substr(0, idat + 20), false},
        {"16384 x 16384 in a few kilobytes", bomb, false},
        {"2048 x 2048 in a few kilobytes", withinTheCap, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PixelImage got;
        EXPECT_EQ(Read(false, c.bytes, got), c.reads);
        // Only the 40-pixel-wide picture has the colours computed here. Its last pixel, (234, 232,
        // 99), shows that the rows were unpacked to the end.
        if (c.reads && got.Width() == w) {
            EXPECT_EQ(Packed(got(w - 1, h - 1)), Packed(ColorI((unsigned char)((w - 1) * 6), (unsigned char)((h - 1) * 8), 99, 255)));
        }
    }
    // Asks the size check directly about the dimensions that the reader refused above.
    EXPECT_FALSE(gomb::ImageSizeAllowed(16384, 16384));
}
