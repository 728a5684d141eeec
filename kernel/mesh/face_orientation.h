#pragma once
// Turning the faces of a mesh read from outside so that they agree: other
// programs write meshes whose faces run either way round, and every tool here
// takes the order of a face's corners for the side that faces outward.
namespace gomb {
class TMeshBase;

// Turns faces (swapping two corners) so that the two faces on every edge that
// has exactly two run along it in opposite directions. Each piece of the mesh
// (faces joined over such edges) keeps the winding of its first face, unless it
// is closed and then encloses a negative volume: then the whole piece is turned
// to face outward. Edges with one face or more than two join nothing. A piece
// that cannot agree (a band with a half twist) keeps the turns that reached
// its faces first. Only the corner lists change, so it is meant for a mesh
// before its edges and normals are built. Returns the number of faces turned.
int OrientFacesConsistently(TMeshBase& mesh);

} // namespace gomb
