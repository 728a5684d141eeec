#include "app/views/part_draw_arrays.h"

#include <GL/gl.h>

#include "kernel/mesh/tmesh.h"

using gomb::Pnt3;

namespace partdraw {

// A vertex of the arrays: its normal at nrm and its position at pos, as floats.
void PutVertex(float* nrm, float* pos, const Pnt3& n, const Pnt3& p)
{
    nrm[0] = float(n.x);
    nrm[1] = float(n.y);
    nrm[2] = float(n.z);
    pos[0] = float(p.x);
    pos[1] = float(p.y);
    pos[2] = float(p.z);
}

// Sends the triangles in one draw: by the arrays' own indices, or, for paint
// blocks, by `blockIndices`, which holds at least the arrays' blocks. Shading each vertex once, rather than once for each triangle it
// is a corner of, takes a third off the vertex work of paint blocks (and more
// off plain faces): the renderer does most of its work per vertex and per
// triangle, in the drawing thread.
void DrawArrays(const TriangleArrays& a, const std::vector<uint32_t>& blockIndices)
{
    if (a.pos.empty())
        return;
    const GLuint vertices = GLuint(a.pos.size() / 3);
    const GLsizei count = a.blocks ? GLsizei(vertices / kPaintBlockVertices * kPaintBlockCorners)
        : a.corners                ? GLsizei(vertices)
                                   : GLsizei(a.idx.size());
    if (count == 0)
        return;
    const bool textured = !a.uv.empty();
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    if (textured)
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, a.pos.data());
    glNormalPointer(GL_FLOAT, 0, a.nrm.data());
    if (textured)
        glTexCoordPointer(2, GL_FLOAT, 0, a.uv.data());
    // The range spares the renderer a pass over the indices to find it.
    if (a.corners)
        glDrawArrays(GL_TRIANGLES, 0, count);
    else
        glDrawRangeElements(GL_TRIANGLES, 0, vertices - 1, count, GL_UNSIGNED_INT,
            a.blocks ? blockIndices.data() : a.idx.data());
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    if (textured)
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

// The quad corners of a face's paint blocks, each once, as (block k, quad
// corner c): block k is the quad corner k, the middle of edge k, the centre and
// the middle of the edge before corner k. The arrays' vertex order.
template <typename Emit>
void ForPaintBlockVertexOrder(Emit emit)
{
    for (int k = 0; k < 3; ++k)
        for (int c = 0; c < 4; ++c)
            emit(k, c);
}

// A texture coordinate as drawn.
struct DrawnUV {
    float u, v;
};

// The texture coordinate drawn at quad corner c of block k of a face. A face
// that shows a palette colour (its strip lies in the palette's image 0, one
// colour throughout) takes the middle of its strip at every corner. Over the
// slivers of a large polygon cut into a fan, the coordinate the rasteriser
// works out for a pixel lies well beyond the face's corners, and strayed off
// the swatch into the white cells beside it: pale speckles over large flat
// faces. With one coordinate at every corner there is nowhere to stray to.
DrawnUV DrawnCorner(const FacePaintInfo& strip, const StripUV& t, int k, int c)
{
    if (strip.image == 0 && !strip.painted)
        return {float((double(t.uv[1][0][0]) + t.uv[1][2][0]) / 2), float((double(t.uv[1][0][1]) + t.uv[1][2][1]) / 2)};
    return {t.uv[k][c][0], t.uv[k][c][1]};
}

// Hands emit(normal, position, uv) the quad corners of face f's paint blocks,
// each once (the arrays' vertices).
template <typename Emit>
void ForPaintBlockCorners(const gomb::TMesh& mesh, int f, Emit emit)
{
    const FacePaintInfo& strip = mesh.GetTexPaint().faceInfo[f];
    const StripUV uv = mesh.GetTexPaint().FaceStripUV(f);
    const FacePaintPoints info = mesh.PaintFacePoints(f);
    auto corner = [&](int k, int c) {
        const int prev = (k + 2) % 3;
        const Pnt3* pos[4] = {&info.cornerPos[k], &info.edgeMid[k], &info.centerPos,
            &info.edgeMid[prev]};
        const Pnt3* nrm[4] = {&info.cornerNorm[k], &info.edgeNorm[k], &info.centerNorm,
            &info.edgeNorm[prev]};
        emit(*nrm[c], *pos[c], DrawnCorner(strip, uv, k, c));
    };
    ForPaintBlockVertexOrder(corner);
}

// Writes the texture coordinates of face f's paint block vertices at uv.
void PaintBlockUVs(const gomb::TMesh& mesh, int f, float* uv)
{
    const FacePaintInfo& strip = mesh.GetTexPaint().faceInfo[f];
    const StripUV strips = mesh.GetTexPaint().FaceStripUV(f);
    ForPaintBlockVertexOrder([&](int k, int c) {
        const DrawnUV t = DrawnCorner(strip, strips, k, c);
        *uv++ = t.u;
        *uv++ = t.v;
    });
}

// Writes face f's paint block vertices at pos and nrm and, unless uv is null,
// their texture coordinates at uv. Arrays made afresh and arrays brought up to
// date in place get the same values from here.
void WritePaintBlocks(const gomb::TMesh& mesh, int f, float* pos, float* nrm, float* uv)
{
    ForPaintBlockCorners(mesh, f, [&](const Pnt3& normal, const Pnt3& p, const DrawnUV& t) {
        PutVertex(nrm, pos, normal, p);
        nrm += 3;
        pos += 3;
        if (uv) {
            uv[0] = t.u;
            uv[1] = t.v;
            uv += 2;
        }
    });
}

void AddPaintBlocks(TriangleArrays& a, const gomb::TMesh& mesh, int f, bool textured)
{
    const std::size_t at = a.pos.size();
    a.pos.resize(at + kPaintBlockVertices * 3);
    a.nrm.resize(at + kPaintBlockVertices * 3);
    float* uv = nullptr;
    if (textured) {
        const std::size_t u = a.uv.size();
        a.uv.resize(u + kPaintBlockVertices * 2);
        uv = &a.uv[u];
    }
    WritePaintBlocks(mesh, f, &a.pos[at], &a.nrm[at], uv);
}

// Face f's corners in order, three vertices (left out when the mesh lacks one).
void AddFaceCorners(TriangleArrays& a, const gomb::TMesh& mesh, int f)
{
    const gomb::TFace& face = mesh.GetF(f);
    const int vertices = mesh.GetVNum();
    for (int k = 0; k < 3; ++k)
        if (face.p(k) < 0 || face.p(k) >= vertices)
            return;
    const std::size_t at = a.pos.size();
    a.pos.resize(at + 9);
    a.nrm.resize(at + 9);
    for (int k = 0; k < 3; ++k)
        PutVertex(&a.nrm[at + 3 * size_t(k)], &a.pos[at + 3 * size_t(k)], mesh.GetV(face.p(k)).Norm(),
            mesh.GetV(face.p(k)).Pos());
}

// The mesh's vertices, each once, and its faces as indices into them (a face
// with a corner the mesh does not have is left out).
void AddFaces(TriangleArrays& a, const gomb::TMesh& mesh)
{
    const int vertices = mesh.GetVNum();
    a.idx.reserve(size_t(mesh.GetFNum()) * 3);
    for (int f = 0; f < mesh.GetFNum(); ++f) {
        const gomb::TFace& face = mesh.GetF(f);
        bool known = true;
        for (int k = 0; k < 3; ++k)
            known = known && face.p(k) >= 0 && face.p(k) < vertices;
        if (known)
            for (int k = 0; k < 3; ++k)
                a.idx.push_back(uint32_t(face.p(k)));
    }
    if (a.idx.empty())
        return;
    a.pos.resize(size_t(vertices) * 3);
    a.nrm.resize(size_t(vertices) * 3);
    for (int v = 0; v < vertices; ++v)
        PutVertex(&a.nrm[size_t(v) * 3], &a.pos[size_t(v) * 3], mesh.GetV(v).Norm(), mesh.GetV(v).Pos());
}

// The colour of a wire line's end at vertex v (see DrawWireLines).
const float* CornerColour(const gomb::TMesh& mesh, const gomb::TVert& v, const float* colour, const float* marked)
{
    return marked && mesh.ShowMarkedVert && v.Marked != 0 ? marked : colour;
}

void EmitWireLoops(const gomb::TMesh& mesh, double lift, const float* colour, const float* marked)
{
    for (int f = 0; f < mesh.GetFNum(); ++f) {
        const gomb::TFace& face = mesh.GetF(f);
        if (!face.GetVisible())
            continue;
        glBegin(GL_LINE_LOOP);
        for (int k = 0; k < 3; ++k) {
            const gomb::TVert& v = mesh.GetV(face.p(k));
            if (colour)
                glColor3fv(CornerColour(mesh, v, colour, marked));
            const Pnt3 p = v.Pos() + v.Norm() * lift;
            glVertex3d(p.x, p.y, p.z);
        }
        glEnd();
    }
}

// Room for the paint blocks of faces faces at once: grown block by block, the
// arrays of a part of millions of faces would be copied as they grow and, for
// a moment, held twice over.
void ReserveBlocks(TriangleArrays& a, std::size_t faces, bool textured)
{
    const std::size_t vertices = faces * kPaintBlockVertices;
    a.pos.reserve(vertices * 3);
    a.nrm.reserve(vertices * 3);
    if (textured)
        a.uv.reserve(vertices * 2);
}

// Gathers the triangles of a set (of a paint image when image >= 0) as arrays.
void Fill(TriangleArrays& a, const gomb::TMesh& mesh, PartDrawSet set, int image)
{
    a.blocks = image >= 0 || set == PartDrawSet::PaintBlocks;
    if (image >= 0) {
        const gomb::cvector<int>& faces = mesh.GetTexPaint().imageFaces[image];
        ReserveBlocks(a, faces.size(), true);
        for (int n = 0; n < int(faces.size()); ++n) {
            const int f = faces[n];
            if (f >= 0 && f < mesh.GetFNum())
                AddPaintBlocks(a, mesh, f, true);
        }
        return;
    }
    switch (set) {
    case PartDrawSet::Faces: AddFaces(a, mesh); break;
    case PartDrawSet::PaintBlocks:
        ReserveBlocks(a, std::size_t(mesh.GetFNum()), false);
        for (int f = 0; f < mesh.GetFNum(); ++f)
            AddPaintBlocks(a, mesh, f, false);
        break;
    case PartDrawSet::WireLines: break;
    }
}

// The bytes Fill's arrays of a set will take at most, known before they are
// made: a part of millions of faces would otherwise build arrays of more than a
// gigabyte only to find them beyond the budget and drop them.
std::size_t FillBytes(const gomb::TMesh& mesh, PartDrawSet set, int image)
{
    const std::size_t f = sizeof(float);
    if (image >= 0)
        return mesh.GetTexPaint().imageFaces[image].size() * kPaintBlockVertices * 8 * f;
    switch (set) {
    case PartDrawSet::Faces:
        return std::size_t(mesh.GetVNum()) * 6 * f + std::size_t(mesh.GetFNum()) * 3 * sizeof(uint32_t);
    case PartDrawSet::PaintBlocks: return std::size_t(mesh.GetFNum()) * kPaintBlockVertices * 6 * f;
    case PartDrawSet::WireLines: break;
    }
    return 0;
}

// The box of the vertices that faces use (empty, lo above hi, without faces).
void FaceBox(const gomb::TMesh& mesh, double lo[3], double hi[3])
{
    for (int k = 0; k < 3; ++k) {
        lo[k] = 1e300;
        hi[k] = -1e300;
    }
    for (int f = 0; f < mesh.GetFNum(); ++f)
        for (int c = 0; c < 3; ++c) {
            const Pnt3& p = mesh.GetV(mesh.GetF(f).p(c)).Pos();
            const double q[3] = {p.x, p.y, p.z};
            for (int k = 0; k < 3; ++k) {
                if (q[k] < lo[k])
                    lo[k] = q[k];
                if (q[k] > hi[k])
                    hi[k] = q[k];
            }
        }
}

} // namespace partdraw
