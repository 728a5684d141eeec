#pragma once
// The mesh the rest of the system holds: a TMeshBase with a mesh id, texture
// coordinates, pencil lines, the texture file, the extent of its flat outline and a
// texture-paint atlas. Value semantics: copies are deep.
//
// Besides the mesh-wide operations it paints brush dabs, strokes and triangles into
// the atlas (tmesh_paint.cpp), flood-fills regions of one colour across faces and
// blocks (tmesh_fill.cpp) and writes and reads its block of the project file in the
// current and the older layout (tmesh_block.cpp).
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "foundation/color.h"
#include "foundation/cvector.h"
#include "foundation/gstring.h"
#include "foundation/points.h"
#include "foundation/win_point.h"
#include "kernel/mesh/freehand_line.h"
#include "kernel/mesh/mesh_base.h"
#include "kernel/mesh/mesh_read_form.h"
#include "kernel/mesh/paint_records.h"
#include "kernel/mesh/texpaint.h"

namespace gomb {

class CStreamO;
class CStreamI;
class TScene;

class TMesh : public TMeshBase {
public:
    static constexpr uint32_t kClassID = 0x5CE536B6u;

    TMesh();
    explicit TMesh(const TMeshBase& base);
    TMesh(const TMesh& o);
    TMesh& operator=(const TMesh& o);
    // Moving hands the arrays and lists over (the source keeps them empty); the
    // texture file name is copied.
    TMesh(TMesh&& o);
    TMesh& operator=(TMesh&& o);
    ~TMesh() = default;

    uint32_t ClassID() const { return kClassID; }
    // Empties the base arrays, the pencil lines and the name; mesh id -1. The
    // texture index, current pencil line, maximum 2D width, reserved fields and
    // the atlas keep their values.
    void Clear();
    void CopyTMesh(TMesh& target) const { target = *this; }

    // ---- accessors ------------------------------------------------------------
    cvector<FreehandLine>* GetPencilLine() { return &m_pencilLines; }
    const cvector<FreehandLine>* GetPencilLine() const { return &m_pencilLines; }
    int& GetCurrPencilLine() { return m_currPencilLine; }
    const int& GetCurrPencilLine() const { return m_currPencilLine; }
    String GetTexFileName() const { return m_texFileName; }
    void SetTexFileName(String name) { m_texFileName = name; }
    // A name of one character or less counts as none.
    bool IsHasTexFile() const;
    int GetTexIdx() const { return m_texIdx; }
    void SetTexIdx(int i) { m_texIdx = i; }
    double GetMaxWidth2d() const { return m_maxWidth2d; }
    void CalculateMaxWidth2d();
    void SetDlgPosEqualsPos2d() {}
    int GetMeshID() const { return MeshID; }
    void SetMeshID(int id) { MeshID = id; }
    bool IsHasST() const { return m_hasST; }
    // The paint of the surface. The painting tools and the undo snapshot work on
    // it directly; access through a non-const mesh counts as a change (DrawStamp).
    TexPaint& GetTexPaint()
    {
        ++m_texPaintChanges;
        return m_texPaint;
    }
    const TexPaint& GetTexPaint() const { return m_texPaint; }
    // Differs from any earlier stamp of this object once what is drawn of it (its
    // vertices, faces or paint) may have changed, and from every other mesh's.
    MeshStamp DrawStamp() const
    {
        MeshStamp s = VertexFaceStamp();
        s.changes += m_texPaintChanges;
        return s;
    }

    // The lists the mesh was read from (LoadToyFreeVersionLeavingFinish), while
    // its vertices and faces are exactly those read; else null. Copies and moves
    // of an unchanged mesh keep them.
    const MeshReadForm* ReadForm() const
    {
        return m_readFormChanges == VertexFaceStamp().changes ? &m_readForm : nullptr;
    }
    // The mesh's vertices and faces are now exactly form's lists (an undo put
    // them back from a step that holds them): ReadForm gives them until the
    // mesh changes.
    void KeepReadForm(MeshReadForm form)
    {
        m_readForm = std::move(form);
        m_readFormChanges = VertexFaceStamp().changes;
    }
    // Lets go of the read lists once the mesh no longer matches them.
    void ForgetChangedReadForm()
    {
        if (!ReadForm())
            m_readForm.clear();
    }

    // ---- geometry in the flat frame (2D positions and flat pencil points) --------
    Pnt3 GetCenterPt();
    Pnt3 GetCenterByBoundaryPoints();
    void Rotate(double a, Pnt3 c);
    void Rotate(double a);
    void RotateByStrech(Pnt3 from, Pnt3 to, Pnt3 c);
    void RotateByStrech(Pnt3 from, Pnt3 to);
    void Translate(Pnt3 d);
    void ComputeVertSt(double size);
    // The pencil lines lie on the surface: a move, turn or scale of the vertices
    // as one body takes their points along by the same map.
    void MapPencilPoints(const std::function<void(Pnt3&)>& map);
    // Puts every pencil point back on its face at its barycentric coordinates:
    // for vertices that moved while the faces stayed the same.
    void SeatPencilPoints();

    // ---- drawing stubs the views call --------------------------------------------
    void DrawSplines(bool, const cvector<int>&);
    void DrawCtrlPoints(bool, double size, bool);
    void DrawCtrlPoints(bool, double size, unsigned long colour, bool);

    // ---- curvature and normal repair ---------------------------------------------
    using TMeshBase::CurvatureOnVertexCalculation;
    void CurvatureOnVertexCalculation();
    void NormDetectAndAdjust(bool repair, TMeshBase* other);
    // Lays the atlas out for the current faces, all showing palette colour c.
    void InitTMeshTexPaint(int W, int b, int c);

    // ---- surface painting ------------------------------------------------------
    // Points of face f's paint blocks as the mesh stands now: the corners and
    // their normals, the edge midpoints with the mean of the two corner normals
    // (the face normal on a boundary edge), the centroid with the normalised sum
    // of the three edge normals.
    FacePaintPoints PaintFacePoints(int f) const;
    bool TexPaintDrawMesh(cvector<ColorFace>& colorFaces, cvector<DrawFace>& drawFaces);
    void TexPaintDrawPoint(Pnt3 centre, int j, cvector<DrawFace>& list, cvector<bool>& visited);
    void TexPaintDrawLine(Pnt3 p, Pnt3 q, int j, cvector<DrawFace>& list, cvector<bool>& visited);
    void TexPaintDrawTriangle(const Pnt3* tri, DrawFace& face);
    // Surface point of texel (x, y) of block k of face f, by the block mapping.
    Pnt3 TexelSurfacePoint(int f, int k, int x, int y) const;

    // ---- region fill -----------------------------------------------------------
    bool TexPaintFillMesh(cvector<ColorI>& palette, FillFaceSeed& seed, int fillIdx, int oldIdx, TScene& scene);
    CPoint GetFillSeed(int face, Pnt3 point, int& block);

    // ---- block of the project file ---------------------------------------------
    bool SaveToyFreeVersion(CStreamO& out, TScene& scene) const;
    bool LoadToyFreeVersion(CStreamI& in, TScene& scene, int version, std::string text, bool binary);
    // As LoadToyFreeVersion, but building the mesh from the lists read (its
    // vertex and face arrays, edges, normals, boundary flags, the full paint
    // records) is left to finish, which must run, on any thread, before the mesh
    // is used or moved in any way.
    bool LoadToyFreeVersionLeavingFinish(CStreamI& in, TScene& scene, int version, std::string text, bool binary,
        std::function<void()>& finish);
    // The same with the full paint records left to finishPaint: the two touch
    // different parts of the mesh and may run at the same time on two threads.
    bool LoadToyFreeVersionLeavingFinish(CStreamI& in, TScene& scene, int version, std::string text, bool binary,
        std::function<void()>& finish, std::function<void()>& finishPaint);
    bool SaveToy(CStreamO& out, TScene& scene) const;
    bool LoadToy(CStreamI& in, TScene& scene, int version, std::string text, bool binary);
    // The part library's block: written by SaveToy. Read as LoadToy does, except
    // that the block must end with its end tag (a library cut short anywhere is
    // refused), and that libraries written before it took the older layout's own
    // scramble (the older records under the current layout's scramble) still read:
    // of the two scrambles the one whose faces agree with the stored normals wins.
    bool LoadLibraryToy(CStreamI& in, TScene& scene, int version, std::string text, bool binary);
    bool Save(CStreamO&, TScene&) const { return true; }
    bool Load(CStreamI&, TScene&) { return true; }

    // ---- fields ------------------------------------------------------------------
    int MeshID = -1;
    double Reserved1;
    double Reserved2;
    bool ReservedFlag = true;
    cvector<Pnt3> ReservedPts;
    cvector<int> ReservedIdx;
    int ReservedValue = 255;

private:
    cvector<FreehandLine> m_pencilLines;
    int m_currPencilLine = -1;

public:
    bool& HasST() { return m_hasST; }

private:
    bool m_hasST = false;
    int m_texIdx = -1;
    String m_texFileName;
    double m_maxWidth2d = 0.0;

    TexPaint m_texPaint;
    uint64_t m_texPaintChanges = 0;

    // See ReadForm: valid while the vertex and face arrays' change count is
    // m_readFormChanges (kNoReadForm: none).
    static constexpr uint64_t kNoReadForm = ~uint64_t(0);
    MeshReadForm m_readForm;
    uint64_t m_readFormChanges = kNoReadForm;
    // Shares o's read lists, valid here when they are valid there.
    void TakeReadForm(const TMesh& o);

    void ResetCacheFlags();
    bool IsPtAtLineRightSide(const Pnt3& p, const Pnt3& a, const Pnt3& b) const;
    // Block corners Q0..Q3 of block k of face f.
    void BlockQuad(int f, int k, Pnt3* q) const;
    DrawFace NewDrawFace(int face) const;
    DrawFace GetOriDrawFace(int i);
    void DrawBlockBySearch(Pnt3 centre, DrawBlock& block, const Pnt3* q);
    void DrawBlockBySearch(Pnt3 p, Pnt3 q, DrawBlock& block, const Pnt3* quad);
    // The search of either form: distance to the point p, or to the segment pq.
    void SearchBlock(bool segment, Pnt3 p, Pnt3 q, DrawBlock& block, const Pnt3* quad);
    void PaintEntry(bool segment, Pnt3 p, Pnt3 q, int j, cvector<DrawFace>& list, cvector<bool>& visited);
    void ProcessBlock(bool segment, Pnt3 p, Pnt3 q, int k, int j, cvector<DrawFace>& list, cvector<bool>& visited);
    int FindDrawFace(int face, cvector<DrawFace>& list) const;
    // The other face across edge reference e of face f, -1 on a boundary.
    int FaceAcross(int f, int e) const;
    // Corner of face g that is vertex v, -1 when none.
    int CornerOf(int g, int v) const;
    bool CanPaint() const;
    void SearchAdjBlock(int k, int j, cvector<DrawFace>& list, cvector<bool>& visited);
    CPoint LocateTexel(int face, const Pnt3& point, int& block) const;

    void TransFillFacePos(int face, cvector<FillFaceSeed>& queue, cvector<bool>& visited);
    // Both work on queue entry `head`, the front of the queue (entries before it
    // are done).
    void FillTheFace(cvector<ColorI>& palette, cvector<FillFaceSeed>& queue, unsigned head,
        cvector<cvector<bool>>& filled, cvector<bool>& visited, TScene& scene);
    void SearchAdjBlockSeeds(cvector<FillFaceSeed>& queue, unsigned head, cvector<bool>& hit,
        cvector<cvector<bool>>& filled, cvector<bool>& visited);

    // How a block is read. current: the current layout (record order, name and
    // scramble), else the older one; otherScramble: also try the other layout's
    // scramble on the positions and corners; needEnd: refuse a block without its
    // end tag.
    // leaveFinish: return with what builds the mesh from the lists read in
    // *leaveFinish, the mesh itself left empty.
    struct BlockReading {
        bool current;
        bool otherScramble;
        bool needEnd;
        std::function<void()>* leaveFinish = nullptr;
        // With leaveFinish: where the making of the full paint records goes,
        // apart from the rest; null leaves it to *leaveFinish too.
        std::function<void()>* leavePaint = nullptr;
    };
    // What follows from a block's lists: edges, normals, boundary flags and,
    // withPaint, the full paint records (FinishPaintRecords).
    void FinishBlock(int stripUVs, bool withPaint = true);
    // The full paint records of the atlas read, the first stripUVs with their
    // texture coordinates.
    void FinishPaintRecords(int stripUVs);
    bool SaveBlock(CStreamO& out, TScene& scene, bool current) const;
    bool LoadBlock(CStreamI& in, TScene& scene, int version, const std::string& text, bool binary,
        const BlockReading& how);
};

} // namespace gomb
