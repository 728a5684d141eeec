#pragma once
// The document's exchange of OBJ files and projects: import, append and the
// export command (obj_commands.cpp); the export itself, SaveObj, is
// model_export.h's.
#include <string>

class ExchangeDocument;

// Replaces the project with the groups of an OBJ file, read and checked first:
// the project stays as it was when the file is refused, or when the user
// cancels the offer to save a changed model. The project manager's import
// request reaches it through doc_exchange.h.
bool ImportObj(ExchangeDocument& doc, const std::string& path);
// The same after asking for the path.
bool ImportObj(ExchangeDocument& doc);
// Adds the parts of an OBJ file or of another project (asked for), or of the
// project at path, as one undo step.
bool AppendToy(ExchangeDocument& doc);
bool AppendToy(ExchangeDocument& doc, const std::string& path);

// Command Export: asks for the path, then SaveObj (model_export.h).
void OnFileExport(ExchangeDocument& doc);
