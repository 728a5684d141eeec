#pragma once
// The document's layer of a project body, the data behind the container's header
// lines: the line "TYDATA", the chunks "QNUNIT" (unit), "QNMATR" and "QNGMTR" (the
// 3D view's local and global matrix), "QNCMRA" (its half-width), "TEXWTH" and
// "BLKWTH" (texture-paint sizes), "TEXCOR" (palette), "TOYMSH" (the model block,
// written and read by the model) and the closing "FILEND".
//
// Every chunk begins with a six-letter tag. The body is written in binary mode:
// after the tag one separator byte, then the value; an int or double is followed by
// a line-end byte and a matrix is 128 bytes with nothing after it. Text-mode bodies
// are read too (values as tokens).
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/cvector.h"
#include "foundation/matrix.h"

namespace gomb {
class CStreamI;
class CStreamO;
}

// The document's values that the body carries besides the model.
struct ProjectBodyValues {
    int unit = 0;
    gomb::MatX4 local = gomb::MatX4::IdentityMatrix;
    gomb::MatX4 global = gomb::MatX4::IdentityMatrix;
    double halfWidth = 0.0;
    int texWidth = 512;
    int blockWidth = 16;
    gomb::cvector<int> palette; // packed 0xAARRGGBB
};

namespace projectbody {

constexpr int kMaxLine = 2000;

// Writes the chunks from "QNUNIT" to "FILEND" (without the opening line);
// writeModel writes the model block after "TOYMSH \n". False when writeModel is.
bool WriteChunks(gomb::CStreamO& out, const ProjectBodyValues& values,
    const std::function<bool(gomb::CStreamO&)>& writeModel);

// What the reader hands back to its owner while it reads.
struct ReadHooks {
    // The real width of the texture that carries the swatches: "TEXWTH" must equal it.
    int textureWidth = 512;
    // After "TEXCOR": paints the swatches and may shorten the palette to what fits.
    std::function<void(ProjectBodyValues&)> onPalette;
    // After "TOYMSH": reads the model block; false refuses the body.
    std::function<bool(gomb::CStreamI&)> readModel;
};

// True when the last six bytes of the file are "FILEND".
bool EndsWithFileEnd(const std::string& path);
// Skips lines of up to kMaxLine bytes up to and including the line that begins
// with "TYDATA"; false when the data ends first.
bool SkipToBodyStart(gomb::CStreamI& in);
// Reads chunks, in any order, into values until "FILEND" or the end of the data.
// False refuses the body: a texture width other than the texture's, a block width
// of 0 or less or too wide for three blocks per row, a negative colour count or a
// palette cut short, a model block that readModel refuses, no model block at all,
// or a part record ("QNTYID") after the model block, which means the model's part
// count and its records disagree. Unknown tags are skipped six bytes at a time.
// Stream faults throw as the stream does.
bool ReadChunks(gomb::CStreamI& in, ProjectBodyValues& values, const ReadHooks& hooks);

} // namespace projectbody
