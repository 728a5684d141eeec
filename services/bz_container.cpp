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
#include "services/bz_memory.h"
#include "services/bz_parallel.h"
#include "services/bz_parallel_write.h"
#include "services/container_body.h"

namespace {

constexpr std::size_t kBlock = 64 * 1024;

std::string DirOf(const std::string& path)
{
    std::string::size_type slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool StartsWith(const std::string& s, const char* prefix)
{
    return s.compare(0, std::strlen(prefix), prefix) == 0;
}

// A bzip2 stream begins with "BZh", the block size digit and the magic of either
// a block or the end of the stream.
bool IsBzStreamStart(const unsigned char* p, std::size_t n)
{
    static const unsigned char block[6] = {0x31, 0x41, 0x59, 0x26, 0x53, 0x59};
    static const unsigned char eos[6] = {0x17, 0x72, 0x45, 0x38, 0x50, 0x90};
    return n >= 10 && p[0] == 'B' && p[1] == 'Z' && p[2] == 'h' && p[3] >= '1' && p[3] <= '9'
           && (std::memcmp(p + 4, block, 6) == 0 || std::memcmp(p + 4, eos, 6) == 0);
}

// Reads one line with its "\n"; keeps at most keep bytes of it and skips the rest.
// False at the end of the file with nothing read.
bool ReadLine(std::FILE* f, std::string& line, std::size_t keep)
{
    line.clear();
    bool any = false;
    int c;
    while ((c = getc(f)) != EOF) {
        any = true;
        if (line.size() < keep)
            line += char(c);
        if (c == '\n')
            break;
    }
    return any;
}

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

// The new file's permissions: those of the file it replaces, made writable (a
// read-only target becomes writable as a save always made it), else the usual.
mode_t ModeFor(const std::string& target)
{
    struct stat st {};
    if (stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        return (st.st_mode & 07777) | S_IWUSR;
    return 0644;
}

void SyncDir(const std::string& dir)
{
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        ::close(fd);
    }
}

// Opens a regular file for reading; a folder, FIFO or device is no container.
// The open itself does not wait: a FIFO would otherwise hold it until a writer came.
std::FILE* OpenRegular(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    const int flags = fcntl(fd, F_GETFL);
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0
        || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return nullptr;
    }
    std::FILE* f = fdopen(fd, "rb");
    if (!f)
        ::close(fd);
    return f;
}

} // namespace

// ---------------------------------------------------------------- writer

CBzContainerWriter::CBzContainerWriter() = default;

CBzContainerWriter::~CBzContainerWriter()
{
    Abandon();
}

bool CBzContainerWriter::Fail(const std::string& what)
{
    if (m_error.empty())
        m_error = what;
    Abandon();
    return false;
}

bool CBzContainerWriter::Open(const std::string& target)
{
    Abandon();
    m_error.clear();
    // Saving over a symbolic link keeps the link and replaces the file it names.
    m_target = target;
    char resolved[PATH_MAX];
    struct stat lst {};
    if (lstat(target.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode) && realpath(target.c_str(), resolved))
        m_target = resolved;
    // A short fixed name: the target's own name may already use the whole length
    // a folder entry may have.
    m_temp = DirOf(m_target) + "/.quillon-save.XXXXXX";
    int fd = mkstemp(m_temp.data());
    if (fd < 0) {
        m_temp.clear();
        return Fail(std::string("cannot create a file beside the target: ") + std::strerror(errno));
    }
    m_file = fdopen(fd, "wb");
    if (!m_file) {
        ::close(fd);
        return Fail("cannot open the new file");
    }
    return true;
}

bool CBzContainerWriter::EmbedLine(const char* line, std::size_t length)
{
    if (!m_file || m_bz)
        return Fail("a header line after the body");
    if (std::fwrite(line, 1, length, m_file) != length)
        return Fail(std::string("write error: ") + std::strerror(errno));
    return true;
}

bool CBzContainerWriter::Write(const void* data, std::size_t length)
{
    if (!m_file)
        return Fail("no file");
    if (!m_bz) {
        std::FILE* file = m_file;
        m_bz = std::make_unique<CBzParallelWriter>([file](const unsigned char* p, std::size_t n) {
            return std::fwrite(p, 1, n, file) == n;
        });
    }
    if (!m_bz->Write(data, length))
        return Fail("compression or write error");
    return true;
}

bool CBzContainerWriter::Commit()
{
    if (!m_file)
        return Fail("no file");
    if (!m_bz && !Write("", 0)) // an empty body is still one (empty) stream
        return false;
    const bool ended = m_bz->Finish();
    m_bz.reset();
    if (!ended)
        return Fail("cannot end the compressed stream");
    const int fd = fileno(m_file);
    if (std::fflush(m_file) != 0)
        return Fail(std::string("write error: ") + std::strerror(errno));
    if (fchmod(fd, ModeFor(m_target)) != 0 || fsync(fd) != 0)
        return Fail(std::string("cannot force the file to disk: ") + std::strerror(errno));
    std::FILE* f = m_file;
    m_file = nullptr;
    if (std::fclose(f) != 0)
        return Fail(std::string("write error: ") + std::strerror(errno));

    // Respect a holder of the old file: the same lock that an open project keeps.
    int old = ::open(m_target.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (old >= 0 && !platform::LockExclusive(old)) {
        ::close(old);
        return Fail("the file is in use by another program");
    }
    const bool renamed = rename(m_temp.c_str(), m_target.c_str()) == 0;
    const int err = errno;
    if (old >= 0)
        ::close(old);
    if (!renamed)
        return Fail(std::string("cannot replace the file: ") + std::strerror(err));
    m_temp.clear();
    SyncDir(DirOf(m_target));
    return true;
}

void CBzContainerWriter::Abandon()
{
    // Any blocks still in work are dropped before their file goes.
    m_bz.reset();
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    if (!m_temp.empty()) {
        unlink(m_temp.c_str());
        m_temp.clear();
    }
}

// ---------------------------------------------------------------- reader

// The decoder of the body and the compressed bytes read for it.
struct CBzContainerReader::Stream {
    Stream()
    {
        std::memset(&strm, 0, sizeof strm);
        bzmemory::UseKeptMemory(strm);
    }
    ~Stream()
    {
        if (started)
            BZ2_bzDecompressEnd(&strm);
    }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    bz_stream strm;
    bool started = false;
    bool fileEnd = false;
    char input[kBlock];
};

CBzContainerReader::CBzContainerReader() = default;

CBzContainerReader::~CBzContainerReader()
{
    Close();
}

void CBzContainerReader::Close()
{
    m_bz.reset();
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
}

bool CBzContainerReader::Open(const std::string& source)
{
    Close();
    m_headerBytes = 0;
    m_headerDone = m_end = m_failed = false;
    m_file = OpenRegular(source);
    if (!m_file)
        return false;
    struct stat st {};
    m_size = fstat(fileno(m_file), &st) == 0 ? std::uint64_t(st.st_size) : 0;
    return true;
}

int CBzContainerReader::ReadGetUnusedLine(std::string& line)
{
    line.clear();
    if (!m_file || m_headerDone || m_failed)
        return 1;
    // A header without "HEND" ends where the compressed stream begins.
    unsigned char magic[10];
    const off_t at = ftello(m_file);
    const std::size_t got = std::fread(magic, 1, sizeof magic, m_file);
    if (fseeko(m_file, at, SEEK_SET) != 0) {
        m_failed = true;
        return 1;
    }
    if (IsBzStreamStart(magic, got)) {
        m_headerDone = true;
        return 1;
    }
    int c;
    while ((c = getc(m_file)) != EOF) {
        line += char(c);
        if (m_headerBytes + line.size() > kMaxContainerHeader) {
            m_failed = true;
            line.clear();
            return 1;
        }
        if (c == '\n')
            break;
    }
    if (std::ferror(m_file)) {
        m_failed = true;
        return 1;
    }
    if (line.empty()) {
        m_headerDone = true; // the end of the file
        return 1;
    }
    m_headerBytes += line.size();
    if (StartsWith(line, "HEND"))
        m_headerDone = true;
    return 0;
}

long long CBzContainerReader::BodyOffset() const
{
    if (!m_file || !m_headerDone || m_failed || m_bz)
        return -1;
    return ftello(m_file);
}

int CBzContainerReader::Descriptor() const
{
    return m_file ? fileno(m_file) : -1;
}

long long CBzContainerReader::Read(void* data, std::size_t length)
{
    if (!m_file || m_failed)
        return -1;
    std::string skipped;
    while (!m_headerDone && ReadGetUnusedLine(skipped) == 0) {
    }
    if (m_failed)
        return -1;
    if (m_end)
        return 0;
    if (!m_bz) {
        m_bz = std::make_unique<Stream>();
        if (BZ2_bzDecompressInit(&m_bz->strm, 0, 0) != BZ_OK) {
            m_failed = true;
            return -1;
        }
        m_bz->started = true;
    }
    if (length > kBlock)
        length = kBlock;
    bz_stream& strm = m_bz->strm;
    strm.next_out = static_cast<char*>(data);
    strm.avail_out = unsigned(length);
    while (strm.avail_out > 0) {
        if (strm.avail_in == 0 && !m_bz->fileEnd) {
            const std::size_t got = std::fread(m_bz->input, 1, sizeof m_bz->input, m_file);
            if (std::ferror(m_file)) {
                m_failed = true;
                return -1;
            }
            m_bz->fileEnd = got == 0;
            strm.next_in = m_bz->input;
            strm.avail_in = unsigned(got);
        }
        const int rc = BZ2_bzDecompress(&strm);
        if (rc == BZ_STREAM_END) {
            // Compressors that work piece by piece write several streams one after
            // the other: the body goes on in the next. Other bytes after a whole
            // stream (padding, the rest of a longer file written over) are left
            // unread, as a reader of the first stream alone leaves them.
            if (!m_failed && NextStream())
                continue;
            if (m_failed)
                return -1;
            m_end = true;
            return (long long)(length - strm.avail_out);
        }
        // Corrupt (BZ_DATA_ERROR...), or the file ends inside the stream.
        if (rc != BZ_OK || (m_bz->fileEnd && strm.avail_in == 0 && strm.avail_out > 0)) {
            m_failed = true;
            return -1;
        }
    }
    return (long long)length;
}

bool CBzContainerReader::NextStream()
{
    bz_stream& strm = m_bz->strm;
    char* input = m_bz->input;
    std::memmove(input, strm.next_in, strm.avail_in);
    std::size_t have = strm.avail_in;
    while (have < 10 && !m_bz->fileEnd) {
        const std::size_t got = std::fread(input + have, 1, sizeof m_bz->input - have, m_file);
        if (std::ferror(m_file)) {
            m_failed = true;
            return false;
        }
        m_bz->fileEnd = got == 0;
        have += got;
    }
    strm.next_in = input;
    strm.avail_in = unsigned(have);
    if (!IsBzStreamStart(reinterpret_cast<const unsigned char*>(input), have))
        return false;
    BZ2_bzDecompressEnd(&strm);
    m_bz->started = false;
    if (BZ2_bzDecompressInit(&strm, 0, 0) != BZ_OK) {
        m_failed = true;
        return false;
    }
    m_bz->started = true;
    strm.next_in = input;
    strm.avail_in = unsigned(have);
    return true;
}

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

namespace {

// The ordinary one-thread decoding of the body that follows the header lines
// into body (whose body part is empty): false when the stream is damaged, cut
// short, followed by other data or larger than maxBody.
bool DecodeInOrder(CBzContainerReader& reader, CContainerBody& body, std::uint64_t maxBody)
{
    try {
        for (;;) {
            std::size_t room = 0;
            char* at = body.Room(room);
            const long long n = reader.Read(at, room);
            if (n < 0 || body.BodySize() + std::uint64_t(n) > maxBody)
                return false;
            body.Grow(std::size_t(n));
            if (reader.AtStreamEnd())
                break;
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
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
                                 const ContainerBodyReader& read, std::uint64_t maxBody)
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
        BzParallelResult result = BzParallelResult::Undecided;
        bool refusedAlong = false;
        if (read) {
            // The reader reads on this thread while the blocks are decoded on
            // others, each block as soon as the ones before it are there.
            CContainerFeed feed(body);
            std::atomic<bool> decoded{false};
            auto decode = [&] {
                try {
                    result = DecompressBzParallel(fd, begin, end, maxBody,
                        BzChunkSink([&feed](std::unique_ptr<char[]> chunk, std::size_t size) {
                            feed.Adopt(std::move(chunk), size);
                            return true;
                        }));
                } catch (...) {
                    result = BzParallelResult::Undecided;
                }
                decoded = true;
                feed.Finish();
            };
            std::thread decoder;
            try {
                decoder = std::thread(decode);
            } catch (const std::system_error&) {
                decode();
            }
            CContainerBodyStream in(body, &feed);
            accepted = ReadGuarded(read, in);
            // A refusal before the decoding ended was made on bytes whose blocks
            // checked out: it stands, unless the stream proves damaged (the
            // decoding goes on to the end to say so). One that came after an
            // early end of the data is asked again of the whole body below.
            refusedAlong = !accepted && !decoded;
            if (decoder.joinable())
                decoder.join();
        } else {
            result = DecompressBzParallel(fd, begin, end, maxBody,
                BzChunkSink([&body](std::unique_ptr<char[]> chunk, std::size_t size) {
                    body.Adopt(std::move(chunk), size);
                    return true;
                }));
            accepted = true;
        }
        switch (result) {
        case BzParallelResult::Done:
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
        if (refusedAlong) {
            const bool damaged = !DecodeInOrder(reader, body, maxBody);
            body.Clear();
            return damaged ? ContainerRead::Damaged : ContainerRead::Refused;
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
    return ReadWholeBody(body, read);
}

bool ReadContainer(const std::string& source, CContainerBody& body, std::uint64_t maxBody)
{
    return ReadContainerAlong(source, body, ContainerBodyReader(), maxBody) == ContainerRead::Read;
}

bool DecompressContainer(const std::string& source, const std::string& plainPath,
                         std::uint64_t maxBody)
{
    CContainerBody body;
    if (!ReadContainer(source, body, maxBody))
        return false;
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
