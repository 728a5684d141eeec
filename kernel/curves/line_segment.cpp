// The lines of a surface line set: checked access, look-up by id and layer, and
// the tables of lines linked at each other's ends.
#include "kernel/curves/line_segment.h"

#include "kernel/mesh/index_guard.h"

namespace gomb {

namespace {

// Linked end points this close (squared) are the same point.
constexpr double kSnap2 = 1e-8;

} // namespace

// The reference points into the line list itself, so don't keep it across an append or a removal.
C3DLine& CLineSegment::GetCLine(unsigned i)
{
    return guard::InRange(int(i), clines.size()) ? clines[i] : guard::Scratch<C3DLine>();
}

const C3DLine& CLineSegment::GetCLine(unsigned i) const
{
    return guard::InRange(int(i), clines.size()) ? clines[i] : guard::Scratch<C3DLine>();
}

C3DLine* CLineSegment::GetCLineById(int id)
{
    const int i = GetCLineIdxById(id);
    return i == -1 ? nullptr : &clines[i];
}

const C3DLine* CLineSegment::GetCLineById(int id) const
{
    const int i = GetCLineIdxById(id);
    return i == -1 ? nullptr : &clines[i];
}

// A linear scan in which the first match wins. Ids are not forced to be unique: default lines all
// carry -1, so asking for -1 finds the first of them instead of reporting none.
int CLineSegment::GetCLineIdxById(int id) const
{
    for (unsigned i = 0; i < clines.size(); ++i)
        if (clines[i].id == id)
            return int(i);
    return -1;
}

bool CLineSegment::IsLayerHasCLines(int layer) const
{
    for (unsigned i = 0; i < clines.size(); ++i)
        if (clines[i].layerid == layer)
            return true;
    return false;
}

void CLineSegment::ComupteRelateInfo(const TMeshBase* mesh)
{
    for (unsigned i = 0; i < clines.size(); ++i)
        clines[i].ComupteRelateInfo(mesh);
}

void CLineSegment::ClearCLinesInterInfo()
{
    for (unsigned i = 0; i < clines.size(); ++i)
        clines[i].ClearInterInfo();
}

void CLineSegment::AddLinkedCLine(int end, int line, int other)
{
    // The line index has no upper check against the line list, so links may be entered before
    // their lines are.
    if ((end != 0 && end != 1) || line < 0)
        return;
    cvector<cvector<int>>& table = linkedclines[end];
    while (int(table.size()) <= line)
        table.push_back(cvector<int>());
    table[line].push_back(other);
}

void CLineSegment::ClearLinks()
{
    linkedclines[0].clear();
    linkedclines[1].clear();
}

int CLineSegment::GetOneCLineLinkedCLinesCount(int end, int line) const
{
    // The end is tested first because it indexes the pair of tables. A table may have fewer rows
    // than there are lines, as rows appear only on demand.
    if ((end != 0 && end != 1) || !guard::Valid(line, linkedclines[end].size()))
        return 0;
    return int(linkedclines[end][line].size());
}

int CLineSegment::GetOneCLineLinkedCLineIdx(int end, int line, int k) const
{
    // The count is 0 for a bad end or line, so this one test covers all three indices.
    if (k < 0 || k >= GetOneCLineLinkedCLinesCount(end, line))
        return -1;
    return linkedclines[end][line][k];
}

int CLineSegment::OneCLineLinkedAnotherCLineDirection(int line, int other, int& nearerEnd) const
{
    nearerEnd = -1;
    int result = -1;
    if (!guard::Valid(line, clines.size()) || !guard::Valid(other, clines.size()))
        return result;
    const C3DLine& o = clines[other];
    for (int e = 0; e < 2; ++e) {
        const int n = GetOneCLineLinkedCLinesCount(e, line);
        for (int k = 0; k < n; ++k) {
            if (linkedclines[e][line][k] != other)
                continue;
            const Pnt3& p = clines[line].cpt[e];
            nearerEnd = (p - o.cpt[1]).Magnitude() < (p - o.cpt[0]).Magnitude() ? 1 : 0;
            // The loop goes on after a match, so a link at end 1 overwrites both results together
            // and they describe the same end.
            result = e;
        }
    }
    return result;
}

void CLineSegment::RefineLinks()
{
    for (unsigned i = 0; i < clines.size(); ++i)
        for (int e = 0; e < 2; ++e) {
            // Lines are taken in order, so an end moved by an earlier line passes its new position
            // on in its own turn.
            const Pnt3 s = clines[i].cpt[e];
            const int n = GetOneCLineLinkedCLinesCount(e, int(i));
            for (int k = 0; k < n; ++k) {
                const int j = linkedclines[e][i][k];
                if (!guard::Valid(j, clines.size()))
                    continue;
                Pnt3* ends = clines[j].cpt;
                const double d0 = (ends[0] - s).SquareMagnitude();
                // Squared distances: 0.00005 apart gives 2.5e-9 and snaps, 0.0002 gives 4e-8 and
                // does not. A matching start skips the end test, so one link never pulls both ends
                // of a short line onto one point.
                if (d0 < kSnap2) {
                    if (d0 > 0.0)
                        ends[0] = s;
                    continue;
                }
                const double d1 = (ends[1] - s).SquareMagnitude();
                if (d1 < kSnap2 && d1 > 0.0)
                    ends[1] = s;
            }
        }
}

void CLineSegment::DropLinksOf(int i)
{
    for (int e = 0; e < 2; ++e) {
        cvector<cvector<int>>& table = linkedclines[e];
        // Even without a row for the line, the other rows may still name it and need renumbering.
        if (guard::Valid(i, table.size()))
            table.erase(table.begin() + i);
        for (unsigned r = 0; r < table.size(); ++r) {
            cvector<int>& list = table[r];
            for (unsigned k = 0; k < list.size();) {
                if (list[k] == i) {
                    list.erase(list.begin() + k);
                    continue;
                }
                if (list[k] > i)
                    --list[k];
                ++k;
            }
        }
    }
}

} // namespace gomb
