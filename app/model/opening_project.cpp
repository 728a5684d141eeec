#include "app/model/opening_project.h"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <system_error>

#include "foundation/stream.h"
#include "foundation/texture.h"
#include "kernel/mesh/mesh_record_budget.h"
#include "services/bz_container.h"
#include "services/log.h"
#include "services/project_paths.h"

OpeningProject::OpeningProject()
{
    scene.CreateTexture();
}

namespace {

// The record budget of a body read while it is decoded: what the bytes decoded
// so far allow, grown as a claim asks for more, once the decoding has taken
// enough of the file. Only those bytes are known to be the stream's; the file's
// size may count bytes after it, which a crafted file shapes so that the fast
// decoding takes them for more of the stream until it meets them.
gomb::MeshRecordAllowance GrowingRecordAllowance(const PackedBytesBeyond& decoded)
{
    return [decoded](std::uint64_t wanted) {
        std::uint64_t packed = decoded(0);
        for (;;) {
            const std::uint64_t allowed = ContainerMeshRecordLimit(packed);
            if (allowed >= wanted)
                return allowed;
            const std::uint64_t more = decoded(packed);
            if (more <= packed)
                return allowed; // the decoding ended
            packed = more;
        }
    };
}

} // namespace

bool ReadOpeningProject(gomb::CStreamI& in, const std::string& path, int version, bool text,
                        OpeningProject& project, std::uint64_t packedBytes, const PackedBytesBeyond& decoded)
{
    in.set_ascii(text);
    // The packed bytes are those the body came from: bytes a file carries
    // after its stream buy nothing.
    std::error_code noSize;
    const std::uintmax_t fileBytes = packedBytes > 0 ? packedBytes : std::filesystem::file_size(path, noSize);
    // A small file whose body names millions of vertices is refused before
    // they are made (a plain file's records never come near the limit). Read
    // while decoded, the body may claim only what the bytes decoded allow.
    const std::uint64_t recordBytes = decoded ? ContainerMeshRecordLimit(decoded(0))
                                      : noSize ? UINT64_MAX
                                               : ContainerMeshRecordLimit(fileBytes);
    const gomb::MeshRecordBudget records(recordBytes, decoded ? GrowingRecordAllowance(decoded)
                                                              : gomb::MeshRecordAllowance());
    try {
        // The header lines are read as bytes whatever the body's mode.
        if (!projectbody::SkipToBodyStart(in))
            return false;
        projectbody::ReadHooks hooks;
        // The palette texture of a new document, which this project's swatches go into.
        hooks.textureWidth = int(gomb::Texture::kSize);
        hooks.onPalette = [&project](ProjectBodyValues& v) {
            // The document paints the swatches into its palette texture as the
            // project is put in place.
            project.paletteWrites.push_back({v.palette, v.texWidth, v.blockWidth});
        };
        const std::string extension = projectpath::LowerExtension(path);
        hooks.readModel = [&project, version, extension, text](gomb::CStreamI& stream) {
            return project.model.LoadToy(stream, project.scene, version, extension, !text);
        };
        if (!projectbody::ReadChunks(in, project.values, hooks))
            return false;
        // Parts the view can never show are refused rather than opened unseen.
        if (!project.model.WithinReach()) {
            cLog.PutLog(4, "ReadOpeningProject", "a part lies beyond the view's reach");
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        cLog.PutLog(4, "ReadOpeningProject", e.what());
    }
    return false;
}
