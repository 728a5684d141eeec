// Text labels and their font, without drawing.
#include <gtest/gtest.h>

#include <FTGL/ftgl.h>

#include <filesystem>

#include "kernel/geometry/text_agent.h"

TEST(GLText, FreshLabel)
{
    CGLText t;
    EXPECT_TRUE(t.IsEmpty());
    EXPECT_EQ(t.GetScale(), 1.0f);
    EXPECT_EQ(t.GetColor(), 255u);
    EXPECT_EQ(t.GetScaledWidth(), 0.0f);
    EXPECT_EQ(t.GetHeight(), 0.0f);
    CTextAgent none; // no Init: no font
    EXPECT_FALSE(t.GetBoundaryBox(none));
    t.SetText("abc");
    EXPECT_FALSE(t.GetBoundaryBox(none));
    t.Display(none); // no font: nothing happens
    EXPECT_FALSE(t.IsMeasured());
}

TEST(GLText, ClearKeepsTheColourAndShowKeepsThePosition)
{
    CGLText t;
    t.SetText("Rotate X: 12.5");
    t.SetColor(0xFF0000);
    t.SetScale(0.25f);
    t.SetPosition(gomb::Pnt3(1, 2, 3));
    CGLText copy(t);
    EXPECT_EQ(copy.GetText(), "Rotate X: 12.5");
    EXPECT_EQ(copy.GetScale(), 0.25f);
    CTextAgent none;
    t.Show(none, gomb::Pnt3(9, 9, 9));
    EXPECT_EQ(t.GetPosition().x, 1);
    EXPECT_EQ(t.GetPosition().z, 3);
    t.Clear();
    EXPECT_TRUE(t.IsEmpty());
    EXPECT_EQ(t.GetColor(), 0xFF0000u);
    EXPECT_EQ(t.GetScale(), 1.0f);
    EXPECT_EQ(t.GetPosition().y, 0);
}

TEST(TextAgent, OneFontFileForTheProcessAndOneFontPerAgent)
{
    CTextAgent a;
    EXPECT_FALSE(a.HasFont());
    a.Init();
    const std::string chosen = CTextAgent::GetFontName();
    ASSERT_FALSE(chosen.empty());
    EXPECT_TRUE(std::filesystem::exists(chosen)) << chosen;
    EXPECT_EQ(std::filesystem::path(chosen).filename(), "DejaVuSans.ttf");
    ASSERT_TRUE(a.HasFont());
    FTFont* first = a.Font();
    a.Init(); // a second Init keeps the font
    EXPECT_EQ(a.Font(), first);
    CTextAgent b;
    b.Init();
    EXPECT_EQ(CTextAgent::GetFontName(), chosen);
    EXPECT_NE(b.Font(), first);
    {
        CTextAgent c;
        c = a; // shares the font; whichever goes last deletes it
        EXPECT_EQ(c.Font(), first);
    }
    EXPECT_EQ(a.Font(), first);
    a.SetFont("/nonexistent/metrics.afm"); // ignored failure
    EXPECT_EQ(a.Font(), first);
}

// Fonts made ahead serve the next agents, one each, and are the fonts an agent
// makes for itself: the same face at the same size. Later agents make their own.
TEST(TextAgent, FontsMadeAheadServeTheNextAgentsOneEach)
{
    CTextAgent own;
    own.Init();
    ASSERT_TRUE(own.HasFont());
    CTextAgent::MakeFontsAhead(2);
    CTextAgent::MakeFontsAhead(2); // already being made: no more
    CTextAgent a, b, c;
    for (CTextAgent* agent : {&a, &b, &c}) {
        agent->Init();
        ASSERT_TRUE(agent->HasFont());
        EXPECT_NE(agent->Font(), own.Font());
        EXPECT_EQ(agent->Font()->FaceSize(), own.Font()->FaceSize());
        EXPECT_EQ(agent->Font()->Ascender(), own.Font()->Ascender());
        EXPECT_EQ(agent->Font()->Descender(), own.Font()->Descender());
        EXPECT_EQ(agent->Font()->LineHeight(), own.Font()->LineHeight());
    }
    EXPECT_NE(a.Font(), b.Font());
    EXPECT_NE(b.Font(), c.Font());
    EXPECT_EQ(CTextAgent::GetFontName(), own.GetFontName());
}
