#pragma once
// The main meshes and flat outlines of a model's parts, made on other threads
// while the next part records of an open are read (see XToyModel::LoadToy in
// toy_records.cpp).
#include <deque>
#include <memory>
#include <string>

#include "foundation/cvector.h"
#include "foundation/points.h"
#include "foundation/stream.h"
#include "kernel/mesh/tmesh.h"
#include "kernel/shape/xsubtoy.h"
#include "platform/side_jobs.h"
#include "platform/worker_threads.h"

namespace gomb {

class TScene;

namespace toyrec {

// The main meshes of a model's parts, read as their records come and built from
// the lists read (arrays, edges, normals, the full paint records) on other threads
// while the next records are read. Each is read into a mesh of its own, which
// its part takes once all are finished (Settle).
class MeshFinishing {
public:
    MeshFinishing() : m_jobs(platform::WorkerThreads()) {}

    // The index of the part whose record is read next.
    void SetPart(int part) { m_part = part; }

    // Whether the main mesh of part can be read here: a part with no mesh yet,
    // whose mesh read here is not waiting to be finished.
    bool Takes(const XSubToy& part) const
    {
        if (part.mesh3D.GetVNum() != 0 || part.mesh3D.GetFNum() != 0 || !part.mesh3D.GetTexPaint().faceInfo.empty())
            return false;
        for (const Entry& e : m_entries)
            if (e.part == m_part)
                return false;
        return true;
    }

    bool Read(CStreamI& in, TScene& scene, int version, const std::string& pass, bool binary);

    // The flat outline the file does not keep, made from the part's outline as
    // XSubToy::RebuildFlatOutline makes it, on another core while the next
    // records are read: a part read here is not tried again after. The
    // triangulator takes one part at a time: alongside the decoding its share of
    // a big open is hidden; after it, it held the open up.
    void MakeFlatOutline(const XSubToy& part);

    // Waits for the meshes and gives each to its part, in the order read; a part
    // beyond the array gets nothing. Returns the first part whose mesh could not
    // be finished, or -1.
    int Settle(cvector<XSubToy>& parts);

private:
    struct Entry {
        int part;
        std::unique_ptr<TMesh> mesh;
        // Written by the jobs, read after the wait.
        bool failed;
        bool paintFailed;
    };
    struct FlatOutline {
        int part;
        cvector<Pnt3> saved;
        Pnt3 savedNormal;
        cvector<Pnt3> now;
        Pnt3 nowNormal;
        TMesh coarse;
        cvector<C3DLine> axisLines;
        bool made; // written by the job, read after the wait
    };
    // Before the jobs: they are waited for before the meshes go.
    std::deque<Entry> m_entries;
    std::deque<FlatOutline> m_outlines;
    platform::SideJobs m_jobs;
    int m_part = 0;
};

} // namespace toyrec

} // namespace gomb
