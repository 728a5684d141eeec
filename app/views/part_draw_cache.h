#pragma once
// The 3D view's drawing of its parts' triangle sets. A frame draws each part's
// sets from vertex arrays kept per part (position, normal and, for a paint image,
// texture coordinates), made the first time the part is drawn and again only when
// it changed: sending the triangles vertex by vertex took most of a frame of many
// parts. Arrays are kept up to a budget of memory; beyond it, a part is sent
// in pieces of a few thousand faces through one small array set, made again
// at each frame: vertex by vertex, a part of 4 M faces took seconds a frame.
// Display lists are not used: with Mesa's threaded llvmpipe they replayed
// slower, and slowed the rest of the frame (measured with bench_frame); nor are
// buffer objects, from which llvmpipe drew a frame of 50
// parts a fifth slower than from the program's memory. Arrays that would pass
// the budget are never made (a part of 4 M faces made 1.4 GB of them to drop).
// The picking pass of a press or move, which Mesa runs in the calling thread, leaves out parts whose box lies outside the pick region and
// sends of the others only the visible faces that may reach it, in an array
// made for the pass: replaying a display list of each overlapping part's whole set of
// faces took most of a brush move over many parts, and compiling the lists
// most of the first press.
//
// A part counts as changed when the fingerprint of what is drawn of it changes:
// positions and normals of its vertices, the corners and visibility of its faces,
// the paint atlas's layout and face records and the faces of each paint image.
// A change of the paint alone keeps the geometry's arrays, and each paint
// image's arrays keep the corners of the faces still in it: a paint stroke
// gives a few faces strips of their own at each move, and making the part's
// arrays again took longer than the frame that draws them. A change of the
// positions and normals alone (flattening, the local-shape handle, the
// transforms) keeps the arrays too: the vertices of the faces it touches are
// written again in place, from a copy of the geometry the arrays were made
// from, with the values new arrays would hold.
// The fingerprint is taken again only when the mesh's draw stamp moved (every
// access that could write its vertices, faces or paint moves it, and a part that
// took another's place has another), so a frame of unchanged parts reads none of
// them. Edits therefore need not announce themselves: undo, smoothing, paint,
// moves and loads all count on the next pass. The fingerprint reads about 130
// bytes per face, far less than a draw.
//
// The draws need the view's context current. The cache holds no object of the
// context: its arrays are the program's memory, handed to each draw.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/views/mesh_draw_fingerprint.h"
#include "app/views/triangle_arrays.h"
#include "foundation/points.h"
#include "kernel/mesh/change_counted.h"

namespace gomb {
class TMesh;
}

class PartDrawCache {
public:
    // The triangle and line sets of one part.
    using Set = PartDrawSet;

    PartDrawCache() = default;
    PartDrawCache(const PartDrawCache&) = delete;
    PartDrawCache& operator=(const PartDrawCache&) = delete;

    // Starts a frame: each part's draw stamp is looked at again on its first use
    // in the frame. recheck false, for a pass that knows no mesh changed since
    // the last one (the picks of a stroke's moves): the fingerprints of that
    // pass stand, which keeps whole-scene work out of a move.
    void BeginFrame(bool recheck = true);
    // Draws a set of part `part` whose mesh is `mesh`: WireLines as
    // DrawWireLines in the current colour, the others from kept arrays (in
    // pieces beyond the budget).
    void Draw(int part, const gomb::TMesh& mesh, Set set, double lift = 0);
    // Draws the three sides of each visible face, their ends lifted by `lift`
    // along the normals, from arrays made for the draw a piece at a time. In
    // the current colour; given `colour`, a corner is in it, or in `marked`
    // when the mesh shows its marked vertices and the corner is one. A loop
    // per face vertex by vertex took a sixth of a frame of a picked part.
    void DrawWireLines(const gomb::TMesh& mesh, double lift, const float* colour = nullptr,
        const float* marked = nullptr);
    // Draws, for a selection pass whose clip volume is that of the column-major
    // matrix `clip`, the visible faces of the part that may reach that volume,
    // from an array made for the pass. They give the hits the whole set gives.
    // Given `among` (in increasing order), only faces in it are looked at.
    void DrawPickFaces(int part, const gomb::TMesh& mesh, const double clip[16],
        const std::vector<int>* among = nullptr);
    // Draws the faces of paint image `image` with their texture coordinates.
    void DrawPaintImage(int part, const gomb::TMesh& mesh, int image);

    // What a frame that draws the part's changed paint over a kept picture of
    // it may draw: the faces alone, the whole part, or nothing short of a
    // whole frame (the part's shape changed: its old outline is in the picture).
    enum class PaintChange { Faces, WholePart, Shape };
    // Brings the part's paint arrays up to date as its draw would, and appends
    // to `moved` the faces drawn from another strip than when last drawn (a
    // dab gives a face a strip of its own in another image). Faces alone
    // unless the part's shape changed since its last draw or a paint image is
    // drawn in pieces.
    PaintChange FollowPaint(int part, const gomb::TMesh& mesh, std::vector<int>& moved);
    // Draws the paint blocks of `faces`, with their texture coordinates, from
    // the values the part's arrays hold: over a picture of the part they give
    // its own depths and replace its pixels exactly.
    void DrawPaintFaces(const gomb::TMesh& mesh, const std::vector<int>& faces);
    // False when no vertex of the part can reach the clip volume of the column-major
    // matrix `clip` (projection times model view): its box lies wholly beyond one
    // of the six planes. A picking pass skips such parts, which could not be hit.
    bool MayShow(int part, const gomb::TMesh& mesh, const double clip[16]);
    // Gives back what is kept of one part, of the parts from `count` on, or of
    // every part.
    void Drop(int part);
    void Truncate(int count);
    void Release();

    // Fingerprints taken since the cache was made (tests).
    int Fingerprints() const { return m_fingerprints; }
    // Paint images' arrays brought up to date after a change of the paint alone.
    int Refreshes() const { return m_refreshes; }
    // Parts' arrays written again in place after a change of positions or normals alone.
    int Rewrites() const { return m_rewrites; }
    // Bytes of the arrays made since the cache was made, kept or not (tests).
    std::size_t MadeBytes() const { return m_madeBytes; }
    // Faces sent by DrawPickFaces.
    long PickFacesSent() const { return m_pickFacesSent; }
    // Memory held by kept arrays, and the most that may be kept (384 MB: the
    // paint blocks of 50 parts of about 11 000 faces take 330 MB).
    std::size_t KeptBytes() const { return m_keptBytes; }
    void SetKeptBudget(std::size_t bytes) { m_keptBudget = bytes; }
    // Faces a piece holds beyond the budget (tests make pieces small).
    void SetPieceFaces(int faces) { m_pieceFaces = faces; }
    // Wire lines sent as a loop per face, vertex by vertex (tests compare the
    // arrays with them).
    void SetWireLoops(bool loops) { m_wireLoops = loops; }

private:
    struct Kept {
        bool made = false;
        bool overBudget = false; // drawn in pieces until the part changes
        TriangleArrays arrays;
        // A paint image's: the faces the arrays hold, in order, and whether the
        // paint changed since they were made.
        std::vector<int> faces;
        bool stale = false;
    };
    struct Entry {
        gomb::MeshStamp stamp; // of the mesh when the fingerprints were last taken
        gomb::MeshStamp geometryStamp; // of its vertices and faces
        uint64_t paintFingerprint = 0;
        bool paintFollowed = false;
        // While arrays are kept, the geometry they were made from: each vertex's
        // position and normal, then each face's normal; and a fingerprint of the
        // faces' corners, visibility and rim edges, which lay the arrays out.
        std::vector<gomb::Pnt3> shape;
        uint64_t facesFingerprint = 0;
        unsigned checkedFrame = 0;
        bool known = false;
        // The frame's arrays of Faces and PaintBlocks, and of each paint image.
        Kept frameSets[2];
        std::vector<Kept> frameImages;
        // The box of the vertices the faces use, and the stamp of the vertices
        // and faces it was taken from.
        double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
        gomb::MeshStamp boxStamp;
        bool boxKnown = false;
        // The vertices or faces changed since the part was last drawn (or it
        // never was): a picture of it shows another shape.
        bool shapeMoved = true;
    };

    Entry& Checked(int part, const gomb::TMesh& mesh);
    // Brings the part's arrays up to date with its geometry, which may have
    // changed: where only positions and normals did, the vertices of the faces
    // they touch are written again in place (a drag that moves a few vertices,
    // or all of them, at every frame then neither makes nor allocates arrays);
    // otherwise the arrays are dropped, and false returned.
    bool FollowGeometry(Entry& e, const gomb::TMesh& mesh, bool& moved);
    // Writes again the arrays' vertices of the moved vertices and faces.
    void RewriteMoved(Entry& e, const gomb::TMesh& mesh);
    // Records the geometry arrays are made from, unless recorded already.
    void TakeShape(Entry& e, const gomb::TMesh& mesh);
    // Gives back the part's kept arrays.
    void DropArrays(Entry& e);
    void DrawKept(Entry& e, Kept& kept, const gomb::TMesh& mesh, Set set, int image);
    // Draws a set beyond the budget through m_piece, m_pieceFaces faces at a time.
    void DrawInPieces(const gomb::TMesh& mesh, Set set, int image);
    // Keeps the arrays of a set (of paint image `image` when >= 0) when the
    // budget allows; beyond it the set is drawn in pieces.
    void Store(Entry& e, Kept& kept, TriangleArrays&& a, const gomb::TMesh& mesh, int image);
    // Brings a paint image's arrays up to date after a change of the paint
    // alone; appends to `moved` (when given) the faces that came into the
    // image or whose texture coordinates changed.
    void Refresh(Entry& e, Kept& kept, const gomb::TMesh& mesh, int image, std::vector<int>* moved = nullptr);
    // Appends to `moved` the faces of paint image `image` that its kept arrays
    // do not hold, or hold with other texture coordinates; the arrays stay.
    void NoteMoved(const Kept& kept, const gomb::TMesh& mesh, int image, std::vector<int>& moved);
    // Makes the arrays of a set unless made or beyond the budget.
    void Make(Entry& e, Kept& kept, const gomb::TMesh& mesh, Set set, int image);
    // Makes m_blockIndices hold the blocks of `faces` faces.
    void GrowBlockIndices(std::size_t faces);

    std::vector<Entry> m_entries;
    unsigned m_frame = 1;
    int m_fingerprints = 0;
    int m_refreshes = 0;
    long m_pickFacesSent = 0;
    int m_rewrites = 0;
    std::vector<int> m_slots; // per face of a refreshed part: its place in the old arrays
    std::vector<float> m_uvs; // a face's texture coordinates, to compare with the kept
    std::vector<unsigned char> m_movedVertices, m_movedFaces; // of the part FollowGeometry looks at
    std::vector<float> m_pickCorners; // the positions DrawPickFaces sends
    std::vector<float> m_wireEnds, m_wireColours; // a piece of DrawWireLines
    bool m_wireLoops = false;
    std::vector<uint32_t> m_blockIndices; // the paint blocks' triangles, shared by all
    TriangleArrays m_piece; // one piece of a set beyond the budget
    int m_pieceFaces = 16384; // a piece of paint blocks with texture: 6 MB
    std::size_t m_keptBytes = 0;
    std::size_t m_madeBytes = 0;
    std::size_t m_keptBudget = std::size_t(384) << 20;
};
