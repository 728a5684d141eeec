// The news index "lastNewIdx.txt" as fetched from the news server.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "services/last_news.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string path = fuzzsupport::ScratchFile(lastnews::kIndexName, data, size);
    gomb::cvector<_LASTNEWS> news;
    lastnews::ReadIndex(path, news);
    for (unsigned i = 0; i < news.size(); ++i)
        if (!lastnews::IsPlainFileName(news[i].fileName))
            __builtin_trap(); // the index reader let a name through that leaves the folder
    return 0;
}
