// The pieces of faces split along a curve that stand too low for rounding,
// on a part 10 long (its rounding distance 1e-7): the curve passing a hair
// beside a corner, and a hair from the short side of a needle.
#include "kernel/editing/thin_pieces.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "kernel/editing/face_source.h"
#include "tests/kernel/mesh/mesh_fixtures.h"

using gomb::cvector;
using gomb::Pnt3;
using gomb::TMeshBase;
using meshfix::Tri;

namespace {

// A hair: well within the rounding distance of a part 10 long.
constexpr double kHair = 3e-8;

struct Split {
    std::string name;
    TMeshBase source; // the part before the split
    TMeshBase kept;   // the kept pieces, each from source face 0
    std::vector<Pnt3> left; // the corners of the one face left (the part's own first)
};

// Faces wound anticlockwise seen from +z, or all turned.
TMeshBase Made(const std::vector<Pnt3>& pts, std::vector<Tri> tris, bool turned)
{
    if (turned)
        for (Tri& t : tris)
            std::swap(t.b, t.c);
    TMeshBase m = meshfix::Make(pts, tris);
    for (int f = 0; f < m.GetFNum(); ++f)
        gomb::SrcFaceID(m.GetF(f)) = 0;
    return m;
}

// Triangle P Q R; the curve enters through side P Q a hair from P (at c) and
// leaves through Q R at its middle (d), keeping the side with P and R: a
// piece P c d as thin as the hair, with P a corner of the part.
Split BesideACorner(bool turned)
{
    const Pnt3 P(0, 0, 0), Q(10, 0, 0), R(0, 10, 0), c(kHair, 0, 0), d(5, 5, 0);
    return {std::string("beside a corner") + (turned ? ", turned" : ""), Made({P, Q, R}, {{0, 1, 2}}, turned),
            Made({P, c, d, R}, {{0, 1, 2}, {0, 2, 3}}, turned), {P, R, d}};
}

// A needle A C B with the short side A B a hair long; the curve crosses it
// a hair and a half from that side (at c1 on A C and c2 on B C), keeping the
// blunt end: both its pieces stand lower than the needle.
Split NeedleEnd(bool turned)
{
    const double h = kHair, x = 1.5 * kHair;
    const Pnt3 A(0, 0, 0), B(0, h, 0), C(10, h / 2, 0);
    const Pnt3 c1(x, x * (h / 2) / 10, 0), c2(x, h - x * (h / 2) / 10, 0);
    return {std::string("needle end") + (turned ? ", turned" : ""), Made({A, C, B}, {{0, 1, 2}}, turned),
            Made({A, c1, c2, B}, {{0, 1, 2}, {0, 2, 3}}, turned), {A, B, (c1 + c2) * 0.5}};
}

bool HasVertexAt(const TMeshBase& m, const Pnt3& p)
{
    for (int v = 0; v < m.GetVNum(); ++v)
        if ((m.GetV(v).Pos() - p).SquareMagnitude() == 0)
            return true;
    return false;
}

} // namespace

// The thin piece's short side closes: the curve's point onto the part's
// corner beside it, or two curve points at their middle. The part's corners
// never move, not even where the short side runs between two of them.
TEST(ThinPieces, ShortSidesCloseAndThePartsCornersStay)
{
    std::vector<Split> cases;
    for (const bool turned : {false, true}) {
        cases.push_back(BesideACorner(turned));
        cases.push_back(NeedleEnd(turned));
    }
    for (Split& c : cases) {
        SCOPED_TRACE(c.name);
        cvector<int> split;
        for (int f = 0; f < c.kept.GetFNum(); ++f)
            split.push_back(f);
        std::vector<char> isSplit(static_cast<size_t>(c.kept.GetFNum()), 1);
        EXPECT_EQ(gomb::editing::CloseThinPieces(c.source, c.kept, split, isSplit), 1);
        EXPECT_EQ(c.kept.GetFNum(), 1);
        EXPECT_EQ(c.kept.GetVNum(), 3);
        // The part's corners where they were; the curve's point where the
        // curve put it, or (two made one) halfway between the two.
        for (const Pnt3& p : c.left)
            EXPECT_TRUE(HasVertexAt(c.kept, p)) << p.x << " " << p.y;
        // The face left is a split face still.
        EXPECT_EQ(split.size(), 1u);
        EXPECT_EQ(isSplit, std::vector<char>(1, 1));
    }
}
