// The library mesh record of CDataIO: positions with their colours and the
// corners, scrambled by their place in the list. The rules below are this record's
// own; a file written with them can only be read with them, so they never change.
#include <cmath>
#include <exception>

#include "app/exchange/data_io.h"
#include "foundation/stream_file.h"
#include "kernel/mesh/block_values.h"
#include "kernel/mesh/mesh_base.h"
#include "platform/progress.h"

using gomb::Pnt3;

namespace {

// Far above any part the system builds; a larger count is a damaged record.
constexpr int kMaxLibVertices = 1 << 24;
constexpr int kMaxLibFaces = 1 << 25;

// Where each written coordinate comes from: written[k] = p[order[k]].
void VertexOrder(int i, int (&order)[3])
{
    // Vertex 0 at (1, 2, 3) is written as 3 1 2, vertex 1 at the same place as 2 3 1. Saver and
    // loader both take the order from here; the loader puts value k back into coordinate order[k],
    // so no second table is needed.
    if (i % 2 == 0) {
        order[0] = 2, order[1] = 0, order[2] = 1;
    } else {
        order[0] = 1, order[1] = 2, order[2] = 0;
    }
}

// Every third face is written turned; the others with offsets on two corners.
void ScrambleFace(int j, const int (&c)[3], int (&w)[3])
{
    // Corners 10, 11, 12 become 12, 10, 11 for face 0. For face 8 the offsets are 8 % 7 + 1 = 2
    // and 8 % 5 + 1 = 4, which gives 10, 13, 16.
    if (j % 3 == 0) {
        w[0] = c[2], w[1] = c[0], w[2] = c[1];
    } else {
        w[0] = c[0], w[1] = c[1] + j % 7 + 1, w[2] = c[2] + j % 5 + 1;
    }
}

// The exact inverse of ScrambleFace for the same j, so a change to one needs the same change in
// the other. A damaged record can give corners outside the mesh here; LoadToyLib checks them
// afterwards.
void UnscrambleFace(int j, const int (&w)[3], int (&c)[3])
{
    if (j % 3 == 0) {
        c[2] = w[0], c[0] = w[1], c[1] = w[2];
    } else {
        c[0] = w[0], c[1] = w[1] - (j % 7 + 1), c[2] = w[2] - (j % 5 + 1);
    }
}

} // namespace

bool CDataIO::SaveToyLib(gomb::CStreamFile& out, gomb::TMeshBase* mesh)
{
    if (!mesh)
        return false;
    try {
        const int n = mesh->GetVNum();
        const int m = mesh->GetFNum();
        // The percentage each vertex or face adds, 0 for an empty mesh to avoid dividing by zero.
        // Three vertices and one face give 25, so the face reports 75.
        const double step = n + m > 0 ? 100.0 / (n + m) : 0.0;
        platform::ProgressSteps progress;
        out << n << "\n";
        for (int i = 0; i < n; ++i) {
            progress.Report(static_cast<unsigned>(step * i));
            const gomb::TVert& v = mesh->GetV(i);
            int o[3];
            VertexOrder(i, o);
            out << v.Pos()[o[0]] << " " << v.Pos()[o[1]] << " " << v.Pos()[o[2]] << " ";
            out << v.Color().v[0] << " " << v.Color().v[1] << " " << v.Color().v[2] << " " << v.Color().v[3] << "\n";
        }
        out << m << "\n";
        for (int j = 0; j < m; ++j) {
            progress.Report(static_cast<unsigned>(step * (n + j)));
            const gomb::TFace& f = mesh->GetF(j);
            const int c[3] = {f.p(0), f.p(1), f.p(2)};
            int w[3];
            ScrambleFace(j, c, w);
            out << w[0] << " " << w[1] << " " << w[2] << "\n";
        }
        progress.Report(0);
        return true;
    } catch (const std::exception&) {
        out.close();
        return false;
    }
}

bool CDataIO::LoadToyLib(gomb::CStreamFile& in, gomb::TMeshBase* mesh, int version)
{
    if (!mesh)
        return false;
    // Every failure after the null check leaves through here and closes the stream. On success the
    // stream stays open, so the caller can read on behind the record.
    auto fail = [&in] {
        in.close();
        return false;
    };
    try {
        if (in.eof())
            return fail();
        const bool scrambled = version >= kLibScrambleVersion;
        const bool colours = version >= 2;
        int n = 0;
        // The count is checked before the loop, so a damaged one cannot drive it.
        if (!gomb::block::ReadInt(in, n) || n < 1 || n > kMaxLibVertices)
            return fail();
        // Built apart and assigned to the caller's mesh only after the last face has passed.
        gomb::TMeshBase read;
        for (int i = 0; i < n; ++i) {
            double w[3];
            for (double& x : w)
                if (!gomb::block::ReadDouble(in, x))
                    return fail();
            gomb::TVert v;
            if (scrambled) {
                int o[3];
                VertexOrder(i, o);
                for (int k = 0; k < 3; ++k)
                    v.Pos()[o[k]] = w[k];
            } else {
                v.Pos() = Pnt3(w[0], w[1], w[2]);
            }
            // A record without colours leaves the vertex with the colour a new TVert has.
            if (colours)
                for (float& c : v.Color().v)
                    if (!gomb::block::ReadFloat(in, c))
                        return fail();
            read.SetV(v);
        }
        int m = 0;
        if (!gomb::block::ReadInt(in, m) || m < 1 || m > kMaxLibFaces)
            return fail();
        for (int j = 0; j < m; ++j) {
            int w[3];
            for (int& x : w)
                if (!gomb::block::ReadInt(in, x))
                    return fail();
            int c[3];
            if (scrambled)
                UnscrambleFace(j, w, c);
            else
                c[0] = w[0], c[1] = w[1], c[2] = w[2];
            // Corners can be checked only after unscrambling: in a mesh of three vertices, face 1
            // stores a second corner of 2 as 4, which is valid although it exceeds the vertex
            // count.
            for (int k : c)
                if (k < 0 || k >= n)
                    return fail();
            gomb::TFace f;
            f.SetIndex(c[0], c[1], c[2]);
            read.SetF(f);
        }
        *mesh = read;
        return true;
    } catch (const std::exception&) {
        return fail();
    }
}
