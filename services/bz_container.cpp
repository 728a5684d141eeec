/*
 * Writes and reads containers made of plain header lines and a bzip2 body, each side holding one
 * stdio file and one coder that works on it. The writer is driven in the order Open, EmbedLine,
 * Write, Commit: its bytes collect in a temporary file that Commit renames over the target, and a
 * failure on the way goes through Fail, which removes that file. The reader moves from header to
 * body to end by flags that Open resets. A failure sticks, so nothing more is delivered until the
 * next Open.
 */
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

// The new file's permissions: those of the file it replaces, made writable (a
// read-only target becomes writable as a save always made it), else the usual.
mode_t ModeFor(const std::string& target)
{
    struct stat st {};
    // A target of mode 0444 gives 0644, since the owner's write bit is added to what it had.
    if (stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        return (st.st_mode & 07777) | S_IWUSR;
    return 0644;
}

// A rename lasts through a crash only once the folder's entries are on disk too. Errors are not
// reported, because the new file is already in place by then.
void SyncDir(const std::string& dir)
{
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        ::close(fd);
    }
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
    // The first message stays: after a failure m_file is null, so a further Write fails with "no
    // file", which would hide the real cause.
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
    // mkstemp writes the name it chose over the X's in m_temp's own buffer. The file lies in the
    // target's folder because rename cannot cross file systems.
    int fd = mkstemp(m_temp.data());
    if (fd < 0) {
        // No file was made, so the name is cleared before Fail calls Abandon, which would unlink
        // it.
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
    // The existence of m_bz marks the header as closed. A line that comes too late does not just
    // fail, it drops the whole save.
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
        // The callback keeps its own copy of the FILE pointer, so m_bz must be gone before m_file
        // is closed. Commit and Abandon both keep that order.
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
    // fflush only hands the bytes to the system; fsync brings them to disk. Both come before the
    // rename, or a crash could leave the target's name on an incomplete file. mkstemp creates the
    // file with mode 0600, hence the fchmod.
    if (fchmod(fd, ModeFor(m_target)) != 0 || fsync(fd) != 0)
        return Fail(std::string("cannot force the file to disk: ") + std::strerror(errno));
    std::FILE* f = m_file;
    // fclose releases the FILE even when it reports an error, so the member is cleared first and
    // Abandon cannot close it a second time.
    m_file = nullptr;
    if (std::fclose(f) != 0)
        return Fail(std::string("write error: ") + std::strerror(errno));

    // Respect a holder of the old file: the same lock that an open project keeps.
    int old = ::open(m_target.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    // A target that does not exist yet gives -1 and needs no lock. Otherwise the descriptor stays
    // open until after the rename, so that the lock covers it.
    if (old >= 0 && !platform::LockExclusive(old)) {
        ::close(old);
        return Fail("the file is in use by another program");
    }
    const bool renamed = rename(m_temp.c_str(), m_target.c_str()) == 0;
    // Saved at once, as the close below may change errno.
    const int err = errno;
    if (old >= 0)
        ::close(old);
    if (!renamed)
        return Fail(std::string("cannot replace the file: ") + std::strerror(err));
    // The temporary name is gone after the rename; with m_temp empty, a later Abandon has nothing
    // to unlink.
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
        // Null allocation hooks make libbz2 use malloc and free, and a zero avail_in makes the
        // first Read fetch input.
        std::memset(&strm, 0, sizeof strm);
    }
    ~Stream()
    {
        if (started)
            BZ2_bzDecompressEnd(&strm);
    }
    // libbz2's state points back to the bz_stream it was started with and refuses another, so the
    // struct must stay where it was made.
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
    m_bodyStart = m_bodyRead = 0;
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
    // The position is put back after this look ahead, so the decoder later starts at the stream's
    // first byte. fseeko also clears the end-of-file mark a short file sets here, and getc can
    // still read its lines.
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
        // Checked at each byte and over all lines together, so a file without line ends cannot
        // grow the string past the limit.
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
    // A last line without "\n" is still delivered; only the call after it finds nothing and ends
    // the header.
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

std::uint64_t CBzContainerReader::Consumed() const
{
    if (!m_bz)
        return m_headerBytes;
    // Input the decoder has not used yet is taken off: with the body at 40, 1000 bytes read and
    // 300 left in avail_in, the result is 740.
    return m_bodyStart + m_bodyRead - m_bz->strm.avail_in;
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
        const off_t at = ftello(m_file);
        m_bodyStart = at > 0 ? std::uint64_t(at) : 0;
        m_bz = std::make_unique<Stream>();
        if (BZ2_bzDecompressInit(&m_bz->strm, 0, 0) != BZ_OK) {
            m_failed = true;
            return -1;
        }
        m_bz->started = true;
    }
    // A larger request is answered in part, so callers must go on until they get 0 or -1.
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
            m_bodyRead += got;
            strm.next_in = m_bz->input;
            strm.avail_in = unsigned(got);
        }
        const int rc = BZ2_bzDecompress(&strm);
        // The output position is kept across streams: if 1000 bytes are wanted and the first
        // stream ends after 300, the next one fills the same buffer from byte 300.
        if (rc == BZ_STREAM_END) {
            // Compressors that work piece by piece write several streams one after
            // the other: the body goes on in the next. Other bytes after a whole
            // stream (padding, the rest of a longer file written over) are left
            // unread, as a reader of the first stream alone leaves them.
            if (!m_failed && NextStream())
                continue;
            // NextStream returns false both for no further stream and for a fault; m_failed tells
            // them apart.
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
    // The unused input moves to the front to make room for the ten bytes the check looks at, which
    // may be split between two reads. With 4 bytes left, reading goes on at offset 4.
    std::memmove(input, strm.next_in, strm.avail_in);
    std::size_t have = strm.avail_in;
    while (have < 10 && !m_bz->fileEnd) {
        const std::size_t got = std::fread(input + have, 1, sizeof m_bz->input - have, m_file);
        if (std::ferror(m_file)) {
            m_failed = true;
            return false;
        }
        m_bz->fileEnd = got == 0;
        m_bodyRead += got;
        have += got;
    }
    strm.next_in = input;
    strm.avail_in = unsigned(have);
    // On false the bytes stay in avail_in, so Consumed does not count them.
    if (!IsBzStreamStart(reinterpret_cast<const unsigned char*>(input), have))
        return false;
    BZ2_bzDecompressEnd(&strm);
    // Cleared between end and start, so that the destructor does not end a decoder that failed to
    // start.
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
