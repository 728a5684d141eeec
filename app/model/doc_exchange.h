#pragma once
// What the document passes on to the exchange with files, the room above the
// model. The services' project manager asks the document to import an OBJ file
// and to write its selected parts into a part library, the tools ask it to load a
// background picture, and only the exchange knows those formats. The exchange
// library installs its handlers as it is loaded (exchange_registration.cpp);
// without them the document refuses these requests.
#include <functional>
#include <string>

class ExchangeDocument;
namespace gomb {
class CStreamO;
}

struct DocExchange {
    // Replaces the project with the groups of the OBJ file at path.
    std::function<bool(ExchangeDocument&, const std::string& path)> importObj;
    // The same after asking the user for the file.
    std::function<bool(ExchangeDocument&)> askImportObj;
    // Writes the part-library records of the selected parts.
    std::function<bool(ExchangeDocument&, gomb::CStreamO&)> writeLibraryRecords;
    // Reads the picture file at path and shows it behind the model.
    std::function<bool(ExchangeDocument&, const std::string& path)> loadPicture;
};

// Replaces the handlers of every document.
void SetDocExchange(DocExchange exchange);
