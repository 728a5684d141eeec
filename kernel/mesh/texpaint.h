#pragma once
// The texture-paint atlas of a mesh. Every face owns a strip of three square blocks
// (block k covers the part of the face around its corner k) in one of a set of
// square paint images, which are textures of the document's scene. Image 0 is the
// document's palette texture, shared by all meshes: a face that was never painted
// points at the strip of its flat colour there. A face touched by painting is given
// a strip of its own in image 1 or later.
//
// Image layout (W = texWidth, b = blockWidth, S = blockSize = W / b): a strip is 3b
// texels wide and b high; each row of blocks holds S / 3 strips; an image holds
// S * (S / 3) strips. Texels are four bytes: blue, green, red, alpha.
#include <string>
#include <vector>

#include "foundation/cvector.h"
#include "foundation/shared_array.h"
#include "foundation/points.h"
#include "foundation/win_point.h"
#include "kernel/mesh/freehand_line.h"

namespace gomb {
class CStreamO;
class CStreamI;
class TScene;
} // namespace gomb

// Paint record of one face: what is read and saved, copied into undo steps and
// kept for every face of every part.
struct FacePaintInfo {
    // Texel position of the strip's top-left corner in its image.
    int x = 0;
    int y = 0;
    // The face has a strip of its own (image 1 or later).
    bool painted = false;
    // Paint image holding the strip.
    int image = 0;
};

// Texture coordinates of the block corners of a face's strip: uv[k][c] = (u, v)
// of corner c of block k, in the order corner k, midpoint towards the next
// corner, centroid, midpoint from the previous corner. In single precision, as
// drawn.
struct StripUV {
    float uv[3][4][2] = {};
};

// The points of a face's paint blocks: its corners, the midpoints of its edges
// and its centroid, with their normals (TMesh::PaintFacePoints). They follow the
// mesh, so they are derived where a block is drawn or painted rather than kept
// per face, which would more than double the record.
struct FacePaintPoints {
    gomb::Pnt3 cornerPos[3];
    gomb::Pnt3 edgeMid[3];
    gomb::Pnt3 centerPos;
    gomb::Pnt3 cornerNorm[3];
    gomb::Pnt3 edgeNorm[3];
    gomb::Pnt3 centerNorm;
};

class TexPaint {
public:
    TexPaint() = default;
    TexPaint(const TexPaint&) = default;
    TexPaint& operator=(const TexPaint&) = default;
    TexPaint(TexPaint&&) = default;
    TexPaint& operator=(TexPaint&&) = default;
    ~TexPaint() = default;

    // Lays out a new atlas for n faces, all showing the strip at texel position p
    // of image 0 (the strip of the part's palette colour).
    void InitTexPaint(int n, CPoint p);
    // Gives the face the next free strip, opening a new image when the last one is
    // full. The caller sets `painted`, creates the image's texture and moves the
    // face between the per-image lists.
    void TransDrawFacePos(int face);
    // Slot number of the face's strip within its image.
    int GetColorIdx(int face) const;

    // Texture coordinates of the block corners of a strip whose top-left texel is
    // (x, y) in an image of side W with blocks of side b, by the layout formula.
    static StripUV LaidOutStrip(int x, int y, int W, int b);
    // The texture coordinates of face's strip: its own (ownStripUV) when the
    // atlas keeps them, else by the layout formula from its x and y (none
    // without a texture width).
    StripUV FaceStripUV(int face) const;
    // Gives face the texture coordinates of its strip's place by the layout.
    void ComputeStripUV(int face);
    // Gives face texture coordinates of its own (an imported atlas's).
    void SetStripUV(int face, const StripUV& uv);
    // Strips per row of blocks (S / 3) and per image (S * (S / 3)).
    int StripsPerRow() const;
    int StripsPerImage() const;

    // The face records, those read and not yet laid out included.
    int RecordCount() const;
    // Makes faceInfo of the records read (see readRecords); the first stripUVs
    // get the texture coordinates of their strips by the layout, the others
    // none.
    void LayOutReadRecords(int stripUVs);

    // Scene textures that exist now; textures created after that count are
    // dropped again when a read fails.
    static unsigned SceneTextureCount(gomb::TScene& scene);
    static void DropSceneTextures(gomb::TScene& scene, unsigned keep);

    bool SaveTexPaint(gomb::CStreamO& out, gomb::TScene& scene) const;
    // leaveRecords: face records read into an atlas that has none stay in
    // readRecords (LayOutReadRecords makes faceInfo of them). faces: the faces
    // of the mesh the atlas belongs to, one record each at most: a chunk that
    // claims more is refused before its first record is read. Unknown (-1),
    // the records claim the read's mesh record budget as they arrive.
    bool LoadTexPaint(gomb::CStreamI& in, gomb::TScene& scene, int version, std::string text, bool binary,
        bool leaveRecords = false, int faces = -1);
    bool LoadTexPaint0215(gomb::CStreamI& in, gomb::TScene& scene, int version, std::string text, bool binary);

    double brushRadius = 0.0;
    gomb::FreehandLine brushLine;
    int texWidth = 0;
    int blockWidth = 0;
    int blockSize = 0;
    int nDrawFace = 0;
    // One record a face. Copies of the atlas (undo steps, copied parts) share the
    // records until one of them changes them (Edit()).
    gomb::SharedArray<FacePaintInfo> faceInfo;
    int nImage = 0;
    gomb::cvector<int> imageTexIdx;
    int fillColorIdx = 0;
    int oldColorIdx = -1;
    gomb::cvector<gomb::cvector<int>> imageFaces;
    // Texture coordinates of every face, kept only while some face's differ from
    // its strip's place by the layout (imported atlases, atlases of the older
    // form); empty otherwise, when FaceStripUV derives them. Kept for every face
    // they would be six times the records (54 MB for a model of fifty parts,
    // written at every open), though they follow from x and y. Shared by copies
    // as faceInfo is.
    gomb::SharedArray<StripUV> ownStripUV;
    // Face records as LoadTexPaint read them into an atlas that had none, until
    // LayOutReadRecords makes faceInfo of them (taking the array as it is): a
    // mesh read for an open leaves that to another thread.
    gomb::cvector<FacePaintInfo> readRecords;

private:
    // Makes ownStripUV hold every face's coordinates as they are now, before
    // something changes a face's place or the layout without laying it out
    // again.
    void KeepStripUVs();
    // Checks what a read produced against the sizes the painting relies on (the
    // face records too when checkRecords), then rebuilds the per-image face
    // lists; false when the atlas cannot be used.
    bool FinishRead(bool checkRecords);
    bool ReadPictureToTempFile(gomb::CStreamI& in, std::string& path);
};
