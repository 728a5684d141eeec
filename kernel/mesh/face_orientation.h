#pragma once
// Turning the faces of a mesh read from outside so that they agree: other
// programs write meshes whose faces run either way round, and every tool here
// takes the order of a face's corners for the side that faces outward.
namespace gomb {
class TMeshBase;

// Turns faces (swapping two corners) so that the two faces on every edge that
// has exactly two run along it in opposite directions. Each piece of the mesh
// (faces joined over such edges) keeps the winding of its first face, unless it
// is closed (its own faces run each of their edges as often one way as the
// other, also where it meets another piece on an edge of four faces): then the
// whole piece is turned, where needed, to face outward, or inward when it lies
// inside an odd number of the other closed pieces (the inner wall of a hollow
// shell faces into the hollow; a piece counts as inside when sample corners
// spread over it all are, and when finding that would take too long every
// closed piece faces outward). An open piece that hides most of the view from
// the middle of its box (a scanned shell with holes) is turned to face away
// from that middle; sheets, bowls and tubes keep their side. Edges with one
// face or more than two join nothing. A piece that cannot agree (a band with a
// half twist) keeps the turns that reached its faces first. Only the corner
// lists change, so it is meant for a mesh before its edges and normals are
// built. Returns the number of faces turned.
int OrientFacesConsistently(TMeshBase& mesh);

} // namespace gomb
