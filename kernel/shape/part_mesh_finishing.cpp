// Reading a part's main mesh and leaving its finishing, and the making of its
// flat outline, to other threads during an open.
#include "kernel/shape/part_mesh_finishing.h"

#include <exception>
#include <functional>

#include "kernel/shape/outline_meshes.h"

namespace gomb {

namespace toyrec {

bool MeshFinishing::Read(CStreamI& in, TScene& scene, int version, const std::string& pass, bool binary)
{
    auto mesh = std::make_unique<TMesh>();
    std::function<void()> finish, finishPaint;
    if (!mesh->LoadToyFreeVersionLeavingFinish(in, scene, version, pass, binary, finish, finishPaint))
        return false;
    m_entries.push_back(Entry{m_part, std::move(mesh), false, false});
    Entry* e = &m_entries.back();
    // The paint records on a thread of their own: the last parts read are
    // finished after the decoding, and there the records and the rest of
    // a part are made side by side.
    m_jobs.Add([e, finish = std::move(finish)]() mutable {
        try {
            finish();
        } catch (...) {
            e->failed = true;
        }
    });
    m_jobs.Add([e, finishPaint = std::move(finishPaint)]() mutable {
        try {
            finishPaint();
        } catch (...) {
            e->paintFailed = true;
        }
    });
    return true;
}

void MeshFinishing::MakeFlatOutline(const XSubToy& part)
{
    if (part.coarseMesh2D.GetVNum() > 0)
        return;
    m_outlines.push_back(FlatOutline{m_part, part.oriBoundCtrlPts, part.oriPlaneNorm, part.boundCtrlPts,
                                     part.planeNorm, TMesh(), cvector<C3DLine>(), false});
    FlatOutline* o = &m_outlines.back();
    m_jobs.Add([o] {
        try {
            o->made = shape::RebuildFlatOutline(o->saved, o->savedNormal, o->now, o->nowNormal, o->coarse, o->axisLines);
        } catch (const std::exception&) {
            o->made = false; // the part shows no flat outline
        }
    });
}

int MeshFinishing::Settle(cvector<XSubToy>& parts)
{
    m_jobs.Wait();
    for (FlatOutline& o : m_outlines)
        if (o.made && o.part < int(parts.size()) && parts[o.part].coarseMesh2D.GetVNum() == 0) {
            parts[o.part].coarseMesh2D = std::move(o.coarse);
            parts[o.part].axisLines = std::move(o.axisLines);
        }
    m_outlines.clear();
    int failed = -1;
    for (Entry& e : m_entries) {
        if (e.failed || e.paintFailed) {
            if (failed < 0 || e.part < failed)
                failed = e.part;
        } else if (e.part < int(parts.size())) {
            parts[e.part].mesh3D = std::move(*e.mesh);
        }
    }
    m_entries.clear();
    return failed;
}

} // namespace toyrec

} // namespace gomb
