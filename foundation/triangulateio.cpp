/*
 * Widens a single-precision record into the double-precision one the triangulator works on, runs
 * it and narrows the result back. DoTriangulation drives the path: switches and input are checked
 * first, the arrays are converted into a temporary record, the call runs under a process-wide
 * mutex, and the result is moved into the caller's record. Our own arrays come from malloc or
 * calloc and go back through free, while the triangulator's output arrays go back through trifree,
 * so the two kinds must not be mixed.
 */
#include "foundation/triangulateio.h"

#include "foundation/c_locale.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <utility>

// The triangulator's header defines global names and macros that would clash with
// ours (its record has our record's name), so it lives in a namespace of its own,
// in this file only.
namespace debtri {
extern "C" {
#include <triangle.h>
}
}
#undef REAL
#undef VOID

namespace {

std::mutex g_triangulatorMutex; // the triangulator keeps global state

// Allocates with malloc because clear() releases arrays with free. A null source or a count of 0
// gives null, so optional arrays need no test at the call. T must be trivially copyable.
template <typename T>
T* DupArray(const T* src, long long n)
{
    if (!src || n <= 0)
        return nullptr;
    T* p = static_cast<T*>(std::malloc(std::size_t(n) * sizeof(T)));
    if (!p)
        throw std::bad_alloc();
    std::memcpy(p, src, std::size_t(n) * sizeof(T));
    return p;
}

// Multiplies in long long, so 1,500,000,000 points with 2 coordinates give 3,000,000,000 instead
// of overflowing an int. A zero or negative factor gives 0, which DupArray and Convert turn into
// null.
long long Count(int a, int b = 1)
{
    return (a > 0 && b > 0) ? (long long)a * b : 0;
}

// Works as DupArray does but casts each element: float to double on the way in, which is exact,
// and double to float on the way out, which rounds.
template <typename Dst, typename Src>
Dst* Convert(const Src* src, long long n)
{
    if (!src || n <= 0)
        return nullptr;
    Dst* p = static_cast<Dst*>(std::malloc(std::size_t(n) * sizeof(Dst)));
    if (!p)
        throw std::bad_alloc();
    for (long long i = 0; i < n; ++i)
        p[i] = Dst(src[i]);
    return p;
}

// Switch letters that need no extra record and never touch files or standard output.
bool ValidSwitches(const char* switches, std::string& checked)
{
    static const std::string plain = "pYeszQcDjnCiFlX";
    checked.clear();
    for (const char* s = switches; *s; ++s) {
        char c = *s;
        if (c == '-')
            continue;
        // These letters may be followed by a number. In "pq30a12.50Yesz", q takes 30 and a takes
        // 12.50, and checked ends as "pq30a12.50YeszQ".
        if (c == 'q' || c == 'a' || c == 'S') {
            checked += c;
            const char* start = s + 1;
            char* end = nullptr;
            // The switch numbers are written with '.', whatever the process's locale.
            double v = gomb::CLocale() ? strtod_l(start, &end, gomb::CLocale())
                                       : std::strtod(start, &end);
            if (end == start) {
                if (c == 'a')
                    return false; // a bare 'a' means per-triangle bounds we never pass
                continue;
            }
            // strtod also accepts "inf" and "nan", which isfinite turns away. Zero passes for q
            // and S but not for a.
            if (!std::isfinite(v) || (c == 'a' && v <= 0.0) || v < 0.0)
                return false;
            checked.append(start, std::size_t(end - start));
            // end is the first character after the number; one less, because the loop's ++s then
            // steps onto it.
            s = end - 1;
            continue;
        }
        if (plain.find(c) == std::string::npos)
            return false;
        checked += c;
    }
    // Added whatever the caller wrote, so the triangulator stays off standard output; a second Q
    // changes nothing.
    checked += 'Q';
    return true;
}

// Refuses a count that is negative, or positive with a null array, before any loop reads that
// array.
bool ValidInput(const triangulateio& in)
{
    if (in.numberofpoints < 3 || !in.pointlist)
        return false;
    std::set<std::pair<float, float>> distinct;
    for (int i = 0; i < in.numberofpoints; ++i) {
        float x = in.pointlist[2 * i], y = in.pointlist[2 * i + 1];
        if (!std::isfinite(x) || !std::isfinite(y))
            return false;
        // Three different points are enough to know, so the set stops growing there. The points
        // (0,0), (1,0), (0,0), (1,0) leave it at 2 and are refused. NaN is turned away above,
        // since it would break the set's ordering.
        if (distinct.size() < 3)
            distinct.insert({x, y});
    }
    if (distinct.size() < 3)
        return false;
    if (in.numberofpointattributes < 0 || (in.numberofpointattributes > 0 && !in.pointattributelist))
        return false;
    if (in.numberofsegments < 0 || (in.numberofsegments > 0 && !in.segmentlist))
        return false;
    for (int i = 0; i < 2 * in.numberofsegments; ++i)
        if (in.segmentlist[i] < 0 || in.segmentlist[i] >= in.numberofpoints)
            return false;
    if (in.numberofholes < 0 || (in.numberofholes > 0 && !in.holelist))
        return false;
    for (int i = 0; i < 2 * in.numberofholes; ++i)
        if (!std::isfinite(in.holelist[i]))
            return false;
    if (in.numberofregions < 0 || (in.numberofregions > 0 && !in.regionlist))
        return false;
    for (int i = 0; i < 4 * in.numberofregions; ++i)
        if (!std::isfinite(in.regionlist[i]))
            return false;
    return true;
}

// Call this only after the contents have been copied out: the arrays go back to the triangulator's
// allocator and the record's pointers are left dangling.
void FreeDebian(debtri::triangulateio& r)
{
    void* arrays[] = {r.pointlist, r.pointattributelist, r.pointmarkerlist, r.trianglelist,
                      r.triangleattributelist, r.neighborlist, r.segmentlist,
                      r.segmentmarkerlist, r.edgelist, r.edgemarkerlist, r.normlist};
    for (void* p : arrays)
        if (p)
            debtri::trifree(p);
    // holelist and regionlist of an output record point at the input's arrays.
}

} // namespace

// Zero bytes stand for null pointers and zero counts, the same empty state that clear() returns
// to.
triangulateio::triangulateio()
{
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
}

// Delegates to the default constructor first because CopyFrom ends in a move assignment, which
// frees whatever the fields point to; they must be null by then.
triangulateio::triangulateio(const triangulateio& o) : triangulateio()
{
    CopyFrom(o);
}

// Takes over the pointers and zeroes the source, so that only one destructor frees each array.
triangulateio::triangulateio(triangulateio&& o) noexcept
{
    std::memcpy(static_cast<void*>(this), &o, sizeof(*this));
    std::memset(static_cast<void*>(&o), 0, sizeof(o));
}

triangulateio::~triangulateio()
{
    clear();
}

triangulateio& triangulateio::operator=(const triangulateio& o)
{
    if (this != &o) {
        triangulateio copy(o);
        *this = std::move(copy);
    }
    return *this;
}

triangulateio& triangulateio::operator=(triangulateio&& o) noexcept
{
    // Without this test a self-move would free the arrays and then wipe the record.
    if (this != &o) {
        clear();
        std::memcpy(static_cast<void*>(this), &o, sizeof(*this));
        std::memset(static_cast<void*>(&o), 0, sizeof(o));
    }
    return *this;
}

// free ignores null, and the zeroing afterwards leaves a second call or the destructor nothing to
// free. A new array field has to be added to this list and to CopyFrom.
void triangulateio::clear()
{
    void* arrays[] = {pointlist, pointattributelist, pointmarkerlist, trianglelist,
                      triangleattributelist, trianglearealist, neighborlist, segmentlist,
                      segmentmarkerlist, holelist, regionlist, edgelist, edgemarkerlist, normlist};
    for (void* p : arrays)
        std::free(p);
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
}

// Uses calloc, so that clear() can release the block with free.
void* triangulateio::AllocBytes(std::size_t bytes)
{
    if (bytes == 0)
        return nullptr;
    void* p = std::calloc(1, bytes);
    if (!p)
        throw std::bad_alloc();
    return p;
}

void triangulateio::CopyFrom(const triangulateio& o)
{
    triangulateio r; // released on a failed allocation
    std::memcpy(static_cast<void*>(&r), &o, sizeof(r));
    r.pointlist = DupArray(o.pointlist, Count(o.numberofpoints, 2));
    r.pointattributelist = DupArray(o.pointattributelist, Count(o.numberofpoints, o.numberofpointattributes));
    r.pointmarkerlist = DupArray(o.pointmarkerlist, Count(o.numberofpoints));
    r.trianglelist = DupArray(o.trianglelist, Count(o.numberoftriangles, o.numberofcorners));
    r.triangleattributelist = DupArray(o.triangleattributelist, Count(o.numberoftriangles, o.numberoftriangleattributes));
    r.trianglearealist = DupArray(o.trianglearealist, Count(o.numberoftriangles));
    r.neighborlist = DupArray(o.neighborlist, Count(o.numberoftriangles, 3));
    r.segmentlist = DupArray(o.segmentlist, Count(o.numberofsegments, 2));
    r.segmentmarkerlist = DupArray(o.segmentmarkerlist, Count(o.numberofsegments));
    r.holelist = DupArray(o.holelist, Count(o.numberofholes, 2));
    r.regionlist = DupArray(o.regionlist, Count(o.numberofregions, 4));
    r.edgelist = DupArray(o.edgelist, Count(o.numberofedges, 2));
    r.edgemarkerlist = DupArray(o.edgemarkerlist, Count(o.numberofedges));
    r.normlist = DupArray(o.normlist, Count(o.numberofedges, 2));
    *this = std::move(r);
}

bool DoTriangulation(const char* switches, triangulateio* in, triangulateio* out,
                     triangulateio* voronoi)
{
    // Cleared before any check, so every refusal leaves out empty. in and out must be different
    // records, or the input would be wiped here.
    if (out)
        out->clear();
    std::string checked;
    if (!switches || !in || !out || voronoi || !ValidSwitches(switches, checked) || !ValidInput(*in))
        return false;

    // Both start zeroed: the triangulator allocates an output array itself only where the pointer
    // is null, and input fields not set below stay null or 0.
    debtri::triangulateio din {}, dout {};
    din.numberofpoints = in->numberofpoints;
    din.numberofpointattributes = in->numberofpointattributes;
    din.numberofsegments = in->numberofsegments;
    din.numberofholes = in->numberofholes;
    din.numberofregions = in->numberofregions;
    din.pointlist = Convert<double>(in->pointlist, Count(in->numberofpoints, 2));
    din.pointattributelist = Convert<double>(in->pointattributelist,
                                             Count(in->numberofpoints, in->numberofpointattributes));
    din.pointmarkerlist = DupArray(in->pointmarkerlist, Count(in->numberofpoints));
    din.segmentlist = DupArray(in->segmentlist, Count(in->numberofsegments, 2));
    din.segmentmarkerlist = DupArray(in->segmentmarkerlist, Count(in->numberofsegments));
    din.holelist = Convert<double>(in->holelist, Count(in->numberofholes, 2));
    din.regionlist = Convert<double>(in->regionlist, Count(in->numberofregions, 4));

    {
        // Locals are destroyed in reverse order, so the locale scope ends before the lock is
        // released. The conversions use only local and caller data and stay outside the lock.
        std::lock_guard<std::mutex> lock(g_triangulatorMutex);
        // The triangulator reads its switch numbers with the locale's strtod.
        gomb::CLocaleScope cLocale;
        debtri::triangulate(checked.data(), &din, &dout, nullptr);
    }

    triangulateio r;
    r.numberofpoints = dout.numberofpoints;
    r.numberofpointattributes = dout.numberofpointattributes;
    r.numberoftriangles = dout.numberoftriangles;
    r.numberofcorners = dout.numberofcorners;
    r.numberoftriangleattributes = dout.numberoftriangleattributes;
    r.numberofsegments = dout.numberofsegments;
    r.numberofedges = dout.numberofedges;
    r.pointlist = Convert<float>(dout.pointlist, Count(dout.numberofpoints, 2));
    r.pointattributelist = Convert<float>(dout.pointattributelist,
                                          Count(dout.numberofpoints, dout.numberofpointattributes));
    r.pointmarkerlist = DupArray(dout.pointmarkerlist, Count(dout.numberofpoints));
    r.trianglelist = DupArray(dout.trianglelist, Count(dout.numberoftriangles, dout.numberofcorners));
    r.triangleattributelist = Convert<float>(dout.triangleattributelist,
                                             Count(dout.numberoftriangles, dout.numberoftriangleattributes));
    r.neighborlist = DupArray(dout.neighborlist, Count(dout.numberoftriangles, 3));
    r.segmentlist = DupArray(dout.segmentlist, Count(dout.numberofsegments, 2));
    r.segmentmarkerlist = DupArray(dout.segmentmarkerlist, Count(dout.numberofsegments));
    r.edgelist = DupArray(dout.edgelist, Count(dout.numberofedges, 2));
    r.edgemarkerlist = DupArray(dout.edgemarkerlist, Count(dout.numberofedges));
    // The output's hole and region lists are the input's, copied back as documented.
    r.numberofholes = in->numberofholes;
    // Copied from in, since dout's lists point at din's double arrays, which are freed below.
    r.holelist = DupArray(in->holelist, Count(in->numberofholes, 2));
    r.numberofregions = in->numberofregions;
    r.regionlist = DupArray(in->regionlist, Count(in->numberofregions, 4));

    FreeDebian(dout);
    for (void* p : {(void*)din.pointlist, (void*)din.pointattributelist, (void*)din.pointmarkerlist,
                    (void*)din.segmentlist, (void*)din.segmentmarkerlist, (void*)din.holelist,
                    (void*)din.regionlist})
        std::free(p);
    *out = std::move(r);
    return true;
}
