#include "app/tools/part_build/free_hand_primitives.h"

#include <gtest/gtest.h>

#include <string>

#include "kernel/shape/preset_curves.h"

using gomb::Pnt3;

namespace {

// The outline template each outline sub-mode must place: 1 the ellipse, 2 the heart.
int OutlineKindOf(int subMode)
{
    return subMode == 9 || subMode == 26 ? 1 : 2;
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

// Every outline sub-mode, modelled (9, 10) or painted (26, 27), places its own
// outline whatever was chosen before it: nothing yet, a primitive, the other
// outline or the same one.
TEST(ShapePreviewState, EachOutlineSubModeMakesItsOwnTemplateWhateverCameBefore)
{
    const int outlines[] = {9, 10, 26, 27};
    const int before[] = {-1, 3, 8, 9, 10, 26, 27};
    gomb::cvector<Pnt3> kinds[3];
    CreateCurvePts(kinds[1], 1);
    CreateCurvePts(kinds[2], 2);
    ASSERT_EQ(kinds[1].size(), 129u);
    ASSERT_EQ(kinds[2].size(), 129u);
    ASSERT_FALSE(SameCurve(kinds[1], kinds[2]));

    for (int mode : outlines)
        for (int first : before) {
            SCOPED_TRACE("sub-mode " + std::to_string(mode) + " after " + std::to_string(first));
            ShapePreviewState s;
            if (first >= 0)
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
    EXPECT_FALSE(s.HasTemplateFor(26));
    s.MakeTemplatesFor(10);
    EXPECT_TRUE(s.HasTemplateFor(10));
    EXPECT_FALSE(s.HasTemplateFor(26));
    EXPECT_FALSE(s.HasTemplateFor(27));
    s.MakeTemplatesFor(26);
    EXPECT_TRUE(s.HasTemplateFor(26));
    EXPECT_FALSE(s.HasTemplateFor(10));
    // Modes that place no template need none.
    EXPECT_TRUE(s.HasTemplateFor(23));
}
