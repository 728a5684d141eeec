/*
 * Draws mesh parts for selection from vertex arrays. Positions are first copied into a flat
 * vector, three floats per vertex; Send draws it in one call under the current name, while
 * SendNamed makes a call for each primitive under its own name. The named functions need a name
 * already on the stack in selection mode, since glLoadName replaces the top one.
 */
#include "viewlib/select_send.h"

#include <GL/gl.h>

#include "kernel/mesh/mesh_base.h"

namespace selectsend {

namespace {

// The corners of the faces `keep` accepts, and their indices.
void GatherFaces(const gomb::TMeshBase& mesh, const FaceFilter& keep, std::vector<float>& xyz, std::vector<int>* faces)
{
    // Each accepted face adds nine floats, so with both vectors empty at the start, faces[i] owns
    // the floats from 9 * i.
    for (int f = 0; f < mesh.GetFNum(); ++f) {
        if (keep && !keep(f))
            continue;
        for (int k = 0; k < 3; ++k)
            Add(xyz, mesh.GetV(mesh.GetF(f).p(k)).Pos());
        if (faces)
            faces->push_back(f);
    }
}

// Sends primitive i, of `per` vertices, under names[i].
void SendNamed(unsigned mode, int per, const std::vector<float>& xyz, const std::vector<int>& names)
{
    if (names.empty())
        return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, xyz.data());
    for (size_t i = 0; i < names.size(); ++i) {
        // A name cannot change within a draw call, hence one call per primitive. With per 3,
        // primitive 2 starts at vertex 6.
        glLoadName(GLuint(names[i]));
        glDrawArrays(GLenum(mode), GLint(i) * per, per);
    }
    glDisableClientState(GL_VERTEX_ARRAY);
}

} // namespace

void Add(std::vector<float>& xyz, const gomb::Pnt3& p)
{
    xyz.insert(xyz.end(), {float(p.x), float(p.y), float(p.z)});
}

void Send(unsigned mode, const std::vector<float>& xyz)
{
    // Fewer than three floats make no vertex.
    if (xyz.size() < 3)
        return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, xyz.data());
    glDrawArrays(GLenum(mode), 0, GLsizei(xyz.size() / 3));
    glDisableClientState(GL_VERTEX_ARRAY);
}

void SendFaces(const gomb::TMeshBase& mesh, const FaceFilter& keep)
{
    std::vector<float> xyz;
    GatherFaces(mesh, keep, xyz, nullptr);
    Send(GL_TRIANGLES, xyz);
}

void SendNamedFaces(const gomb::TMeshBase& mesh, const FaceFilter& keep)
{
    std::vector<float> xyz;
    std::vector<int> faces;
    GatherFaces(mesh, keep, xyz, &faces);
    SendNamed(GL_TRIANGLES, 3, xyz, faces);
}

void SendNamedFaceList(const gomb::TMeshBase& mesh, const std::vector<int>& faces)
{
    std::vector<float> xyz;
    // A face listed twice is gathered twice, which keeps the corners in step with the list that
    // serves as the names.
    for (int f : faces)
        for (int k = 0; k < 3; ++k)
            Add(xyz, mesh.GetV(mesh.GetF(f).p(k)).Pos());
    SendNamed(GL_TRIANGLES, 3, xyz, faces);
}

void SendNamedVertices(const gomb::TMeshBase& mesh)
{
    std::vector<float> xyz;
    std::vector<int> names;
    for (int v = 0; v < mesh.GetVNum(); ++v) {
        Add(xyz, mesh.GetV(v).Pos());
        names.push_back(v);
    }
    SendNamed(GL_POINTS, 1, xyz, names);
}

} // namespace selectsend
