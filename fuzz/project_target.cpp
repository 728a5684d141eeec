// A ".toy" project opened as the program opens it: the container, then the
// document's body (settings chunks, the model, every part with its meshes,
// curves, node and paint atlas).
#include <cstddef>
#include <cstdint>
#include <memory>

#include "app/model/draw_doc.h"
#include "fuzz/fuzz_support.h"
#include "services/sys_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    fuzzsupport::Prepare();
    // One document for the whole run, as in the program; every open replaces its project.
    static std::unique_ptr<CDrawDoc> doc = std::make_unique<CDrawDoc>();
    const std::string path = fuzzsupport::ScratchFile("project.toy", data, size);
    CSysManager::GetInstance()->OpenFileVersion(path);
    CSysManager::GetInstance()->CloseProject(false);
    return 0;
}
