#include "foundation/image_jpg.h"

#include <csetjmp>
#include <cstdio>
#include <exception>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

#include "foundation/exif_orientation.h"

namespace gomb {

namespace {

constexpr std::size_t kInputBufferSize = 8192;
constexpr std::size_t kOutputBufferSize = 4096;
// Memory the library may take for one picture (whole-image buffers of
// progressive pictures included).
constexpr long kLibraryMemory = 1024L * 1024L * 1024L;

// Error manager of one call: a library error jumps back to the call.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    bool premature; // the library warned that the data ended before the picture did
};

[[noreturn]] void ErrorExit(j_common_ptr cinfo)
{
    ErrorManager* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    std::longjmp(err->jump, 1);
}

void SilentOutput(j_common_ptr) {}

// The library only warns when the scan ends early (at a marker or at the end of
// the data) and would fill the rest of the picture itself: for us that is a failed
// read, so decoding stops there (a few hundred bytes may claim 50 million pixels).
void NoteWarning(j_common_ptr cinfo, int level)
{
    if (level >= 0)
        return; // trace messages
    ErrorManager* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    err->pub.num_warnings++;
    const int code = err->pub.msg_code;
    if (code == JWRN_HIT_MARKER || code == JWRN_JPEG_EOF) {
        err->premature = true;
        ErrorExit(cinfo);
    }
}

void InstallErrors(ErrorManager& err)
{
    jpeg_std_error(&err.pub);
    err.pub.error_exit = ErrorExit;
    err.pub.output_message = SilentOutput;
    err.pub.emit_message = NoteWarning;
    err.premature = false;
}

// ---- reading ----

// Whether the rest of the data could hold the scans the header leads to.
// With Huffman codes every block of every component costs at least a bit for
// its DC difference and, unless the file is progressive, one more for its AC
// codes, in whichever scan codes it; a few hundred bytes may otherwise claim
// 64 M pixels and have them made, cleared and (progressive, or a component a
// scan) held as coefficients first. The whole frame counts, not the first scan:
// a first scan of a component sampled at a sixteenth of the others' would let
// 16 KB through for a 4:4:4-sized frame of 8192 x 8192. A progressive file must
// send the DC coefficients before any AC band: one opening with an AC band
// (whose end-of-band runs cover 32,767 blocks a code) is refused. Arithmetic
// codes have no floor at all (an encoder drops the zero bytes that end its
// data, so a blank 8000 x 8000 picture is a couple of hundred bytes), and a
// stream that cannot tell its length passes.
bool ScanCouldFill(const jpeg_decompress_struct& cinfo, CStreamI& in, std::size_t buffered)
{
    if (cinfo.progressive_mode && cinfo.Ss != 0)
        return false;
    uint64_t left = 0;
    if (cinfo.arith_code || !in.bytes_left(left))
        return true;
    uint64_t blocks = 0;
    for (int i = 0; i < cinfo.num_components; ++i)
        blocks += uint64_t(cinfo.comp_info[i].width_in_blocks) * cinfo.comp_info[i].height_in_blocks;
    const uint64_t bitsPerBlock = cinfo.progressive_mode ? 1 : 2;
    return blocks * bitsPerBlock <= 8 * (left + buffered);
}

struct Source {
    jpeg_source_mgr pub;
    CStreamI* stream;
    JOCTET buffer[kInputBufferSize];
    bool startOfData;
    bool premature;          // the data ended before the picture did
    std::exception_ptr fault; // a stream fault caught inside the library
};

void InitSource(j_decompress_ptr cinfo)
{
    reinterpret_cast<Source*>(cinfo->src)->startOfData = true;
}

boolean FillInput(j_decompress_ptr cinfo)
{
    Source* src = reinterpret_cast<Source*>(cinfo->src);
    int got = 0;
    bool failed = false;
    try {
        got = src->stream->read(src->buffer, unsigned(kInputBufferSize));
    } catch (...) {
        src->fault = std::current_exception();
        failed = true;
    }
    if (failed)
        ERREXIT(cinfo, JERR_FILE_READ);
    if (got <= 0) {
        if (src->startOfData)
            ERREXIT(cinfo, JERR_INPUT_EMPTY);
        WARNMS(cinfo, JWRN_JPEG_EOF);
        src->premature = true;
        src->buffer[0] = 0xFF;
        src->buffer[1] = JPEG_EOI;
        got = 2;
    }
    src->pub.next_input_byte = src->buffer;
    src->pub.bytes_in_buffer = std::size_t(got);
    src->startOfData = false;
    return TRUE;
}

void SkipInput(j_decompress_ptr cinfo, long count)
{
    Source* src = reinterpret_cast<Source*>(cinfo->src);
    if (count <= 0)
        return;
    while (count > long(src->pub.bytes_in_buffer)) {
        count -= long(src->pub.bytes_in_buffer);
        FillInput(cinfo);
    }
    src->pub.next_input_byte += count;
    src->pub.bytes_in_buffer -= std::size_t(count);
}

void TermSource(j_decompress_ptr) {}

// Everything a read owns lives here, outside the frame that jumps.
struct ReadState {
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    Source src;
    bool created = false;
    int orientation = 1; // as the EXIF block names it
    bool inks = false;   // the four components are inverted CMYK
    std::vector<JSAMPLE> row;

    ~ReadState()
    {
        if (created)
            jpeg_destroy_decompress(&cinfo);
    }
};

enum class Outcome { Ok, Refused, Fault };

// One screen channel from an inverted ink and the inverted black: both are
// 255 where there is no ink.
inline unsigned char Inked(unsigned ink, unsigned black) { return (unsigned char)((ink * black + 127) / 255); }

// No object with a destructor lives in this frame: the library jumps into it.
Outcome DecodeCore(ReadState& st)
{
    if (setjmp(st.err.jump))
        return st.src.fault ? Outcome::Fault : Outcome::Refused;
    jpeg_create_decompress(&st.cinfo);
    st.created = true;
    st.cinfo.mem->max_memory_to_use = kLibraryMemory;
    st.cinfo.src = &st.src.pub;
    st.src.pub.init_source = InitSource;
    st.src.pub.fill_input_buffer = FillInput;
    st.src.pub.skip_input_data = SkipInput;
    st.src.pub.resync_to_restart = jpeg_resync_to_restart;
    st.src.pub.term_source = TermSource;
    st.src.pub.bytes_in_buffer = 0;
    st.src.pub.next_input_byte = nullptr;

    jpeg_save_markers(&st.cinfo, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&st.cinfo, TRUE);
    for (jpeg_saved_marker_ptr m = st.cinfo.marker_list; m; m = m->next)
        if (m->marker == JPEG_APP0 + 1 && st.orientation == 1)
            st.orientation = ExifOrientation(m->data, m->data_length);
    // Photoshop's CMYK and YCCK pictures carry an Adobe marker and store their
    // inks inverted; the own writer's four channels (red, green, blue, alpha)
    // go out without that marker.
    st.inks = st.cinfo.num_components == 4 && st.cinfo.saw_Adobe_marker;
    if (!ImageSizeAllowed(st.cinfo.image_width, st.cinfo.image_height)
        || !ScanCouldFill(st.cinfo, *st.src.stream, st.src.pub.bytes_in_buffer))
        return Outcome::Refused;
    jpeg_start_decompress(&st.cinfo);
    const int comps = st.cinfo.output_components;
    if (comps != 1 && comps != 3 && comps != 4)
        return Outcome::Refused;
    if (!ImageSizeAllowed(st.cinfo.output_width, st.cinfo.output_height))
        return Outcome::Refused;
    return Outcome::Ok;
}

Outcome DecodeRows(ReadState& st, PixelImage& img)
{
    if (setjmp(st.err.jump))
        return st.src.fault ? Outcome::Fault : Outcome::Refused;
    const int comps = st.cinfo.output_components;
    const unsigned w = st.cinfo.output_width;
    JSAMPROW rowPtr = st.row.data();
    while (st.cinfo.output_scanline < st.cinfo.output_height) {
        const unsigned y = st.cinfo.output_scanline;
        if (jpeg_read_scanlines(&st.cinfo, &rowPtr, 1) != 1)
            return Outcome::Refused;
        // The picture is made once its first row has decoded: a few bytes that
        // claim a huge frame end at that row, before anything that large exists.
        if (y == 0)
            img.SetSize(w, st.cinfo.output_height);
        ColorI* o = &img(0, y);
        const JSAMPLE* s = st.row.data();
        for (unsigned x = 0; x < w; ++x, s += comps) {
            if (comps == 1)
                o[x] = ColorI(s[0], s[0], s[0], 255);
            else if (comps == 3)
                o[x] = ColorI(s[0], s[1], s[2], 255);
            else if (st.inks)
                o[x] = ColorI(Inked(s[0], s[3]), Inked(s[1], s[3]), Inked(s[2], s[3]), 255);
            else
                o[x] = ColorI(s[0], s[1], s[2], s[3]);
        }
    }
    jpeg_finish_decompress(&st.cinfo);
    return Outcome::Ok;
}

// ---- writing ----

struct Destination {
    jpeg_destination_mgr pub;
    CStreamO* stream;
    JOCTET buffer[kOutputBufferSize];
    std::exception_ptr fault;
};

void InitDestination(j_compress_ptr cinfo)
{
    Destination* dst = reinterpret_cast<Destination*>(cinfo->dest);
    dst->pub.next_output_byte = dst->buffer;
    dst->pub.free_in_buffer = kOutputBufferSize;
}

// Writes n bytes of the buffer; on a fault the library is stopped.
void Emit(j_compress_ptr cinfo, std::size_t n)
{
    Destination* dst = reinterpret_cast<Destination*>(cinfo->dest);
    bool failed = false;
    try {
        if (n > 0)
            dst->stream->write(dst->buffer, unsigned(n));
        failed = dst->stream->fail();
    } catch (...) {
        dst->fault = std::current_exception();
        failed = true;
    }
    if (failed)
        ERREXIT(cinfo, JERR_FILE_WRITE);
}

boolean EmptyOutput(j_compress_ptr cinfo)
{
    Destination* dst = reinterpret_cast<Destination*>(cinfo->dest);
    Emit(cinfo, kOutputBufferSize);
    dst->pub.next_output_byte = dst->buffer;
    dst->pub.free_in_buffer = kOutputBufferSize;
    return TRUE;
}

void TermDestination(j_compress_ptr cinfo)
{
    Destination* dst = reinterpret_cast<Destination*>(cinfo->dest);
    Emit(cinfo, kOutputBufferSize - dst->pub.free_in_buffer);
}

struct WriteState {
    jpeg_compress_struct cinfo;
    ErrorManager err;
    Destination dst;
    bool created = false;
    std::vector<JSAMPLE> row;

    ~WriteState()
    {
        if (created)
            jpeg_destroy_compress(&cinfo);
    }
};

Outcome EncodeCore(WriteState& st, const PixelImage& img, int quality, int comps)
{
    if (setjmp(st.err.jump))
        return st.dst.fault ? Outcome::Fault : Outcome::Refused;
    jpeg_create_compress(&st.cinfo);
    st.created = true;
    st.cinfo.dest = &st.dst.pub;
    st.dst.pub.init_destination = InitDestination;
    st.dst.pub.empty_output_buffer = EmptyOutput;
    st.dst.pub.term_destination = TermDestination;
    st.cinfo.image_width = img.Width();
    st.cinfo.image_height = img.Height();
    st.cinfo.input_components = comps;
    st.cinfo.in_color_space = comps == 1 ? JCS_GRAYSCALE : (comps == 3 ? JCS_RGB : JCS_CMYK);
    jpeg_set_defaults(&st.cinfo);
    jpeg_set_quality(&st.cinfo, quality, TRUE);
    // Four channels are red, green, blue and alpha, not Adobe's inverted inks.
    if (comps == 4)
        st.cinfo.write_Adobe_marker = FALSE;
    jpeg_start_compress(&st.cinfo, TRUE);
    JSAMPROW rowPtr = st.row.data();
    for (unsigned y = 0; y < img.Height(); ++y) {
        const ColorI* s = &img(0, y);
        JSAMPLE* o = st.row.data();
        for (unsigned x = 0; x < img.Width(); ++x) {
            const ColorI& c = s[x];
            if (comps == 1) {
                *o++ = JSAMPLE((int(c[2]) + int(c[1]) + int(c[0])) / 3);
            } else {
                *o++ = c[2];
                *o++ = c[1];
                *o++ = c[0];
                if (comps == 4)
                    *o++ = c[3];
            }
        }
        jpeg_write_scanlines(&st.cinfo, &rowPtr, 1);
    }
    jpeg_finish_compress(&st.cinfo);
    return Outcome::Ok;
}

} // namespace

JPGImage::JPGImage(PixelImage& target, int quality_, int components_)
    : ImageIO(target), quality(quality_), components(components_)
{
}

JPGImage& JPGImage::operator=(const JPGImage& o)
{
    quality = o.quality;
    components = o.components;
    return *this;
}

bool JPGImage::Read(CStreamI& in)
{
    ReadState st;
    InstallErrors(st.err);
    st.cinfo.err = &st.err.pub;
    st.src.stream = &in;
    st.src.startOfData = true;
    st.src.premature = false;

    Outcome r = DecodeCore(st);
    if (r == Outcome::Ok) {
        st.row.resize(std::size_t(st.cinfo.output_width) * std::size_t(st.cinfo.output_components));
        r = DecodeRows(st, *image);
    }
    if (r == Outcome::Fault)
        std::rethrow_exception(st.src.fault); // st cleans the library up while unwinding
    if (r != Outcome::Ok || st.src.premature || st.err.premature)
        return false;
    ApplyExifOrientation(*image, st.orientation);
    return true;
}

bool JPGImage::Write(CStreamO& out)
{
    if (components != 1 && components != 3 && components != 4)
        return false;
    if (image->Width() == 0 || image->Height() == 0)
        return false;
    WriteState st;
    InstallErrors(st.err);
    st.cinfo.err = &st.err.pub;
    st.dst.stream = &out;
    st.row.resize(std::size_t(image->Width()) * std::size_t(components));
    const Outcome r = EncodeCore(st, *image, quality, components);
    if (r == Outcome::Fault)
        std::rethrow_exception(st.dst.fault);
    return r == Outcome::Ok;
}

} // namespace gomb
