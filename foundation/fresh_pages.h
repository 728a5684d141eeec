#pragma once
// The kind of page for the fresh mappings of threads under PlainPagesHere
// (huge_pages.h): arrays written once and kept, such as the meshes of a
// project being opened.
//
// Plain pages are the safe choice on the virtual machines we run on: there a
// fresh huge page is often backed by the host at its first touch, some 2 ms a
// MB, against about 0.9 for plain pages. But memory the host still backs (just
// given back by another process) costs about 0.1 ms a MB in huge pages, and on
// an ordinary Linux desktop huge pages are always the cheaper. So an open may
// measure: it makes one huge-page mapping first and times it; when that was
// cheap, the fresh mappings of the open come in huge pages, made whole at once
// and each timed, until one is not cheap. (Plain pages cost here about 0.9 ms
// a MB whatever the threads; so huge pages must cost well under that.)
#include <cstddef>

namespace gomb {

enum class FreshPages {
    Plain,          // plain pages, made at once for what the array fills
    Huge,           // huge pages, made at once whole
    HugeWhileCheap, // as Huge until one mapping costs more than kCheapHugeMsPerMB a MB, then Plain
};

// Sets the kind for the whole process, returning the one before.
FreshPages SetFreshPages(FreshPages kind);

// Makes a fresh huge-page mapping of bytes (whole huge pages) at once, timing
// it in the thread's CPU time, and gives it back for the next array to take.
// HugeWhileCheap when that cost at most kCheapHugeMsPerMB a MB, else Plain.
FreshPages MeasureFreshPages(size_t bytes);
constexpr double kCheapHugeMsPerMB = 0.5;

// While one lives, the process's fresh pages are of the kind measured as it was
// made (or of the kind given), then as before.
class FreshPagesChosen {
public:
    FreshPagesChosen();
    explicit FreshPagesChosen(FreshPages kind) : m_before(SetFreshPages(kind)) {}
    ~FreshPagesChosen() { SetFreshPages(m_before); }
    FreshPagesChosen(const FreshPagesChosen&) = delete;
    FreshPagesChosen& operator=(const FreshPagesChosen&) = delete;

private:
    FreshPages m_before;
};

// While one lives, a side thread makes fresh plain pages ahead, in a region of
// about bytes (whole huge pages; none when the kind in force is not Plain),
// and the fresh plain mappings that threads under PlainPagesHere ask for are
// taken from it, in order, while it has room. For an open: the body is decoded
// on every core before most meshes are made, and one thread meeting fresh
// memory beside that work hardly slows it, while the same memory met later by
// the threads that make the meshes costs them its full price. Of each 2 MB it
// makes only the first kMadeAheadPerHugePage, which any array of a mapping of
// its own writes (cvector maps arrays of at least that size), so that no page
// is made for the unwritten tail of an array. Only where memory comes from
// changes: what an array holds is not touched. As it ends, the thread stops
// and the region's unused rest is unmapped.
class FreshPagesAhead {
public:
    explicit FreshPagesAhead(size_t bytes);
    ~FreshPagesAhead();
    FreshPagesAhead(const FreshPagesAhead&) = delete;
    FreshPagesAhead& operator=(const FreshPagesAhead&) = delete;

    // Waits until the side thread has gone over the whole region.
    void WaitMade();

private:
    bool m_started = false;
};
constexpr size_t kMadeAheadPerHugePage = size_t(1) << 20;

} // namespace gomb
