#pragma once
// The front-facing face of one mesh under a window point, for the tools that
// work on a mesh other than through the part pick (paint, sketch, outline).
class F3DDefaultAction;

namespace gomb {
class TMeshBase;
}

// The first face, in the order the selection reports them, that lies under the
// window point and faces the viewer; -1 when none does. With boxTest a point off
// the mesh's bounding box is a miss at once.
int PickAFaceOnMesh(F3DDefaultAction& tool, gomb::TMeshBase& mesh, bool boxTest, int x, int y);
