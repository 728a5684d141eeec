// The records and meshes of a readable part library, added to a document as the
// open command adds them: in text mode (libraries written now) and in the
// binary mode of older ones.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "app/exchange/library_commands.h"
#include "app/model/draw_doc.h"
#include "fuzz/fuzz_support.h"
#include "services/sys_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    fuzzsupport::Prepare();
    static std::unique_ptr<CDrawDoc> doc = std::make_unique<CDrawDoc>();
    const std::string path = fuzzsupport::ScratchFile("library.tob", data, size);
    for (int version : {12200, 12100}) {
        doc->OnNewDocument();
        LoadToyLib(*doc, path, version, gomb::Pnt3(1, 2, 3), false);
    }
    return 0;
}
