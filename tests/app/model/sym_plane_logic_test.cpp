// The symmetry-plane dialog's behaviour without its window: where the plane
// goes for each plane, type, side and slider position, and the snap of a copy's
// plane to another part's centre.
#include <gtest/gtest.h>

#include <string>

#include "app/model/sym_plane_logic.h"
#include "kernel/shape/xtoymodel.h"
#include "tests/kernel/mesh/mesh_fixtures.h"

using gomb::Pnt3;

namespace {

void AddBox(gomb::XToyModel& model, const Pnt3& lo, const Pnt3& size)
{
    gomb::TMeshBase m = meshfix::Cube(1);
    for (int v = 0; v < m.GetVNum(); ++v) {
        Pnt3& p = m.GetV(v).Pos();
        p = Pnt3(lo.x + p.x * size.x, lo.y + p.y * size.y, lo.z + p.z * size.z);
    }
    gomb::XSubToy part;
    part.mesh3D = gomb::TMesh(m);
    model.subToys.push_back(part);
}

// The view's symmetry state and a dialog's logic on it, prepared as the symmetry
// command prepares them: part 0 (x 0..100, y 0..40, z 0..20), a second part whose
// centre lies at x = 160, y = 20, z = 10.
struct Fixture {
    Fixture() : logic(symplane::State{toy, plane, centre, side, flag, moved, movedCentre}, model)
    {
        AddBox(model, Pnt3(0, 0, 0), Pnt3(100, 40, 20));
        AddBox(model, Pnt3(150, 10, 5), Pnt3(20, 20, 10));
        toy = 0;
        centre = Pnt3(50, 20, 10);
        logic.Init();
    }
    gomb::XToyModel model;
    int toy = -1, plane = 1, side = 1, flag = 1;
    bool moved = false;
    Pnt3 centre, movedCentre;
    symplane::SymPlaneLogic logic;
};

} // namespace

TEST(SymPlaneLogic, BodySliderMovesThePlaneWithinFortyFivePercentOfTheExtent)
{
    Fixture t;
    EXPECT_EQ(t.logic.slider, 200);
    struct Case {
        int position;
        double x;
    };
    for (const Case& c : {Case{0, 95}, Case{400, 5}, Case{200, 50}, Case{100, 72.5}}) {
        SCOPED_TRACE(c.position);
        t.logic.SliderMoved(c.position);
        EXPECT_NEAR(t.centre.x, c.x, 1e-9);
        EXPECT_NEAR(t.centre.y, 20, 1e-12);
    }
    // Plane 3 works on y and turns the view to the front; plane 2 on z, from the right.
    EXPECT_EQ(t.logic.ChoosePlane(3), 0);
    EXPECT_EQ(t.logic.slider, 100);
    EXPECT_EQ(t.plane, 3);
    t.logic.SliderMoved(0);
    EXPECT_NEAR(t.centre.y, 20 + 0.45 * 40, 1e-9);
    EXPECT_EQ(t.logic.ChoosePlane(3), -1);
    EXPECT_EQ(t.logic.ChoosePlane(2), 3);
    t.logic.SliderMoved(400);
    EXPECT_NEAR(t.centre.z, 10 - 0.45 * 20, 1e-9);
}

TEST(SymPlaneLogic, CopyPlaneStartsOnTheBoxFaceAndSnapsToANearbyCentre)
{
    Fixture t;
    EXPECT_EQ(t.logic.ChooseType(2), 0);
    EXPECT_EQ(t.flag, 2);
    EXPECT_EQ(t.logic.slider, 0);
    EXPECT_NEAR(t.centre.x, 0, 1e-12); // the minimum face on side +1
    EXPECT_EQ(t.logic.ChooseType(2), -1);

    // Side -1: from the part's maximum out to the grown model box (model max 170
    // grown by the part's largest extent 100 = 270).
    t.logic.ChangeSide();
    EXPECT_EQ(t.side, -1);
    EXPECT_NEAR(t.centre.x, 100, 1e-12);
    // Slider at 0.3 of its range: 100 + 0.3 * 170 = 151, not near 160.
    t.logic.SliderMoved(120);
    EXPECT_NEAR(t.centre.x, 151, 1e-9);
    EXPECT_FALSE(t.moved);
    // 0.35 of the range: 159.5, within 2 of the other part's centre.
    t.logic.SliderMoved(140);
    EXPECT_NEAR(t.centre.x, 159.5, 1e-9);
    EXPECT_TRUE(t.moved);
    EXPECT_NEAR(t.movedCentre.x, 160, 1e-12);

    // Changing the side twice puts the copy's plane back where it was placed.
    t.logic.ChangeSide();
    EXPECT_NEAR(t.centre.x, 0, 1e-12);
    EXPECT_FALSE(t.moved);
    t.logic.ChangeSide();
    EXPECT_NEAR(t.centre.x, 100, 1e-12);

    // Back to a body: side +1 and the box centre again.
    EXPECT_EQ(t.logic.ChooseType(1), 0);
    EXPECT_EQ(t.side, 1);
    EXPECT_EQ(t.flag, 1);
    EXPECT_NEAR(t.centre.x, 50, 1e-12);
}

TEST(SymPlaneLogic, APartThatIsNoneMovesNothing)
{
    Fixture t;
    t.toy = 5;
    const Pnt3 before = t.centre;
    t.logic.SliderMoved(0);
    t.logic.ChooseType(2);
    EXPECT_NEAR((t.centre - before).Magnitude(), 0, 1e-12);
    EXPECT_EQ(symplane::StandardViewOfPlane(1), 0);
    EXPECT_EQ(symplane::StandardViewOfPlane(2), 3);
    EXPECT_EQ(symplane::StandardViewOfPlane(3), 0);
}
