// The exchange with files installs its handlers of the document's import,
// part-library and picture requests (doc_exchange.h) as its library is loaded.
#include "app/exchange/library_commands.h"
#include "app/exchange/obj_commands.h"
#include "app/exchange/picture_commands.h"
#include "app/model/doc_exchange.h"
#include "app/model/exchange_document.h"

namespace {

const struct Registrar {
    Registrar()
    {
        DocExchange exchange;
        exchange.importObj = [](ExchangeDocument& doc, const std::string& path) { return ImportObj(doc, path); };
        exchange.askImportObj = [](ExchangeDocument& doc) { return ImportObj(doc); };
        exchange.writeLibraryRecords = [](ExchangeDocument& doc, gomb::CStreamO& stream) {
            return WriteLibraryRecords(doc, stream);
        };
        exchange.loadPicture = [](ExchangeDocument& doc, const std::string& path) { return LoadBGPicture(doc, path); };
        SetDocExchange(std::move(exchange));
    }
} g_registrar;

} // namespace
