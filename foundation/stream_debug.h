#pragma once
// The diagnostic stream: text to standard error, where the developer's tools look.
#include "foundation/stream.h"

namespace gomb {

class CStreamDebug : public CStreamO {
public:
    // Ascii, unbuffered.
    CStreamDebug();

protected:
    bool write_buffer(const unsigned char* p, unsigned n) override;
};

// The process-wide diagnostic stream; any code may write to it.
extern CStreamDebug _dump;

} // namespace gomb
