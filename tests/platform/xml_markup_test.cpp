/*
 * Checks the XML document class through its cursor, its typed values, its section and entry store,
 * and saving and loading. The cursor has a main position and a child position below it; adding and
 * finding move them, and later calls act on wherever they stand. GetDoc is compared as exact text,
 * so layout, line ends and number formats are part of what is fixed here.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/xml_markup.h"
#include "tests/support/test_support.h"

using platform::XmlMarkup;

TEST(XmlMarkup, CursorBuildsAndWalksTheTree)
{
    XmlMarkup x;
    EXPECT_TRUE(x.IsEmpty());
    EXPECT_EQ(x.GetDoc(), "");
    ASSERT_TRUE(x.AddElem("Root"));
    EXPECT_FALSE(x.AddElem("Second")); // one root only
    ASSERT_TRUE(x.AddChildElem("a", "1"));
    ASSERT_TRUE(x.AddChildElem("b", "2"));
    // The child position stood on b, the child added last.
    ASSERT_TRUE(x.IntoElem()); // b becomes the main position
    EXPECT_EQ(x.GetTagName(), "b");
    ASSERT_TRUE(x.AddElem("c", "3")); // a sibling after b
    ASSERT_TRUE(x.AddChildElem("d"));
    // The main position returns to the parent, and the element just left, c, becomes the child
    // position.
    ASSERT_TRUE(x.OutOfElem());
    EXPECT_EQ(x.GetTagName(), "Root");
    EXPECT_EQ(x.GetChildTagName(), "c");
    // The declaration ends with \r\n but later lines with \n. An element with text, such as c,
    // keeps its children on the same line, since indentation would change its text.
    EXPECT_EQ(x.GetDoc(), "<?xml version=\"1.0\"?>\r\n<Root>\n    <a>1</a>\n    <b>2</b>\n    <c>3<d/></c>\n</Root>\n");

    // Finding by tag among children, after the child position.
    x.ResetChildPos();
    ASSERT_TRUE(x.FindChildElem("b"));
    EXPECT_EQ(x.GetChildData(), "2");
    // The search goes on from b and does not wrap round, so the earlier a is not found.
    EXPECT_FALSE(x.FindChildElem("a"));
    // Depth-first over the whole document.
    x.ResetPos();
    std::string order;
    while (x.FindNextInDocument())
        order += x.GetTagName();
    EXPECT_EQ(order, "Rootabcd");

    // Parsing: a well-formed text with its declaration, and a broken one.
    XmlMarkup y;
    // The text starts with a declaration, and the round trip must not write a second one.
    ASSERT_TRUE(y.SetDoc(x.GetDoc()));
    EXPECT_EQ(y.GetDoc(), x.GetDoc());
    XmlMarkup copy(y);
    EXPECT_EQ(copy.GetDoc(), x.GetDoc());
    // A failed parse also discards the earlier content.
    EXPECT_FALSE(y.SetDoc("<Root><a></Root>"));
    EXPECT_TRUE(y.IsEmpty());
    // Gives y content of its own, so the assignment has something to replace.
    ASSERT_TRUE(y.SetDoc("<Root/>"));
    y = x;
    EXPECT_EQ(y.GetDoc(), x.GetDoc());
}

// Run under a locale whose decimal sign is a comma, where plain printf and scanf would write and
// read "0,1". The document must keep the point.
TEST(XmlMarkup, TypedValuesInTheCLocalesForm)
{
    testsupport::CommaDecimalLocale comma;
    if (!comma.ok())
        GTEST_SKIP() << "no locale with a decimal comma";
    XmlMarkup x;
    x.AddElem("R");
    EXPECT_TRUE(x.AddAttribEx("flag", true));
    EXPECT_TRUE(x.AddAttribEx("neg", -7L));
    // Above 2147483647, so it would not survive a signed 32-bit integer.
    EXPECT_TRUE(x.AddAttribEx("big", 4000000000UL));
    EXPECT_TRUE(x.AddAttribEx("g", 0.1));
    // SetAttrib writes a float with six decimals, while the Ex calls write the shortest form of up
    // to six significant digits: 2.5 becomes "2.500000" but 0.25 stays "0.25".
    EXPECT_TRUE(x.SetAttrib("f", 2.5f));
    EXPECT_TRUE(x.AddChildElemEx("v", 1234567.0));
    EXPECT_TRUE(x.AddChildAttribEx("on", false));
    EXPECT_TRUE(x.AddChildAttribEx("x", 0.25f));
    EXPECT_TRUE(x.SetChildAttrib("y", 1.75f));
    EXPECT_EQ(x.GetDoc(), "<?xml version=\"1.0\"?>\r\n<R flag=\"true\" neg=\"-7\" big=\"4000000000\" g=\"0.1\" "
                          "f=\"2.500000\">\n    <v on=\"false\" x=\"0.25\" y=\"1.750000\">1.23457e+06</v>\n</R>\n");

    EXPECT_TRUE(x.GetAttribBool("flag"));
    EXPECT_EQ(x.GetAttribInt("neg"), -7);
    EXPECT_EQ(x.GetAttribUINT("big"), 4000000000u);
    EXPECT_DOUBLE_EQ(x.GetAttribDouble("g"), 0.1);
    EXPECT_FLOAT_EQ(x.GetAttribFloat("f"), 2.5f);
    EXPECT_FALSE(x.GetChildAttribBool("on"));
    EXPECT_FLOAT_EQ(x.GetChildAttribFloat("x"), 0.25f);
    EXPECT_DOUBLE_EQ(x.GetChildAttribDouble("y"), 1.75);
    // Six digits were kept of 1234567, so 1.23457e+06 reads back as 1234570.
    EXPECT_DOUBLE_EQ(x.GetChildDataDouble(), 1234570.0);
    EXPECT_EQ(x.GetChildDataLong(), 1); // "%d" stops at the point
    EXPECT_TRUE(x.FindAttrib("g"));
    EXPECT_FALSE(x.FindAttrib("missing"));

    // Texts that do not scan read as 0; only exactly "true" is true.
    ASSERT_TRUE(x.SetDoc("<R a=\"abc\" b=\"True\" c=\" 3,5\" d=\"+2.5e1\"/>"));
    // After SetDoc no element is current; this moves to the root so its attributes can be read.
    ASSERT_TRUE(x.FindElem());
    EXPECT_EQ(x.GetAttribInt("a"), 0);
    EXPECT_EQ(x.GetAttribDouble("a"), 0);
    EXPECT_FALSE(x.GetAttribBool("b"));
    EXPECT_DOUBLE_EQ(x.GetAttribDouble("c"), 3); // the comma ends the number
    EXPECT_DOUBLE_EQ(x.GetAttribDouble("d"), 25);
    EXPECT_EQ(x.GetAttribInt("missing"), 0);
}

// SetEntry creates the root, section and entry as needed. Setting an existing entry changes its
// text in place, so Grid stays ahead of Snap.
TEST(XmlMarkup, SectionAndEntryStore)
{
    XmlMarkup x;
    std::string value;
    bool flag = false;
    EXPECT_FALSE(x.FindEntry("View", "Grid", value));
    x.SetEntry("View", "Grid", std::string("10"));
    x.SetEntry("View", "Snap", true);
    x.SetEntry("Paths", "Models", std::string("/tmp/m"));
    x.SetEntry("View", "Grid", std::string("20")); // replaces
    EXPECT_EQ(x.GetDoc(), "<?xml version=\"1.0\"?>\r\n<Settings>\n    <Section name=\"View\">\n"
                          "        <Entry name=\"Grid\">20</Entry>\n        <Entry name=\"Snap\">true</Entry>\n"
                          "    </Section>\n    <Section name=\"Paths\">\n"
                          "        <Entry name=\"Models\">/tmp/m</Entry>\n    </Section>\n</Settings>\n");
    ASSERT_TRUE(x.FindEntry("View", "Grid", value));
    EXPECT_EQ(value, "20");
    ASSERT_TRUE(x.FindEntry("View", "Snap", flag));
    EXPECT_TRUE(flag);
    // Grid exists, but under View; the lookup keeps to the named section.
    EXPECT_FALSE(x.FindEntry("Paths", "Grid", value));
    EXPECT_EQ(value, "20"); // untouched

    // Two sections of one name: the first that holds the entry answers.
    ASSERT_TRUE(x.SetDoc("<Settings><Section name=\"S\"/><Section name=\"S\"><Entry name=\"e\">yes</Entry>"
                         "</Section></Settings>"));
    ASSERT_TRUE(x.FindEntry("S", "e", value));
    EXPECT_EQ(value, "yes");
    // The entry is found, so the call succeeds, yet "yes" is not "true". The flag was true before,
    // so false shows it was written.
    ASSERT_TRUE(x.FindEntry("S", "e", flag));
    EXPECT_FALSE(flag);
}

TEST(XmlMarkup, SavesWholeAndLoads)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("s.xml");
    XmlMarkup x;
    EXPECT_FALSE(x.Load(path)); // missing
    // The failed load leaves the object usable for building a new document.
    x.SetEntry("A", "b", std::string("c"));
    ASSERT_TRUE(x.Save(path));
    EXPECT_EQ(testsupport::ReadFile(path), x.GetDoc());
    XmlMarkup y;
    ASSERT_TRUE(y.Load(path));
    EXPECT_EQ(y.GetDoc(), x.GetDoc());
    ASSERT_TRUE(testsupport::WriteFile(path, "not xml"));
    EXPECT_FALSE(y.Load(path));
    // Like a failed SetDoc, a failed Load leaves nothing of the document held before.
    EXPECT_TRUE(y.IsEmpty());
}
