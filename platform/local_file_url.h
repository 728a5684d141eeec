#pragma once
// The file a URL dropped on a window names, byte for byte as the file system
// has it: a name that is not UTF-8 (GBK, as older Chinese systems write names)
// comes as the percent-encoded bytes of the name, which a QString cannot hold.
#include <string>

class QUrl;

namespace platform {

// The local path of a "file:" URL with its percent-encoded bytes decoded as
// they are; a host other than "localhost" comes first as "//host". Empty for a
// URL that is no local file.
std::string LocalFileOfUrl(const QUrl& url);

} // namespace platform
