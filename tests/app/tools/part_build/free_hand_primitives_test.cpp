#include "app/tools/part_build/free_hand_primitives.h"

#include <gtest/gtest.h>

#include <string>

#include "kernel/shape/preset_curves.h"

using gomb::Pnt3;

namespace {

// The outline template each outline sub-mode must place: 1 the ellipse, 2 the heart.
int OutlineKindOf(SubMode subMode)
{
    return subMode == SubMode::EllipseOutline || subMode == SubMode::EllipsePaint ? 1 : 2;
}

bool SameCurve(const gomb::cvector<Pnt3>& a, const gomb::cvector<Pnt3>& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < int(a.size()); ++i)
        if ((a[i] - b[i]).GetLength() > 1e-12)
            return false;
    return true;
}

} // namespace

// Every outline sub-mode, modelled or painted, places its own
// outline whatever was chosen before it: nothing yet, a primitive, the other
// outline or the same one.
TEST(ShapePreviewState, EachOutlineSubModeMakesItsOwnTemplateWhateverCameBefore)
{
    const SubMode outlines[]
        = {SubMode::EllipseOutline, SubMode::HeartOutline, SubMode::EllipsePaint, SubMode::HeartPaint};
    // Select: nothing chosen yet.
    const SubMode before[] = {SubMode::Select, SubMode::Sphere, SubMode::Torus, SubMode::EllipseOutline,
        SubMode::HeartOutline, SubMode::EllipsePaint, SubMode::HeartPaint};
    gomb::cvector<Pnt3> kinds[3];
    CreateCurvePts(kinds[1], 1);
    CreateCurvePts(kinds[2], 2);
    ASSERT_EQ(kinds[1].size(), 129u);
    ASSERT_EQ(kinds[2].size(), 129u);
    ASSERT_FALSE(SameCurve(kinds[1], kinds[2]));

    for (SubMode mode : outlines)
        for (SubMode first : before) {
            SCOPED_TRACE("sub-mode " + std::to_string(StoredSubMode(mode)) + " after "
                + std::to_string(StoredSubMode(first)));
            ShapePreviewState s;
            if (first != SubMode::Select)
                s.MakeTemplatesFor(first);
            s.MakeTemplatesFor(mode);
            EXPECT_TRUE(s.HasTemplateFor(mode));
            EXPECT_TRUE(SameCurve(s.m_templateCurve, kinds[OutlineKindOf(mode)]));
        }
}

// A sub-mode entered again by an undo finds whether its template is the one
// it places: another outline sub-mode's template is not.
TEST(ShapePreviewState, AnOutlineTemplateServesOnlyTheSubModeItWasMadeFor)
{
    ShapePreviewState s;
    EXPECT_FALSE(s.HasTemplateFor(SubMode::EllipsePaint));
    s.MakeTemplatesFor(SubMode::HeartOutline);
    EXPECT_TRUE(s.HasTemplateFor(SubMode::HeartOutline));
    EXPECT_FALSE(s.HasTemplateFor(SubMode::EllipsePaint));
    EXPECT_FALSE(s.HasTemplateFor(SubMode::HeartPaint));
    s.MakeTemplatesFor(SubMode::EllipsePaint);
    EXPECT_TRUE(s.HasTemplateFor(SubMode::EllipsePaint));
    EXPECT_FALSE(s.HasTemplateFor(SubMode::HeartOutline));
    // Modes that place no template need none.
    EXPECT_TRUE(s.HasTemplateFor(SubMode::CurvePaint));
}
