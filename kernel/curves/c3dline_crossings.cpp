// The bookkeeping of a surface polyline's crossings with the other lines of its
// set: the faces of its path, cleaning and ordering the crossings along it, the
// barycentric record that lets it follow a deformed mesh, and its pieces between
// consecutive crossings.
#include <algorithm>
#include <cstdlib>

#include "kernel/curves/c3dline.h"
#include "kernel/curves/surface_lookups.h"
#include "kernel/geometry/index_lists.h"
#include "kernel/mesh/mesh_base.h"

namespace gomb {

namespace {

using surface::ValidFace;
using surface::ValidEdge;
using surface::Bary;
using surface::FromBary;

// A crossing this close (squared) to a control point is that point.
constexpr double kOnPoint2 = 1e-8;
// A plain distance, while kOnPoint2 is a squared one; both stand for the same length, as 1e-4
// squared is 1e-8.
constexpr double kNear = 1e-4;

// The record layout the comparison of the C library sort expects: the key first.
struct DistanceKey {
    double d;
    int index;
};

} // namespace

// A face the path visits twice gets two records, and a line inside one face gives two for that
// face, because both end faces are added unconditionally.
bool C3DLine::GetInterInfo(cvector<_InterInfo>& out) const
{
    out.clear();
    auto add = [&out](int f) {
        _InterInfo r;
        r.faceid = f;
        out.push_back(r);
    };
    add(cf[0]);
    for (unsigned i = 0; i < ifs.size(); ++i)
        add(ifs[i]);
    add(cf[1]);
    std::sort(out.begin(), out.end(), [](const _InterInfo& a, const _InterInfo& b) { return a.faceid < b.faceid; });
    return out.size() > 0;
}

// The point, line id and face lists run in step, so a dropped crossing is erased at the same index
// from each list that reaches that far.
void C3DLine::DeleteIncorrectInterCLinesInfo()
{
    for (unsigned k = 0; k < interp.size();) {
        const int f = k < interpinfid.size() ? interpinfid[k] : -1;
        // Both the face and the distance must match, so a crossing near a control point but
        // recorded in another face stays. The distance is squared: 0.00005 away gives 2.5e-9 and
        // is dropped, 0.0002 away gives 4e-8 and is kept.
        const bool own = (f == cf[0] && (interp[k] - cpt[0]).SquareMagnitude() < kOnPoint2)
            || (f == cf[1] && (interp[k] - cpt[1]).SquareMagnitude() < kOnPoint2);
        if (own) {
            // k stays where it is after an erase, because the next crossing has moved into its
            // place.
            interp.erase(interp.begin() + k);
            if (k < interclineid.size())
                interclineid.erase(interclineid.begin() + k);
            if (k < interpinfid.size())
                interpinfid.erase(interpinfid.begin() + k);
        } else {
            ++k;
        }
    }
}

int C3DLine::GetFaceHasInterPtsSize(int face, const cvector<_FaceInfoForSort>& list) const
{
    int count = 0;
    for (unsigned k = 0; k < list.size(); ++k)
        if (list[k].faceid == face)
            ++count;
    return count;
}

// Copies the crossings to a work list, then walks the path face by face and appends those of each
// visited face by distance from where the line enters it. Crossings in faces the walk does not
// visit are not carried over.
void C3DLine::SortInterPointsInfo()
{
    // Entries beyond the shortest of the three lists have no complete record and are lost when the
    // lists are replaced.
    const unsigned n = std::min(interp.size(), std::min(interclineid.size(), interpinfid.size()));
    cvector<_FaceInfoForSort> work;
    for (unsigned k = 0; k < n; ++k) {
        _FaceInfoForSort r;
        r.faceid = interpinfid[k];
        r.pt = interp[k];
        work.push_back(r);
    }
    cvector<Pnt3> points;
    cvector<int> ids, faces;
    // One step: the chosen entries, nearest to the reference point first.
    // With an own control point given, the entries on that point are left out.
    auto step = [&](int face, const Pnt3& ref, const Pnt3* own) {
        if (GetFaceHasInterPtsSize(face, work) == 0)
            return;
        cvector<DistanceKey> keys;
        for (unsigned k = 0; k < work.size(); ++k) {
            if (work[k].faceid != face)
                continue;
            if (own && (work[k].pt - *own).SquareMagnitude() < kOnPoint2)
                continue;
            // The key keeps the position in work, which is also the position in interclineid, so
            // the id can be fetched after sorting.
            keys.push_back(DistanceKey{(work[k].pt - ref).SquareMagnitude(), int(k)});
        }
        if (keys.size() > 1)
            std::qsort(&keys[0], keys.size(), sizeof(DistanceKey), InterPointLengthCompare);
        for (unsigned j = 0; j < keys.size(); ++j) {
            const int k = keys[j].index;
            points.push_back(work[k].pt);
            ids.push_back(interclineid[k]);
            faces.push_back(work[k].faceid);
        }
    };
    step(cf[0], cpt[0], &cpt[0]);
    if (cf[0] != cf[1]) {
        // ipt[k] is where the line enters ifs[k], hence the reference point. The end face is
        // skipped here because the last step handles it; otherwise its crossings would be added
        // twice.
        for (unsigned k = 0; k < edges.size(); ++k)
            if (k < ifs.size() && ifs[k] != cf[1] && k < ipt.size())
                step(ifs[k], ipt[k], nullptr);
        // The end face is entered at the last crossing; a line without one is
        // measured from its start.
        const Pnt3 entry = ipt.size() > 0 ? ipt[ipt.size() - 1] : cpt[0];
        step(cf[1], entry, &cpt[1]);
    }
    // The lists are replaced together, which leaves them equally long and in step.
    interp = points;
    interclineid = ids;
    interpinfid = faces;
}

// Relies on the crossings being in line order already, as SortInterPointsInfo leaves them. Just
// the two outermost at the chosen end are compared: in different faces the outer one wins, in one
// face the one nearer to the control point, and a tie goes to the outer one.
int C3DLine::GetCptNeighborInterIdx(int end) const
{
    const int n = int(std::min(interp.size(), interpinfid.size()));
    if (n == 0)
        return -1;
    if (n == 1)
        return 0;
    if (end == 0) {
        if (interpinfid[0] != interpinfid[1])
            return 0;
        return (interp[1] - cpt[0]).SquareMagnitude() < (interp[0] - cpt[0]).SquareMagnitude() ? 1 : 0;
    }
    if (interpinfid[n - 1] != interpinfid[n - 2])
        return n - 1;
    return (interp[n - 2] - cpt[1]).SquareMagnitude() < (interp[n - 1] - cpt[1]).SquareMagnitude() ? n - 2 : n - 1;
}

// Compares end faces, control points and crossing points, not the edges or inner faces. Distances
// must be below tol, so a tol of 0 matches nothing.
bool C3DLine::Equals(const C3DLine& o, double tol) const
{
    const int n = int(ipt.size());
    if (n != int(o.ipt.size()))
        return false;
    if ((cf[0] != o.cf[0] && cf[0] != o.cf[1]) || (cf[1] != o.cf[0] && cf[1] != o.cf[1]))
        return false;
    auto near = [tol](const Pnt3& a, const Pnt3& b) { return (a - b).Magnitude() < tol; };
    if (cf[0] == o.cf[0] && near(cpt[0], o.cpt[0]) && cf[1] == o.cf[1] && near(cpt[1], o.cpt[1])) {
        for (int i = 0; i < n; ++i)
            if (!near(ipt[i], o.ipt[i]))
                return false;
        return true;
    }
    if (cf[0] == o.cf[1] && near(cpt[0], o.cpt[1]) && o.cf[0] == cf[1] && near(cpt[1], o.cpt[0])) {
        // The other line is read backwards: with n = 3, ipt[0] is compared with o.ipt[2] and
        // ipt[1] with o.ipt[1].
        for (int i = 0; i < n; ++i)
            if (!near(ipt[i], o.ipt[n - 1 - i]))
                return false;
        return true;
    }
    return false;
}

// Must run before the mesh is deformed, while points and vertices still belong together;
// UpdateByRelatedInfo then turns the weights back into points.
void C3DLine::ComupteRelateInfo(const TMeshBase* mesh)
{
    if (!mesh)
        return;
    for (int i = 0; i < 2; ++i)
        cptbary[i] = Bary(*mesh, cpt[i], cf[i]);
    const int n = int(ipt.size());
    iptbary.resize(unsigned(n));
    // Crossing i is weighed in the face that follows it, ifs[i]. The last crossing has no such
    // entry, since n crossings have n - 1 faces between them, so it uses cf[1].
    for (int i = 0; i + 1 < n; ++i)
        iptbary[i] = Bary(*mesh, ipt[i], i < int(ifs.size()) ? ifs[i] : -1);
    if (n > 0)
        iptbary[n - 1] = Bary(*mesh, ipt[n - 1], cf[1]);
}

// Each point must use the same face here as in ComupteRelateInfo, because weights have a meaning
// only in the triangle they were taken from.
void C3DLine::UpdateByRelatedInfo(const TMeshBase& mesh)
{
    for (int i = 0; i < 2; ++i)
        cpt[i] = FromBary(mesh, cf[i], cptbary[i]);
    const int n = int(std::min(ipt.size(), iptbary.size()));
    for (int i = 0; i + 1 < n; ++i)
        ipt[i] = FromBary(mesh, i < int(ifs.size()) ? ifs[i] : -1, iptbary[i]);
    if (n > 0)
        ipt[ipt.size() - 1] = FromBary(mesh, cf[1], iptbary[iptbary.size() - 1]);
}

void C3DLine::IntersectionDispose(const TMeshBase* mesh)
{
    // The order matters: SetSubCline makes a piece from each two neighbouring records, so they
    // must already be sorted and framed by the control points.
    IntersectionReArr(mesh, interinform);
    SetSubCline(mesh);
}

// Sorts the records into one bucket per mesh face, then empties the buckets in path order. Records
// with an invalid face or a face off the path do not reach the new list.
void C3DLine::IntersectionReArr(const TMeshBase* mesh, cvector<_IntersectInform>& list) const
{
    if (!mesh)
        return;
    const int nf = mesh->GetFNum();
    cvector<cvector<int>> bucket(unsigned(nf > 0 ? nf : 0));
    for (unsigned k = 0; k < list.size(); ++k)
        if (guard::Valid(list[k].face, bucket.size()))
            bucket[list[k].face].push_back(int(k));

    cvector<_IntersectInform> out;
    _IntersectInform startRec;
    startRec.point = cpt[0];
    startRec.face = cf[0];
    out.push_back(startRec);

    cvector<int> path;
    path.push_back(cf[0]);
    // Repeats in a row are folded, so one stay in a face is handled as one step.
    for (unsigned i = 0; i < ifs.size(); ++i)
        if (ifs[i] != path[path.size() - 1])
            path.push_back(ifs[i]);
    if (cf[1] != path[path.size() - 1])
        path.push_back(cf[1]);

    cvector<int> handled;
    const int n = int(ipt.size());
    for (unsigned b = 0; b < path.size(); ++b) {
        const int f = path[b];
        if (!guard::Valid(f, bucket.size()) || bucket[f].size() == 0)
            continue;
        // A face with a single record is noted as handled, so a path that comes back to it does
        // not add that record again.
        if (std::find(handled.begin(), handled.end(), f) != handled.end())
            continue;
        const cvector<int>& recs = bucket[f];
        if (recs.size() == 1) {
            handled.push_back(f);
            out.push_back(list[recs[0]]);
            continue;
        }
        // R is the point distances are measured from; D, where set, gives the direction in which
        // the line runs through the face.
        Pnt3 R, D;
        bool hasDir = false;
        if (b == 0) {
            R = cpt[0];
            hasDir = true;
            if (n == 0) {
                D = cpt[1];
            } else {
                D = ipt[0];
                // The first crossing can coincide with the start point, which would leave D - R
                // without a usable direction. The first crossing farther than kNear is taken
                // instead, and ipt[0] stays if there is none.
                for (int i = 0; i < n; ++i)
                    if ((ipt[i] - cpt[0]).Magnitude() > kNear) {
                        D = ipt[i];
                        break;
                    }
            }
        } else if (b == path.size() - 1) {
            R = n > 0 ? ipt[n - 1] : cpt[0];
            D = cpt[1];
            hasDir = true;
        } else {
            // path[1] is normally ifs[0], which the line enters at ipt[0], hence the index b - 1.
            R = (b >= 1 && int(b) - 1 < n) ? ipt[b - 1] : cpt[0];
        }
        cvector<double> dist(recs.size());
        cvector<bool> skip(recs.size(), false);
        for (unsigned j = 0; j < recs.size(); ++j) {
            const Pnt3& p = list[recs[j]].point;
            dist[j] = (p - R).Magnitude();
            // Leaves out points behind R or on it. With R = (0,0,0) and D = (2,0,0), a point at x
            // = -1 gives -2 and is skipped, one at x = 1 gives 2 and stays. An unfolded path has n
            // + 1 faces, so its end face has index n.
            if (hasDir && (b == 0 || int(b) == n) && (p - R).dotmultiple(D - R) <= 0.0)
                skip[j] = true;
        }
        for (;;) {
            double best = 1e8;
            int pick = -1;
            // Picks the nearest remaining record on each round; with equal distances the later one
            // in the bucket goes first because of <=.
            for (unsigned j = 0; j < recs.size(); ++j)
                if (!skip[j] && dist[j] <= best) {
                    best = dist[j];
                    pick = int(j);
                }
            if (pick == -1)
                break;
            skip[pick] = true;
            out.push_back(list[recs[pick]]);
        }
    }
    _IntersectInform endRec;
    endRec.point = cpt[1];
    endRec.face = cf[1];
    out.push_back(endRec);
    list = out;
}

// Two crossings framed by the control points are four records and give up to three pieces. Each
// piece takes its faces from the path and its edges from the range ReturnEdgesIdx finds.
void C3DLine::SetSubCline(const TMeshBase* mesh)
{
    subclines.clear();
    if (!mesh)
        return;
    cvector<int> A;
    A.push_back(cf[0]);
    for (unsigned i = 0; i < ifs.size(); ++i)
        A.push_back(ifs[i]);
    A.push_back(cf[1]);
    const int nf = mesh->GetFNum();
    cvector<bool> flags(unsigned(nf > 0 ? nf : 0), false);
    const cvector<_IntersectInform>& L = interinform;
    if (L.size() < 2)
        return;
    _SubClineInfo piece;
    for (unsigned k = 1; k < L.size(); ++k) {
        // One object serves all rounds, so the lists of the previous piece must be emptied first.
        piece.Clear();
        piece.startpt = L[k - 1].point;
        piece.endpt = L[k].point;
        const int v = L[k - 1].face, w = L[k].face;
        piece.startface = v;
        piece.endface = w;
        piece.subclinetag = subclinetag;
        piece.spare = -1;
        piece.clineid = id;
        piece.layerid = layerid;
        piece.type = type;
        // Just the two control points: nothing cuts the line, so the single piece takes over all
        // its edges, points and faces.
        if (L.size() == 2) {
            piece.edges = edges;
            piece.ipts = ipt;
            piece.ifs = ifs;
            subclines.push_back(piece);
            return;
        }
        // Both ends in the start face can mean a short piece inside it or a trip round the mesh
        // back to it. A crossing away from the start and on the same side as the piece's end marks
        // the short case.
        bool loop = cf[0] == cf[1] && ifs.size() > 0 && v == cf[0] && w == cf[0];
        if (loop)
            for (unsigned i = 0; i < ipt.size(); ++i)
                if ((ipt[i] - cpt[0]).Magnitude() > kNear
                    && (ipt[i] - cpt[0]).dotmultiple(piece.endpt - cpt[0]) > 0.0) {
                    loop = false;
                    break;
                }
        if (v != w || loop) {
            int j = -1;
            for (unsigned i = 0; i < A.size(); ++i)
                if (A[i] == v) {
                    j = int(i);
                    break;
                }
            if (j != -1) {
                cvector<int> run;
                run.push_back(v);
                // With A = 4, 7, 9, 2 and a piece from face 7 to face 2, run becomes 7, 9, 2 and
                // piece.ifs gets 9.
                for (unsigned i = unsigned(j) + 1; i < A.size(); ++i) {
                    run.push_back(A[i]);
                    if (A[i] == w)
                        break;
                    piece.ifs.push_back(A[i]);
                }
                // Flags left from the previous piece would let edges outside this run qualify.
                std::fill(flags.begin(), flags.end(), false);
                for (unsigned i = 0; i < run.size(); ++i)
                    if (guard::Valid(run[i], flags.size()))
                        flags[run[i]] = true;
                int first = -1, last = -1;
                if (ReturnEdgesIdx(mesh, flags, run, first, last) && first <= last)
                    for (int i = first; i <= last; ++i) {
                        piece.edges.push_back(edges[i]);
                        if (i < int(ipt.size()))
                            piece.ipts.push_back(ipt[i]);
                    }
            }
        }
        // Two records at the same spot in one face would give a piece of no length; it is dropped
        // unless it passes through other faces or ends in a different one.
        const bool point = (piece.startpt - piece.endpt).Magnitude() < 1e-8;
        if (!(point && piece.ifs.size() == 0 && v == w))
            subclines.push_back(piece);
    }
}

bool C3DLine::ReturnEdgesIdx(const TMeshBase* mesh, const cvector<bool>& flags, const cvector<int>& faces,
    int& first, int& last) const
{
    if (!mesh || faces.size() < 2)
        return false;
    const int a = faces[0], z = faces[faces.size() - 1];
    first = -1;
    last = -1;
    // The edge is one of `face`'s and its other face is flagged.
    auto qualifies = [&](int e, int face) {
        if (!ValidEdge(*mesh, e))
            return false;
        const TEdge& te = mesh->GetE(e);
        // A boundary edge has no face on its other side, so the line cannot pass through it into
        // the run.
        if (te.GetFIdx(0) == -1 || te.GetFIdx(1) == -1)
            return false;
        int other;
        if (te.GetFIdx(0) == face)
            other = te.GetFIdx(1);
        else if (te.GetFIdx(1) == face)
            other = te.GetFIdx(0);
        else
            return false;
        return guard::Valid(other, flags.size()) && flags[other];
    };
    // For the path 4, 7, 9, 2 and the run 7, 9, 2, edge 0 fails because face 4 is not flagged;
    // edge 1 leads to 9 and becomes first, and edge 2 becomes last.
    for (unsigned k = 0; k < edges.size() && first == -1; ++k)
        if (qualifies(edges[k], a))
            first = int(k);
    // Searching from the back matters for a loop, where a and z are the same face: the two
    // searches then span the whole way round.
    for (int k = int(edges.size()) - 1; k >= 0 && last == -1; --k)
        if (qualifies(edges[k], z))
            last = k;
    return first != -1 && last != -1 && last >= first;
}

} // namespace gomb
