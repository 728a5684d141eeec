// The project manager's side of the container: the header lines it writes and the
// conversions between the plain temporary files and the containers.
#include "services/sys_manager.h"

#include <exception>

#include "foundation/stream_file.h"
#include "services/bz_container.h"
#include "services/log.h"
#include "services/project_paths.h"

bool CSysManager::SaveProjectFile(gomb::CStreamO& stream, std::string& name)
{
    // A line break or other control character in the name would forge header lines.
    if (projectpath::HasControlCharacter(name))
        return false;
    const bool wasAscii = stream.ascii();
    try {
        stream.set_ascii(true);
        stream.textout("Quillon project file: text header, bzip2-compressed body\n");
        stream.textout("VER ");
        stream << int(kProjectVersion);
        stream.textout("\n");
        stream.textout("NAME ");
        stream.textout(name.c_str());
        stream.textout("\n");
        stream.textout("ASCII");
        stream.textout(" ");
        stream << int(0);
        stream.textout("\n");
        stream.textout("BZIP");
        stream.textout(" ");
        stream << int(1);
        stream.textout("\n");
        stream.textout("HEND");
        stream.textout("\n");
    } catch (const std::exception&) {
        stream.set_ascii(wasAscii);
        return false;
    }
    stream.set_ascii(wasAscii);
    return true;
}

namespace {
bool Compress(const std::string& plain, const std::string& target, const char* where)
{
    std::string error;
    if (CompressContainer(plain, target, &error))
        return true;
    cLog.PutLog(3, where, target + ": " + error);
    return false;
}
} // namespace

bool CSysManager::CompressFile(std::string target)
{
    return Compress(m_tempProject, target, "CSysManager::CompressFile");
}

bool CSysManager::DecompressFile(std::string source)
{
    return DecompressContainer(source, m_tempProject);
}

bool CSysManager::CompressLibFile(std::string target)
{
    return Compress(m_tempLibrary, target, "CSysManager::CompressLibFile");
}

bool CSysManager::DecompressLibFile(std::string source)
{
    return DecompressContainer(source, m_tempLibrary);
}

void CSysManager::DecompressToyLib(std::string& path, int& version, std::uint64_t* packed,
                                   const LibraryBodyReader& read)
{
    version = 0;
    if (packed)
        *packed = 0;
    int declared = 0;
    if (!ScanContainerVersion(path, declared) || declared < kOldestContainerVersion) {
        path.clear();
        return;
    }
    // A library of the plain versions is read as it is, from a copy of our own
    // (the reader may mend its line ends in place).
    const bool copied = declared < kFirstCompressedVersion
        ? CopyPlainContainer(path, m_tempLibrary, kMaxContainerBody, packed)
        : DecompressContainer(path, m_tempLibrary, kMaxContainerBody, packed,
              read ? ContainerBodyReader([&read, declared](CContainerBodyStream& in) { return read(in, declared); })
                   : ContainerBodyReader());
    if (!copied) {
        path.clear();
        return;
    }
    path = m_tempLibrary;
    if (!ScanContainerVersion(path, version))
        version = 0;
}
