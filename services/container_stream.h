#pragma once
// A stream that writes a container as it is serialised: the bytes written before
// StartBody() are its header lines, the rest its body, which the writer compresses
// on all cores while the serialisation goes on.
#include "foundation/stream.h"

class CBzContainerWriter;

class CContainerStream : public gomb::CStreamO {
public:
    // Buffered: the writer receives the body in large pieces.
    explicit CContainerStream(CBzContainerWriter& writer);
    // Hands the header lines written so far to the writer; what follows is body.
    // The header's last line must be complete.
    void StartBody();

protected:
    bool write_buffer(const unsigned char* p, unsigned n) override;

private:
    CBzContainerWriter& m_writer;
    bool m_body = false;
};
