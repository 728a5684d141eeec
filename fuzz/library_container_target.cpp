// The container of a ".tob" part library: the version scan, the decompression
// into the temporary library file and its header lines.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "services/bz_container.h"
#include "services/sys_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string path = fuzzsupport::ScratchFile("library.tob", data, size);
    CSysManager* manager = CSysManager::GetInstance();
    int version = 0;
    if (!ScanContainerVersion(path, version) || version < 11000)
        return 0;
    if (!manager->DecompressLibFile(path))
        return 0;
    ContainerHeader header;
    ReadContainerHeader(manager->GetTempLibraryPath(), header);
    return 0;
}
