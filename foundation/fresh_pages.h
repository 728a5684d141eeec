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

} // namespace gomb
