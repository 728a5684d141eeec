#pragma once
// The triangulator's input and output record, and the entry that fills it.
//
// The record keeps the triangulator's documented fields in its order, in single
// precision. It owns every array it points to: arrays are allocated with malloc
// (use Alloc below for the input arrays) and released by clear() and the destructor.
// Copies are deep, so two records never own one array.
#include <cstddef>

struct triangulateio {
    float* pointlist;
    float* pointattributelist;
    int* pointmarkerlist;
    int numberofpoints;
    int numberofpointattributes;

    int* trianglelist;
    float* triangleattributelist;
    float* trianglearealist;
    int* neighborlist;
    int numberoftriangles;
    int numberofcorners;
    int numberoftriangleattributes;

    int* segmentlist;
    int* segmentmarkerlist;
    int numberofsegments;

    float* holelist;
    int numberofholes;

    float* regionlist;
    int numberofregions;

    int* edgelist;
    int* edgemarkerlist;
    float* normlist;
    int numberofedges;

    triangulateio();
    triangulateio(const triangulateio& o);
    triangulateio(triangulateio&& o) noexcept;
    ~triangulateio();
    triangulateio& operator=(const triangulateio& o);
    triangulateio& operator=(triangulateio&& o) noexcept;

    // Releases every array that is not null and sets all counts to 0.
    void clear();

    // An array of n elements of T for an input field, zero-filled; null when n is 0.
    template <typename T>
    static T* Alloc(std::size_t n) { return static_cast<T*>(AllocBytes(n * sizeof(T))); }

private:
    static void* AllocBytes(std::size_t bytes);
    void CopyFrom(const triangulateio& o);
};

// Triangulates `in` as the switch string directs and fills `out` (cleared first).
// The switches are the triangulator's documented ones ("pq30a12.50Yesz", "pYez", "ez");
// output is always quiet. The Voronoi record is not supported and must be null.
// Returns false, with `out` empty, for input the triangulator cannot take: fewer than
// three distinct finite points, a segment naming a missing point, a non-positive or
// non-finite area bound, an unknown switch, or a Voronoi record.
bool DoTriangulation(const char* switches, triangulateio* in, triangulateio* out,
                     triangulateio* voronoi = nullptr);
