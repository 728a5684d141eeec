#pragma once
// A set of surface lines on one mesh, as a tool that holds several cutting lines
// on a model sees them: the lines with their running ids, their crossings with
// each other, the lines broken at those crossings, new lines cut on the mesh, and
// hit tests. The set holds no mesh: every operation that needs one takes it, and
// the faces and edges stored in the lines index that mesh. Face and edge numbers
// that are not in the mesh are passed over (never read outside it).
//
// Ids. Every id the set hands out comes from a running counter that only grows;
// a fresh set hands out 1 first. A surface spline draws the ids of its lines from
// a set it makes for the call (GetNewId). Lines appended with AddCLine keep the
// id they carry (-1 for a default line). Lines refer to each other by id
// (interclineid, cptonlineid); only the link tables hold positions.
//
// Which lines can cross: two lines with different ids whose layers are equal or
// one of which is a boundary line (kind 2). The searches that fill the crossing
// lists of the set's lines (ComputeInterPointsWith) also leave out central lines
// (kind 6) and lines of the feature-or-boundary layer (-1).
//
// A crossing of line A with line B is kept in A's three parallel lists: the
// point (interp), B's id (interclineid) and A's face that holds it (interpinfid).
// "Mirrored" means B receives the same point with A's id.
//
// Failure: no operation shows a message. Look-ups that find nothing answer null,
// -1 or false; the creation operations answer false and leave the lines as they
// were (the id counter may have moved on).
#include <cstdint>
#include <optional>

#include "foundation/cvector.h"
#include "foundation/points.h"
#include "kernel/curves/c3dline.h"
#include "kernel/curves/line_iterators.h"

namespace gomb {

class TMeshBase;

class CLineSegment {
public:
    // One crossing of a line that is being broken: the line's face that holds it
    // and the point.
    struct _FaceInfoForBreak {
        int32_t faceid = -1;
        Pnt3 pt;
    };

    CLineSegment() = default;
    CLineSegment(const CLineSegment&) = default;
    CLineSegment& operator=(const CLineSegment&) = default;
    ~CLineSegment() = default;

    // Empties the lines only: the broken pieces, the link tables, the running id
    // and the flags stay.
    void Clear() { clines.clear(); }

    // ---- ids and flags (line_segment.cpp) ------------------------------------------
    // Raises the running id by one and returns it.
    int& GetNewId()
    {
        ++maxid;
        return maxid;
    }
    int& GetMaxId() { return maxid; }
    const int& GetMaxId() const { return maxid; }
    // A caller that lowers it may be handed ids already in use.
    void SetMaxId(int id) { maxid = id; }
    void SetLinesChangedFlag() { lineschanged = true; }
    bool IsLinesChanged() const { return lineschanged; }

    // ---- lines (line_segment.cpp) ----------------------------------------------------
    // Appends a copy as it is: no id is given and no crossing computed.
    void AddCLine(const C3DLine& line) { clines.push_back(line); }
    // The line at index i. An index outside the set stops a debug build and hands
    // out a blank line otherwise.
    C3DLine& GetCLine(unsigned i);
    const C3DLine& GetCLine(unsigned i) const;
    int GetCLineSize() const { return int(clines.size()); }
    // out becomes a copy of the pieces of the last BreakIntersectedCLinesApart.
    void GetSplitCLine(cvector<C3DLine>& out) const { out = splitclines; }
    // The first line with that id; null when none.
    C3DLine* GetCLineById(int id);
    const C3DLine* GetCLineById(int id) const;
    int GetCLineIdxById(int id) const;
    bool IsCLineExist(int id) const { return GetCLineIdxById(id) != -1; }
    bool IsLayerHasCLines(int layer) const;
    // The barycentric record of every line (C3DLine::ComupteRelateInfo).
    void ComupteRelateInfo(const TMeshBase* mesh);
    // Empties the crossing lists of every line.
    void ClearCLinesInterInfo();

    // ---- link tables (line_segment.cpp) ---------------------------------------------
    // Table `end` (0 the start, 1 the end) lists, per line index, the indices of the
    // lines linked to that end of the line. The owner fills them; DeleteCLine keeps
    // them in step with the line list (the entry of the removed line goes, links to
    // it go, later indices move down by one).
    // Links `other` to line `line` at end `end`; the table grows to hold the entry.
    // Nothing for an end other than 0 or 1 or a negative index.
    void AddLinkedCLine(int end, int line, int other);
    void ClearLinks();
    // The number of lines linked at that end; 0 for an index without an entry.
    int GetOneCLineLinkedCLinesCount(int end, int line) const;
    // The k-th of them (an index into the lines); -1 when there is no such link.
    int GetOneCLineLinkedCLineIdx(int end, int line, int k) const;
    // The end of `line` at which `other` is linked (1 wins when linked at both
    // ends), -1 when not linked; nearerEnd receives which end of `other` lies
    // nearer to that end of `line` (-1 when not linked).
    int OneCLineLinkedAnotherCLineDirection(int line, int other, int& nearerEnd) const;
    // Snaps the end points of linked lines that lie within 1e-4 of the end of the
    // line they are linked to exactly onto it. Only control points move.
    void RefineLinks();

    // ---- iteration (line_iterators.h) ---------------------------------------------------
    // A new iterator over the lines present now, at index 0; the caller deletes it.
    WIterator<C3DLine>* CreateIterator();
    WIterator<const C3DLine>* CreateConstIterator() const;

    // ---- crossings (line_segment_crossings.cpp) ----------------------------------------
    // Replaces the crossing lists of `line` by its crossings with the set's lines,
    // found face by face and, within one face of `line`, ordered from where the
    // line enters it. `line` need not belong to the set; a set line with its id is
    // passed over. With mirror set they are also entered into the crossed lines,
    // after which `line` drops those within 0.01 of its own ends (a line ending on
    // another keeps no crossing there; the other does).
    void ComputeInterPointsWith(C3DLine& line, const TMeshBase* mesh, bool mirror);
    // Removes every crossing with line `id` from the other lines, and the id from
    // their crossing records (records left without an id go).
    void DeleteInterInfo(unsigned id);
    // Removes line i and every crossing with it; later lines move down by one.
    // Nothing for an index at or past the count.
    void DeleteCLine(unsigned i);
    // Removes each line whose ends lie within 0.001 of each other and whose
    // polyline is shorter than 0.0001, as DeleteCLine does.
    void DeletePointCLines();
    // Adds to `record` the pieces of `line` (index `index` in the set) that lie in
    // `face`, when the line is of layer `layer` or a boundary line.
    void CollectClineInformation(const TMeshBase* mesh, const C3DLine& line, int index, int face,
        _InterInfo& record, int layer) const;
    // Entering the crossings of `line` into the lines it crosses, then dropping
    // from `line` those within 0.01 of its ends. Crossings with a line the set no
    // longer holds are left alone.
    void AddInterInfo(C3DLine& line);
    // A closed loop (ends in one face, 0.001 apart) whose crossings all lie at its
    // closing point: enters that point into each crossed line that does not end
    // there itself and empties the loop's crossing lists. False, nothing changed,
    // for any other line.
    bool AddInterInfoToClosedLoop(C3DLine& line);
    // End points lying on other lines (a T-junction): forgotten, then found again
    // from the crossings. A line B whose end e lies on line A gets cptonline[e],
    // A's id and where along A (0 its start, 1 its end). Boundary, central and
    // feature lines (kinds 2, 6, 7) take no part.
    void ClearEndPointInformation();
    void JudgeEndPointOnOtherCline(TMeshBase* mesh);
    // The point and face at a fraction of the length of line `id`; false for an
    // unknown id and, on a line that crosses edges, for a length at or past its end.
    // A length that falls on a vertex belongs to the piece after it.
    bool GetInfByLenRatio(TMeshBase* mesh, int id, double ratio, Pnt3& point, int& face) const;

    // ---- breaking (line_segment_break.cpp) ------------------------------------------------
    // Rebuilds the broken pieces from all lines: each line is cut at its crossings
    // into pieces with fresh ids (the counter may also move on for a piece that is
    // then dropped as degenerate or as a repeat). A line without crossings, or a
    // fitted-spline piece (kind 5), is kept whole; a second crossing-free line equal
    // to one already kept (0.001) is dropped. Crossings on a line's own end points
    // are removed from the set's line first. Returns true.
    bool BreakIntersectedCLinesApart(const TMeshBase* mesh);
    // The broken pieces hold one with the same end faces and end points (1e-4),
    // either way round.
    bool IsSameWithTempCLines(const C3DLine& line) const;
    // Splits a cutting line (kind 0) at the point of its path nearest to `point`,
    // searching from `face` along the path. first runs from the line's start to the
    // split point, second from there to its end; both are cleared first, take the
    // line's layer and kind and fresh ids (first's the lower), and take over the
    // crossings of the line that lie on them. The search walks along the path while
    // the point lies beyond the piece of the current face; where it would go back
    // into a face it has already tried (at a sharp bend), or cannot go on, it splits
    // at the foot it found, in the face it was heading for. False, outputs
    // untouched, for another kind, a face off the line, or a point before the start
    // (searched from the start face) or past the end (from the end face).
    bool BreakOneClineIntoTwo(const C3DLine& line, Pnt3 point, int face, C3DLine& first, C3DLine& second);
    // Halves `line` while its pieces cross many edges: more than max(6, F/3000)
    // when the normals of a piece's end faces differ by 30 degrees or more, more
    // than max(16, 10F/3000) otherwise (F the mesh's face count). Never more than 8
    // pieces. False, pieces untouched, when the line crosses at most the smaller
    // count; true with pieces the result (the whole line when nothing split).
    bool BreakOneClineIntoSeveralOnes(const TMeshBase* mesh, const C3DLine& line, cvector<C3DLine>& pieces);
    // Hands the crossings of `line` that lie on `piece` (at most one per face) to
    // the piece and re-points the crossed lines from the line's id to the piece's.
    // False when the line's crossing lists disagree in length, when a line with
    // crossings or the piece has no id, or when the piece shares no end face with
    // the line.
    bool ConverIntersectionInfoFormOriCLToNewLines(const C3DLine& line, C3DLine& piece);
    // The set already holds a line of the same layer with as many edge crossings,
    // the same ends (1e-5) and crossings within 0.3 of each other, either way round.
    // The tolerance argument takes no part.
    bool SameLineExist(const C3DLine& line, double tolerance) const;

    // ---- creating lines (line_segment_create.cpp) -----------------------------------------
    // A plane cut between two surface points (C3DLine::Create2) with the next id;
    // refused with duplicate set when the set already holds the same line (the id
    // stays used). Unless it is a measure line its crossings are found and
    // mirrored. True when a line was appended.
    bool CreateCLine(TMeshBase* mesh, unsigned startFace, const Pnt3& start, unsigned endFace, const Pnt3& end,
        Pnt3 normal, int type, int layer, bool& duplicate);
    // A cutting line through a chain of points already on the surface: the first in
    // startFace, the last in endFace, points[i] on mesh edge edges[i] in between.
    // Halved as BreakOneClineIntoSeveralOnes does when long; no crossings, no
    // duplicate test. False, nothing appended, for fewer than two points or an
    // edge list that does not reach the last inner point.
    bool CreateCLineFromPoints(TMeshBase& mesh, cvector<Pnt3> points, cvector<int> edges, int startFace,
        int endFace, Pnt3 normal, int layer);
    // A straight stroke from `start` in startFace: walked on the model to endFace
    // and `end` (endFace >= 0) or to the border of an open mesh (endFace < 0), see
    // C3DLine::CreateInModel / CreateOutOfModel. Unless the viewing direction lies
    // in the plane, five planes tilted about the chord by 0, +-7.2 and +-14.4
    // degrees are tried and the cut crossing the fewest edges is kept. endFace and
    // `end` receive where the kept line ends. The line stores `normal`, gets the next
    // id, is refused as a duplicate like CreateCLine, and has its crossings with the
    // lines of `layer` (and boundary lines) found per face and mirrored.
    bool CreateStraightLine(const Pnt3& direction, TMeshBase* mesh, int startFace, const Pnt3& start, int& endFace,
        Pnt3& end, const Pnt3& refPoint, const Pnt3& normal, int type, int layer, bool& duplicate);
    // The crossings of `line` with the set's lines of `layer` and boundary lines,
    // piece by piece in the order of each face's record, then mirrored.
    void ComputeInterPointsWithCLines(const TMeshBase* mesh, C3DLine& line, int layer);
    // The crossings of the piece start-end of `line` in `face`; true when some line
    // of the set has a piece there.
    bool ComputeIntersectionInOneFace(const TMeshBase* mesh, C3DLine& line, int face, const Pnt3& start,
        const Pnt3& end, int layer);
    // Appends to `line` the crossings of the piece S-E in `face` with the pieces of
    // `record` (lines of `line`'s own id left out); a crossing already held within
    // 1e-5 is not repeated. Returns true.
    bool ComputeInterPointsInfo(const TMeshBase* mesh, C3DLine& line, int face, const Pnt3& S, const Pnt3& E,
        const _InterInfo& record);

    // ---- hit tests (line_segment_hits.cpp) ------------------------------------------------
    // Index of the line passing nearest to `point`, strictly closer than
    // tolerance, measured to the lines of its pieces where the foot falls inside
    // the piece's box; -1 when none. The earlier line wins a tie.
    int IsInOneCline(const Pnt3& point, double tolerance) const;
    // The first line end (start before end, lines in order) strictly closer than
    // tolerance to `point`, skipping the lines whose indices are in `skip`.
    std::optional<Pnt3> IsInOneCtrlPt(const Pnt3& point, double tolerance) const;
    std::optional<Pnt3> IsInOneCtrlPt(const Pnt3& point, double tolerance, const cvector<int>& skip) const;
    // The crossing nearest to `a` of the segment a-b with the set's lines of
    // `layer` (and boundary lines) inside `face`: hit and the crossed line's id.
    // A boundary line counts only in a boundary face. False, hit and id untouched,
    // when nothing is crossed.
    bool ComputeGeneralFace(const TMeshBase* mesh, int face, const Pnt3& a, const Pnt3& b, Pnt3& hit, int& id,
        int layer) const;
    // The same, leaving out the lines whose indices are in `skip`.
    bool ComputeFirstFace(const TMeshBase* mesh, int face, const Pnt3& a, const Pnt3& b, Pnt3& hit, int& id,
        const cvector<int>& skip, int layer) const;
    // The crossing nearest to `a` (the later of equals) of the segment a-b with the
    // pieces of one record; true when found and its line's id is not negative.
    bool ComputeInterPoints(const TMeshBase* mesh, const Pnt3& a, const Pnt3& b, const _InterInfo& record,
        Pnt3& hit, int& id) const;
    // Of the lines that a-b crosses in `face` within 1e-4 of `pick`, the id of the
    // one nearest to `pick`; `lines` receives (appended) their indices and those of
    // the lines that the stretch a-pick crosses or touches. False, id untouched,
    // when none crosses at `pick`.
    bool FilterFirstFace(const TMeshBase* mesh, int face, const Pnt3& pick, const Pnt3& a, const Pnt3& b, int& id,
        cvector<int>& lines, int layer) const;

private:
    // Crossings of `line` with the pieces gathered in `table`, piece by piece along
    // it. Inner faces first test the end points of lines whose id is `key`.
    void ComputeCLineInterPts(const TMeshBase* mesh, C3DLine& line, const cvector<_InterInfo>& table, int key);
    void ComputeInterInfo(const TMeshBase* mesh, int face, const Pnt3& start, const Pnt3& end, C3DLine& line,
        const cvector<_InterInfo>& table);
    // Position of the first record of `face`; -1 when none.
    static int GetInSortedVarrayIdx(int face, const cvector<_InterInfo>& table);
    static int GetFaceHasInterPtsSize(int face, const cvector<_FaceInfoForBreak>& list);
    // The record of `face` filled from every line not in `skip`.
    _InterInfo CollectFace(const TMeshBase* mesh, int face, int layer, const cvector<int>* skip) const;
    bool FirstCrossing(const TMeshBase* mesh, int face, const Pnt3& a, const Pnt3& b, Pnt3& hit, int& id,
        const cvector<int>* skip, int layer) const;
    // Cutting one line at its crossings into splitclines.
    void BreakLineAtCrossings(const C3DLine& line);
    void KeepPiece(const C3DLine& line, const Pnt3& a, int fa, const Pnt3& b, int fb, const C3DLine* path);
    bool BreakAt(const C3DLine& line, const Pnt3& point, int pos, cvector<bool>& tried, C3DLine& first,
        C3DLine& second);
    void SplitAt(const C3DLine& line, const Pnt3& at, int pos, C3DLine& first, C3DLine& second);
    // Keeps the link tables in step when line i leaves the set.
    void DropLinksOf(int i);

    Pnt3 origin;                            // copied with the set; no operation reads it
    cvector<C3DLine> clines;                // the lines, in the order added
    cvector<C3DLine> splitclines;           // the pieces of BreakIntersectedCLinesApart
    cvector<cvector<int>> linkedclines[2];  // per line: indices linked at its start / end
    double auxtolerance = 0.008;            // copied with the set; no operation reads it
    int32_t maxid = 0;                      // the last id handed out
    bool lineschanged = true;
    bool spareflag = false;                 // copied with the set; no operation reads it
};

template <typename T>
class CutLineIterator : public IndexIterator<T, CLineSegment> {
public:
    explicit CutLineIterator(CLineSegment* set) : IndexIterator<T, CLineSegment>(set, set->GetCLineSize()) {}
};

template <typename T>
class ConstCutLineIterator : public IndexIterator<const T, const CLineSegment> {
public:
    explicit ConstCutLineIterator(const CLineSegment* set)
        : IndexIterator<const T, const CLineSegment>(set, set->GetCLineSize())
    {
    }
};

inline WIterator<C3DLine>* CLineSegment::CreateIterator() { return new CutLineIterator<C3DLine>(this); }
inline WIterator<const C3DLine>* CLineSegment::CreateConstIterator() const
{
    return new ConstCutLineIterator<C3DLine>(this);
}

} // namespace gomb
