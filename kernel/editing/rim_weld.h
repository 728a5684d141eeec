#pragma once
// Joining the seams of a mesh read from outside: many programs write a vertex
// once per face or once per texture seam, so that a closed body arrives as
// loose triangles or patches whose rims lie on each other. The tools need the
// faces joined over their edges to smooth, cut or paint across them.
namespace gomb {
class TMeshBase;

// Makes vertices on open rims (edges with one face) that have exactly the same
// position one vertex, and drops the vertices no face uses any more. Nothing is
// changed when that would give a face two equal corners or an edge more than
// two faces. Only the corner lists and the vertex array change, so it is meant
// for a mesh before its edges and normals are built. Returns the number of
// vertices it removed.
int WeldCoincidentRims(TMeshBase& mesh);

} // namespace gomb
