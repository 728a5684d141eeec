#pragma once
// Joining the seams of a mesh read from outside: many programs write a vertex
// once per face or once per texture seam, so that a closed body arrives as
// loose triangles or patches whose rims lie on each other. The tools need the
// faces joined over their edges to smooth, cut or paint across them.
namespace gomb {
class TMeshBase;

// Makes vertices on open rims (edges with one face) that have exactly the same
// position one vertex, drops the faces left with two equal corners (they had
// no area: a pole written as a ring of repeated points) and the vertices no
// face uses any more. Points whose joining would give an edge more than two
// faces stay apart. Only the face and vertex arrays change, so it is meant for
// a mesh before its edges and normals are built. Returns the number of
// vertices it removed.
int WeldCoincidentRims(TMeshBase& mesh);

} // namespace gomb
