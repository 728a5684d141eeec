/*
 * Puts a surface line and its pieces back to their empty state, and compares the recorded ids of
 * crossing lines pair by pair to find a repeat.
 */
#include "kernel/curves/c3dline.h"

void _SubClineInfo::Clear()
{
    edges.clear();
    ipts.clear();
    ifs.clear();
    auxList1.clear();
    auxList2.clear();
    flag = false;
    startface = -1;
    endface = -1;
    spare = -1;
    clineid = -1;
    layerid = -1;
    type = -1;
}

namespace gomb {

C3DLine::C3DLine()
{
    // ClearCline leaves layerid, id and measure alone, so they are set here.
    ClearCline();
    layerid = -1;
    id = -1;
    measure = false;
}

void C3DLine::ClearCline()
{
    edges.clear();
    ipt.clear();
    ifs.clear();
    interp.clear();
    interclineid.clear();
    interpinfid.clear();
    segments.clear();
    barycentercoor.clear();
    for (int i = 0; i < 2; ++i) {
        cptonlineid[i].clear();
        cptonlineratio[i].clear();
        cptonline[i] = false;
    }
    mode = 0;
    fatherid = -1;
    type = -1;
    subclinetag = -1;
    symline = false;
}

// The three lists run in step, so they are emptied together.
void C3DLine::ClearInterInfo()
{
    interp.clear();
    interclineid.clear();
    interpinfid.clear();
}

bool C3DLine::IsInterSameCLineTwoMoreTimes() const
{
    // Ids 5, 8, 5 give true at i = 0, k = 2.
    for (unsigned i = 0; i < interclineid.size(); ++i)
        for (unsigned k = i + 1; k < interclineid.size(); ++k)
            if (interclineid[i] == interclineid[k])
                return true;
    return false;
}

} // namespace gomb
