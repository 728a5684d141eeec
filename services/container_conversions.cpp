// Whole container files: a plain file compressed into a container, a container
// read into memory (along a reader, or plainly) or decompressed into a plain
// file, its version scanned and its header read. The writer and the reader of
// one container are in bz_container.cpp.
#include "services/bz_container.h"

#include <algorithm>
#include <atomic>
#include <bzlib.h>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/file.h"
#include "services/bz_parallel.h"
#include "services/bz_parallel_write.h"
#include "services/container_body.h"
#include "services/container_files.h"

using namespace containerfiles;

namespace {

// "%s %d" of a header line: the number after the first word; false without one.
bool NumberAfterWord(const std::string& line, int& value)
{
    std::string::size_type p = line.find_first_not_of(" \t\r\n\v\f");
    if (p == std::string::npos)
        return false;
    p = line.find_first_of(" \t\r\n\v\f", p);
    if (p == std::string::npos)
        return false;
    const char* s = line.c_str() + p;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(s, &end, 10);
    if (end == s || errno == ERANGE || v > 2147483647L || v < -2147483647L - 1)
        return false;
    value = int(v);
    return true;
}

} // namespace

// ---------------------------------------------------------------- conversions

bool CompressContainer(const std::string& plainPath, const std::string& target, std::string* error)
{
    auto fail = [error](const std::string& what) {
        if (error)
            *error = what;
        return false;
    };
    std::FILE* src = std::fopen(plainPath.c_str(), "rbe");
    if (!src)
        return fail("cannot open " + plainPath);
    CBzContainerWriter writer;
    if (!writer.Open(target)) {
        std::fclose(src);
        return fail(writer.Error());
    }
    // Header lines up to the one that begins with "HEND". A long line is passed on
    // in pieces; only the start of a true line can end the header.
    std::string piece;
    bool lineStart = true;
    bool ok = true;
    int c = 0;
    while (ok && (c = getc(src)) != EOF) {
        piece += char(c);
        if (c != '\n' && piece.size() < kBlock)
            continue;
        const bool hend = lineStart && StartsWith(piece, "HEND");
        ok = writer.EmbedLine(piece.data(), piece.size());
        lineStart = c == '\n';
        piece.clear();
        if (hend)
            break;
    }
    if (ok && !piece.empty())
        ok = writer.EmbedLine(piece.data(), piece.size());
    std::vector<char> buf(kBlock);
    while (ok) {
        std::size_t n = std::fread(buf.data(), 1, buf.size(), src);
        if (n > 0)
            ok = writer.Write(buf.data(), n);
        if (n < buf.size())
            break;
    }
    const bool readError = std::ferror(src) != 0;
    std::fclose(src);
    if (readError) {
        writer.Abandon();
        return fail("read error in " + plainPath);
    }
    if (!ok || !writer.Commit())
        return fail(writer.Error());
    return true;
}

std::uint64_t ContainerBodyLimit(std::uint64_t containerSize)
{
    const std::uint64_t room = (kMaxContainerBody - kExpansionFloor) / kExpansionFactor;
    if (containerSize >= room)
        return kMaxContainerBody;
    return kExpansionFloor + kExpansionFactor * containerSize;
}

std::uint64_t ContainerMeshRecordLimit(std::uint64_t containerSize)
{
    const std::uint64_t size = std::min(containerSize, kMaxContainerBody);
    return std::min(ContainerBodyLimit(containerSize), kMeshRecordsFloor + kExpansionFactor * size);
}

namespace {

// The ordinary one-thread decoding of the body that follows the header lines
// into body (whose body part is empty): false when the stream is damaged, cut
// short, or larger than maxBody or than the limit of the bytes decoded so far.
// The limit follows the bytes the decoder has really taken, not the file's
// size: bytes after the stream, which are never read, buy the body no room.
bool DecodeInOrder(CBzContainerReader& reader, CContainerBody& body, std::uint64_t maxBody)
{
    try {
        for (;;) {
            std::size_t room = 0;
            char* at = body.Room(room);
            const long long n = reader.Read(at, room);
            if (n < 0)
                return false;
            const std::uint64_t grown = body.BodySize() + std::uint64_t(n);
            if (grown > maxBody || grown > ContainerBodyLimit(reader.Consumed()))
                return false;
            body.Grow(std::size_t(n));
            if (reader.AtStreamEnd())
                break;
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    body.SetPackedSize(reader.Consumed());
    return !reader.Failed() && reader.AtStreamEnd();
}

bool ReadGuarded(const ContainerBodyReader& read, CContainerBodyStream& in)
{
    try {
        return read(in);
    } catch (...) {
        return false;
    }
}

// The reader (if any) reads the body held in memory; a refusal forgets it.
ContainerRead ReadWholeBody(CContainerBody& body, const ContainerBodyReader& read)
{
    if (!read)
        return ContainerRead::Read;
    CContainerBodyStream in(body);
    if (ReadGuarded(read, in))
        return ContainerRead::Read;
    body.Clear();
    return ContainerRead::Refused;
}

} // namespace

ContainerRead ReadContainerAlong(const std::string& source, CContainerBody& body,
                                 const ContainerBodyReader& read, std::uint64_t maxBody, unsigned threads,
                                 bool keepWhole)
{
    body.Clear();
    CBzContainerReader reader;
    if (!reader.Open(source))
        return ContainerRead::Damaged;
    maxBody = std::min(maxBody, ContainerBodyLimit(reader.Size()));
    std::string line;
    while (reader.ReadGetUnusedLine(line) == 0)
        body.Header() += line;
    // A good stream is decoded block by block on several threads. Whatever that
    // cannot vouch for is decoded again below from the start of the body, which
    // judges a damaged file (the parallel decoding refuses on its own only what
    // that judge is sure to refuse too).
    const long long bodyAt = reader.BodyOffset();
    bool accepted = false;
    if (bodyAt >= 0) {
        const int fd = reader.Descriptor();
        const std::uint64_t begin = std::uint64_t(bodyAt), end = reader.Size();
        // The file's size bounds what the stream takes until the decoding has
        // found its end: bytes after it are no part of it.
        body.SetPackedSize(end);
        std::uint64_t streamEnd = begin;
        const BzBodyAllowance allowance = [begin](std::uint64_t streamBytes) {
            return ContainerBodyLimit(begin + streamBytes);
        };
        BzParallelResult result = BzParallelResult::Undecided;
        bool refusedAlong = false;
        if (read) {
            // The reader reads on this thread while the blocks are decoded on
            // others, each block as soon as the ones before it are there.
            // Until the stream is known to end where the file does, the body read
            // comes only from the header lines and the blocks delivered: what the
            // reader may claim follows those (CContainerBodyStream::PackedBeyond).
            CContainerFeed feed(body, keepWhole);
            feed.Reached(begin);
            std::atomic<bool> cancel{false};
            auto decode = [&] {
                try {
                    result = DecompressBzParallelToReader(fd, begin, end, maxBody,
                        BzChunkSink([&feed](std::unique_ptr<char[]> chunk, std::size_t size) {
                            // A reader that is done stops the decoding.
                            if (feed.Stopped())
                                return false;
                            feed.Adopt(std::move(chunk), size);
                            return true;
                        }), threads, nullptr, allowance,
                        [&feed, &streamEnd, begin](std::uint64_t streamBytes, bool lastBlock) {
                            streamEnd = begin + streamBytes;
                            feed.Reached(streamEnd, lastBlock);
                        },
                        &cancel);
                } catch (...) {
                    result = BzParallelResult::Undecided;
                }
                feed.Finish();
            };
            // A thread of its own, not a side job: this thread blocks in the
            // reader on what it decodes and could not run it, and it awaits the
            // side threads' blocks itself.
            std::thread decoder;
            try {
                decoder = std::thread(decode);
            } catch (const std::system_error&) {
                decode();
            }
            CContainerBodyStream in(body, &feed);
            accepted = ReadGuarded(read, in);
            // A refusal made on bytes that were all there was made on blocks that
            // checked out: it stands, and the decoding stops at once; nothing
            // after those blocks changes it, damaged or not. One made where the
            // data ended is judged with the decoding's end.
            refusedAlong = !accepted && !in.ReachedTheEnd();
            if (refusedAlong) {
                feed.Stop();
                cancel = true;
            }
            if (decoder.joinable())
                decoder.join();
            if (refusedAlong) {
                body.Clear();
                return ContainerRead::Refused;
            }
        } else {
            result = DecompressBzParallel(fd, begin, end, maxBody,
                BzChunkSink([&body](std::unique_ptr<char[]> chunk, std::size_t size) {
                    body.Adopt(std::move(chunk), size);
                    return true;
                }), threads, nullptr, allowance,
                [&streamEnd, begin](std::uint64_t streamBytes, bool) { streamEnd = begin + streamBytes; });
            accepted = true;
        }
        switch (result) {
        case BzParallelResult::Done:
            body.SetPackedSize(streamEnd);
            if (accepted)
                return ContainerRead::Read;
            body.Clear();
            return ContainerRead::Refused;
        case BzParallelResult::TooLarge:
        case BzParallelResult::Damaged:
            body.Clear();
            return ContainerRead::Damaged;
        case BzParallelResult::Undecided:
            body.DropBody();
            break;
        }
    }
    if (!DecodeInOrder(reader, body, maxBody)) {
        body.Clear();
        return ContainerRead::Damaged;
    }
    return ReadWholeBody(body, read);
}

ContainerRead ReadPlainAlong(const std::string& source, CContainerBody& body, const ContainerBodyReader& read,
                             std::uint64_t maxBody)
{
    body.Clear();
    std::FILE* f = OpenRegular(source);
    if (!f)
        return ContainerRead::Damaged;
    // The header lines as a container's reader hands them on: up to and including
    // the line that begins with "HEND"; the rest of the file is the body.
    std::string line;
    while (ReadLine(f, line, std::string::npos)) {
        body.Header() += line;
        if (body.Header().size() > kMaxContainerHeader) {
            std::fclose(f);
            body.Clear();
            return ContainerRead::Damaged;
        }
        if (StartsWith(line, "HEND"))
            break;
    }
    bool ok = true;
    for (;;) {
        std::size_t room = 0;
        char* at = body.Room(room);
        const std::size_t got = std::fread(at, 1, room, f);
        if (got == 0)
            break;
        body.Grow(got);
        if (body.BodySize() > maxBody) {
            ok = false;
            break;
        }
    }
    ok = ok && !std::ferror(f);
    std::fclose(f);
    if (!ok) {
        body.Clear();
        return ContainerRead::Damaged;
    }
    body.SetPackedSize(body.Header().size() + body.BodySize());
    return ReadWholeBody(body, read);
}

bool ReadContainer(const std::string& source, CContainerBody& body, std::uint64_t maxBody)
{
    return ReadContainerAlong(source, body, ContainerBodyReader(), maxBody) == ContainerRead::Read;
}

namespace {

// The header lines and body as one plain file at plainPath, which is replaced
// only when the whole file was written.
bool WritePlainFile(const CContainerBody& body, const std::string& plainPath)
{
    std::string temp = DirOf(plainPath) + "/.quillon-open.XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0)
        return false;
    std::FILE* out = fdopen(fd, "wb");
    if (!out) {
        ::close(fd);
        unlink(temp.c_str());
        return false;
    }
    const std::string& header = body.Header();
    bool ok = std::fwrite(header.data(), 1, header.size(), out) == header.size();
    for (const CContainerBody::Chunk& chunk : body.Chunks())
        ok = ok && std::fwrite(chunk.data.get(), 1, chunk.size, out) == chunk.size;
    ok = (std::fclose(out) == 0) && ok;
    ok = ok && rename(temp.c_str(), plainPath.c_str()) == 0;
    if (!ok)
        unlink(temp.c_str());
    return ok;
}

} // namespace

bool DecompressContainer(const std::string& source, const std::string& plainPath,
                         std::uint64_t maxBody, std::uint64_t* packed, const ContainerBodyReader& read,
                         unsigned threads)
{
    CContainerBody body;
    const bool ok = ReadContainerAlong(source, body, read, maxBody, threads, true) == ContainerRead::Read
        && WritePlainFile(body, plainPath);
    if (packed)
        *packed = ok ? body.PackedSize() : 0;
    return ok;
}

bool CopyPlainContainer(const std::string& source, const std::string& plainPath, std::uint64_t maxBody,
                        std::uint64_t* packed)
{
    CContainerBody body;
    const bool ok = ReadPlainAlong(source, body, ContainerBodyReader(), maxBody) == ContainerRead::Read
        && WritePlainFile(body, plainPath);
    if (packed)
        *packed = ok ? body.PackedSize() : 0;
    return ok;
}

bool ScanContainerVersion(const std::string& path, int& version)
{
    version = 0;
    std::FILE* f = OpenRegular(path);
    if (!f)
        return false;
    std::string line;
    std::size_t scanned = 0;
    unsigned char magic[10];
    while (scanned <= kMaxContainerHeader) {
        const off_t at = ftello(f);
        const std::size_t got = std::fread(magic, 1, sizeof magic, f);
        if (IsBzStreamStart(magic, got) || fseeko(f, at, SEEK_SET) != 0)
            break;
        if (!ReadLine(f, line, 1031))
            break;
        scanned += line.size();
        if (StartsWith(line, "VER")) {
            int v = 0;
            if (NumberAfterWord(line, v) && v > 0) {
                version = v;
                break;
            }
        } else if (StartsWith(line, "HEND")) {
            break;
        }
    }
    std::fclose(f);
    return true;
}

namespace {

// Takes in one header line; false at "HEND".
bool TakeHeaderLine(const std::string& line, ContainerHeader& header)
{
    if (StartsWith(line, "ASCII")) {
        int v = 0;
        if (NumberAfterWord(line, v)) {
            header.ascii = v;
            header.hasAscii = true;
        }
    } else if (StartsWith(line, "NAME")) {
        std::string::size_type end = line.find_last_not_of(" \t\r\n\v\f");
        std::string text = line.substr(0, end == std::string::npos ? 0 : end + 1);
        std::string::size_type blank = text.find(' ');
        header.name = blank == std::string::npos ? text : text.substr(blank + 1);
        header.hasName = true;
    } else if (StartsWith(line, "HEND")) {
        return false;
    }
    return true;
}

constexpr std::size_t kHeaderLineKept = 1 << 16;

} // namespace

bool ReadContainerHeader(const std::string& plainPath, ContainerHeader& header)
{
    header = ContainerHeader();
    std::FILE* f = OpenRegular(plainPath);
    if (!f)
        return false;
    std::string line;
    while (ReadLine(f, line, kHeaderLineKept) && TakeHeaderLine(line, header)) {
    }
    std::fclose(f);
    return true;
}

void ReadContainerHeader(const CContainerBody& body, ContainerHeader& header)
{
    header = ContainerHeader();
    // As from the plain file of the same bytes: a header without "HEND" goes on
    // into the body.
    CContainerBodyStream in(body);
    std::string line;
    for (;;) {
        line.clear();
        char c = 0;
        bool any = false;
        while (in.read(&c, 1) == 1) {
            any = true;
            if (line.size() < kHeaderLineKept)
                line += c;
            if (c == '\n')
                break;
        }
        if (!any || !TakeHeaderLine(line, header))
            return;
    }
}

bool ReadContainerHeaderLines(const std::string& lines, ContainerHeader& header)
{
    header = ContainerHeader();
    std::string line;
    for (std::size_t at = 0; at < lines.size();) {
        const std::size_t end = std::min(lines.find('\n', at), lines.size() - 1) + 1;
        line.assign(lines, at, std::min(end - at, kHeaderLineKept));
        at = end;
        if (!TakeHeaderLine(line, header))
            return true;
    }
    return false;
}
