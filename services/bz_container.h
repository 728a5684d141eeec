#pragma once
// The container of project (".toy") and part-library (".tob") files: readable
// header lines of text, up to and including the line that begins with "HEND",
// followed by one standard bzip2 stream (block size 9) of the body. Containers of
// other writers may hold the body in several streams, one after the other, or
// bytes after it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

class CBzParallelWriter;
class CContainerBody;

// No real project comes near this; a body that decompresses to more is refused
// as unreadable, so a hostile file cannot fill the disk.
constexpr std::uint64_t kMaxContainerBody = std::uint64_t(4) << 30;
// Meshes and curves of real projects expand 2 to 3 times; a part's blank paint
// picture expands some thousand times but is at most 768 KiB. A body may grow to
// the floor (room for some hundred such pictures) plus the factor times the
// container's bytes decoded so far; a small file that expands far beyond (a bomb
// of zeros) is refused as soon as it passes that, however many bytes follow its
// stream.
constexpr std::uint64_t kExpansionFloor = std::uint64_t(128) << 20;
constexpr std::uint64_t kExpansionFactor = 64;
// The largest body a container of containerSize bytes (header lines and
// compressed stream, without what follows the stream) may hold.
std::uint64_t ContainerBodyLimit(std::uint64_t containerSize);
// Of that body, the bytes of vertex and face records its meshes may claim. Real
// records pack to a third at best, so they stay far under the factor times the
// file; the floor is room for a small file's. The body's own floor is for
// blank paint pictures, which a small file may hold by the hundred.
constexpr std::uint64_t kMeshRecordsFloor = std::uint64_t(1) << 20;
std::uint64_t ContainerMeshRecordLimit(std::uint64_t containerSize);
// Header lines are a few short lines; more than this is not a container.
constexpr std::size_t kMaxContainerHeader = std::size_t(1) << 20;
// Versions below the first are no container; from the second on the body is
// compressed, before it the whole file is plain.
constexpr int kOldestContainerVersion = 10000;
constexpr int kFirstCompressedVersion = 11000;

// Writes a container: header lines as plain bytes, then the compressed body. The
// data goes to a new file beside the target, which replaces the target only when
// everything, the final flush to disk included, succeeded.
class CBzContainerWriter {
public:
    CBzContainerWriter();
    ~CBzContainerWriter();
    CBzContainerWriter(const CBzContainerWriter&) = delete;
    CBzContainerWriter& operator=(const CBzContainerWriter&) = delete;

    bool Open(const std::string& target);
    // Writes one header line (its "\n" included) ahead of all compressed data and
    // after the lines embedded before it. False after the body has begun.
    bool EmbedLine(const char* line, std::size_t length);
    // Compresses body bytes; the blocks of the stream are compressed on all cores
    // and joined into one standard bzip2 stream (see CBzParallelWriter).
    bool Write(const void* data, std::size_t length);
    // Ends the stream, forces the file to disk and renames it over the target. The
    // target is taken under an exclusive lock first: a file that another program
    // holds open as its project is not replaced.
    bool Commit();
    // Drops the new file; the target stays as it was.
    void Abandon();
    const std::string& Error() const { return m_error; }

private:
    bool Fail(const std::string& what);

    std::string m_target;
    std::string m_temp;
    std::FILE* m_file = nullptr;
    std::unique_ptr<CBzParallelWriter> m_bz;
    std::string m_error;
};

// Reads a container: first the header lines one by one, then the body.
class CBzContainerReader {
public:
    CBzContainerReader();
    ~CBzContainerReader();
    CBzContainerReader(const CBzContainerReader&) = delete;
    CBzContainerReader& operator=(const CBzContainerReader&) = delete;

    bool Open(const std::string& source);
    // 0: line holds the next header line with its "\n"; non-zero: no further line
    // (after "HEND", where the compressed stream begins, or on a fault).
    int ReadGetUnusedLine(std::string& line);
    // Delivers decompressed body bytes (skipping header lines not yet read): the
    // count, 0 once the end of the last stream has been reached, -1 for a
    // truncated or corrupt stream. Streams that follow one another are one body;
    // bytes after a whole stream that begin no stream are not read.
    long long Read(void* data, std::size_t length);
    bool AtStreamEnd() const { return m_end; }
    bool Failed() const { return m_failed; }
    // The container's size in bytes, as opened.
    std::uint64_t Size() const { return m_size; }
    // The bytes of the file the reading has taken so far: the header lines and
    // the compressed bytes the decoder has used. Bytes after the last stream,
    // which are not read, never count.
    std::uint64_t Consumed() const;
    // Where the compressed stream begins, once every header line has been read and
    // before any body byte: the file offset in Descriptor(); -1 otherwise.
    long long BodyOffset() const;
    int Descriptor() const;
    void Close();

private:
    // At the end of a stream: whether another begins right after it (the decoder
    // then starts on it).
    bool NextStream();

    std::FILE* m_file = nullptr;
    std::uint64_t m_size = 0;
    struct Stream;
    std::unique_ptr<Stream> m_bz;
    std::size_t m_headerBytes = 0;
    // Where the body begins, and the compressed bytes read for the decoder since.
    std::uint64_t m_bodyStart = 0;
    std::uint64_t m_bodyRead = 0;
    bool m_headerDone = false;
    bool m_end = false;
    bool m_failed = false;
};

// The plain file at plainPath (header lines, then the body) becomes a container
// at target. The target is untouched when this fails.
bool CompressContainer(const std::string& plainPath, const std::string& target,
                       std::string* error = nullptr);
// The container at source becomes the plain file at plainPath. Succeeds only when
// the whole bzip2 stream was read to its end, with no more than maxBody bytes nor,
// at any point, more than ContainerBodyLimit of the bytes the reading has taken
// (the header lines and the compressed bytes decoded: bytes after the stream
// raise no limit); plainPath is untouched and
// nothing of the attempt is left behind when this fails. Only a regular file is
// read, and a FIFO or device in its place never holds the call.
// packed, when given, receives the bytes the reading took (CContainerBody::PackedSize).
// read, when given, reads the body while it is decoded, as ReadContainerAlong
// has it read: its refusal is the call's, and nothing is written.
class CContainerBodyStream;
using ContainerBodyReader = std::function<bool(CContainerBodyStream& in)>;
bool DecompressContainer(const std::string& source, const std::string& plainPath,
                         std::uint64_t maxBody = kMaxContainerBody, std::uint64_t* packed = nullptr,
                         const ContainerBodyReader& read = ContainerBodyReader(), unsigned threads = 0);

// The plain container of an older version at source (header lines and body, no
// compression) copied to plainPath under the same conditions.
bool CopyPlainContainer(const std::string& source, const std::string& plainPath,
                        std::uint64_t maxBody = kMaxContainerBody, std::uint64_t* packed = nullptr);

// Reads the container at source into body as DecompressContainer writes it to a
// file, under the same conditions; body is empty when this fails.
bool ReadContainer(const std::string& source, CContainerBody& body,
                   std::uint64_t maxBody = kMaxContainerBody);

// Reads the container as ReadContainer does while read, on the calling thread,
// reads it through a stream that waits for the body as it is decoded (so that
// reading overlaps decoding). read may be called a second time, over the whole
// body, when the fast decoding could not vouch for the stream and it was decoded
// again the ordinary way; it is not called for a container refused before its
// body. An exception out of read counts as a refusal. body is empty unless the
// result is Read. The outcome follows the stream's order: a refusal made before
// the data ended stands and stops the decoding, whatever comes after; a reader
// that finds the body's end (CContainerBodyStream::BodyEndsWith) is answered
// without the blocks after it being decoded.
enum class ContainerRead {
    Read,    // the whole body decoded and read accepted it
    Damaged, // as ReadContainer's false; takes precedence over a refusal
    Refused, // the body decoded (or was refused on bytes that did) but read refused it
};
// threads: the threads that decode (0: platform::WorkerThreads()); keepWhole:
// the body read stays whole in body (otherwise what the reader has passed is let
// go as it reads, CContainerFeed::Passed).
ContainerRead ReadContainerAlong(const std::string& source, CContainerBody& body,
                                 const ContainerBodyReader& read,
                                 std::uint64_t maxBody = kMaxContainerBody, unsigned threads = 0,
                                 bool keepWhole = false);

// The same for an older, plain project file (header lines and body as they
// stand): its body is read into memory and read reads it; Damaged when the file
// cannot be read or its body is larger than maxBody.
ContainerRead ReadPlainAlong(const std::string& source, CContainerBody& body,
                             const ContainerBodyReader& read,
                             std::uint64_t maxBody = kMaxContainerBody);

// The container version of a file: the first header line beginning with "VER"
// whose number is above 0; 0 when there is none before the header ends. False
// when the file cannot be opened.
bool ScanContainerVersion(const std::string& path, int& version);

// What the header lines of a plain project file say.
struct ContainerHeader {
    bool hasAscii = false;
    int ascii = 0;
    bool hasName = false;
    std::string name;
};
// Reads the header lines of a plain file up to "HEND" or its end. False when the
// file cannot be opened.
bool ReadContainerHeader(const std::string& plainPath, ContainerHeader& header);
// The same of a container read into memory.
void ReadContainerHeader(const CContainerBody& body, ContainerHeader& header);
// The same of the header lines alone (CContainerBody::Header()); true when they
// end with "HEND", so that the body adds nothing to what they say.
bool ReadContainerHeaderLines(const std::string& lines, ContainerHeader& header);
