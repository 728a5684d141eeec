#pragma once
// An independent judge of triangle meshes for the geometry tests: it looks only at
// the points and the corner lists (never at a mesh's own edge table or flags) and
// decides with exact predicates. CGAL serves as the reference for crossing faces
// and for the volumes of exact booleans and clips.
#include <array>
#include <string>
#include <vector>

namespace referee {

struct Soup {
    std::vector<std::array<double, 3>> points;
    std::vector<std::array<int, 3>> faces;
};

struct Verdict {
    bool finite = true;        // every point used by a face is finite
    int badCorners = 0;        // corners naming no point, or a face naming a point twice
    int degenerateFaces = 0;   // faces whose corners are collinear (zero area), exactly
    int boundaryEdges = 0;     // edges with one face
    int overfullEdges = 0;     // edges with three faces or more
    int misorientedEdges = 0;  // edges whose two faces run along them the same way
    int pinchedVertices = 0;   // vertices whose faces form more than one fan
    int crossingPairs = -1;    // pairs of faces that cross; -1 when not checked (not a manifold)
    double volume = 0;         // signed volume enclosed (positive when faces point outward)

    // Every edge in exactly two faces running along it in opposite directions,
    // nothing degenerate, nothing crossing, and a positive volume.
    bool SoundClosed() const;
    // As SoundClosed, but boundary edges are allowed (the input was open).
    bool SoundOpen() const;
    std::string Describe() const;
};

// Judges the mesh; the crossing test runs only when the corner lists form a
// manifold surface (otherwise the verdict already fails).
Verdict Judge(const Soup& mesh);

// The pairs of faces that cross (indices into the soup's faces), for naming
// what a failed verdict found; empty when the faces do not form a surface.
std::vector<std::array<int, 2>> CrossingFaces(const Soup& mesh);

// CGAL's exact orientation of d against the plane through a, b, c: 1 when d lies
// on the side that (b - a) x (c - a) points to, -1 on the other side, 0 exactly in
// the plane.
int Orientation(const std::array<double, 3>& a, const std::array<double, 3>& b,
                const std::array<double, 3>& c, const std::array<double, 3>& d);

// Signed volume of the surface (divergence theorem about the origin).
double SignedVolume(const Soup& mesh);

// Volumes by CGAL's exact corefinement of two closed, sound meshes; false when
// CGAL refuses the inputs.
bool ExactUnionVolume(const Soup& a, const Soup& b, double& volume);
bool ExactIntersectionVolume(const Soup& a, const Soup& b, double& volume);

// Volume of the part of a closed, sound mesh on the side of the plane
// n·(x - p) <= 0, by CGAL's exact clip (the clipped part closed by the plane).
bool ExactClippedVolume(const Soup& mesh, const std::array<double, 3>& p,
                        const std::array<double, 3>& n, double& volume);

} // namespace referee
