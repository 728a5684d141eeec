// The exchange with files installs its handlers of the document's import,
// part-library and picture requests (doc_exchange.h) as its library is loaded.
#include "app/model/doc_exchange.h"
#include "app/model/draw_doc.h"

namespace {

const struct Registrar {
    Registrar()
    {
        DocExchange exchange;
        exchange.importObj = [](CDrawDoc& doc, const std::string& path) { return doc.ImportObj(path); };
        exchange.askImportObj = [](CDrawDoc& doc) { return doc.ImportObj(); };
        exchange.writeLibraryRecords = [](CDrawDoc& doc, gomb::CStreamO& stream) {
            return doc.WriteLibraryRecords(stream);
        };
        exchange.loadPicture = [](CDrawDoc& doc, const std::string& path) { return doc.LoadBGPicture(path); };
        SetDocExchange(std::move(exchange));
    }
} g_registrar;

} // namespace
