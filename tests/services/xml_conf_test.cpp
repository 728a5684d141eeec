#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>

#include "services/xml_conf.h"
#include "tests/services/services_test_util.h"
#include "tests/support/test_support.h"

namespace {

// A section with an item of two members, a subsection holding a string, a
// subsubsection with a float kept as text, and a flag back at the section
// level after the item's members.
const CFGDEF kTable[] = {
    {0, 1, 0, 0, 0, "View"},
    {3, 10, 2, 0, 0, "Grid"},
    {5, 11, 0, 10, 5, nullptr},
    {6, 12, 0, 0, 1, nullptr},
    {6, 13, 0, 0, 0, nullptr},
    {1, 2, 0, 0, 0, "Paths"},
    {4, 21, 0, 0, 0, "models"},
    {2, 3, 0, 0, 0, "Scale"},
    {4, 31, 0, 0, 0, "1.500000"},
    {0, 4, 0, 0, 0, "Colours"},
    {5, 41, -3, 3, 0, nullptr},
    {-1, 0, 0, 0, 0, nullptr},
};

const char* const kDefaults =
    "<?xml version=\"1.0\"?>\r\n"
    "<Settings>\n"
    "    <Section id=\"1\" name=\"View\">\n"
    "        <Item id=\"10\" members=\"2\" name=\"Grid\">\n"
    "            <number id=\"11\" MinValue=\"0\" MaxValue=\"10\" value=\"5\"/>\n"
    "            <bool id=\"12\" value=\"1\"/>\n"
    "        </Item>\n"
    "        <bool id=\"13\" value=\"0\"/>\n"
    "        <Subsection id=\"2\" name=\"Paths\">\n"
    "            <string id=\"21\" value=\"models\"/>\n"
    "            <Subsubsection id=\"3\" name=\"Scale\">\n"
    "                <string id=\"31\" value=\"1.500000\"/>\n"
    "            </Subsubsection>\n"
    "        </Subsection>\n"
    "    </Section>\n"
    "    <Section id=\"4\" name=\"Colours\">\n"
    "        <number id=\"41\" MinValue=\"-3\" MaxValue=\"3\" value=\"0\"/>\n"
    "    </Section>\n"
    "</Settings>\n";

class XmlConf : public testing::Test {
protected:
    std::string Path() const { return home.file("Toys.xml"); }
    servicestest::FreshHome home;
};

} // namespace

TEST_F(XmlConf, BuildsTheDocumentOfTheTableAndWritesIt)
{
    {
        CXMLConf conf("Toys.xml");
        EXPECT_EQ(conf.GetFileName(), Path());
        conf.MakeConfList(kTable); // no file yet: the defaults
        EXPECT_EQ(conf.GetDoc(), kDefaults);
        EXPECT_FALSE(std::filesystem::exists(Path()));
    }
    // Destroying it wrote the file, although nothing changed.
    EXPECT_EQ(testsupport::ReadFile(Path()), kDefaults);

    // An object never built from a table leaves the file alone.
    { CXMLConf unused("Toys.xml"); }
    EXPECT_EQ(testsupport::ReadFile(Path()), kDefaults);
}

TEST_F(XmlConf, TakesOverTheFilesValues)
{
    ASSERT_TRUE(testsupport::WriteFile(
        Path(), "<?xml version=\"1.0\"?>\r\n<Settings><Other>"
                "<number id=\"11\" value=\"8\"/>"        // only the value: the range stays
                "<number id=\"41\" MinValue=\"-9\"/>"    // only the minimum
                "<bool id=\"13\" value=\"1\"/>"
                "<string id=\"21\" value=\"parts\"/>"
                "<string id=\"99\" value=\"unknown\"/>"  // not in the table: dropped
                "<bool id=\"21\" value=\"1\"/>"          // same id, other kind: ignored
                "</Other></Settings>"));
    CXMLConf conf("Toys.xml");
    conf.MakeConfList(kTable);
    EXPECT_EQ(conf.GetNum(11), 8);
    EXPECT_EQ(conf.GetBool(13), 1);
    EXPECT_EQ(conf.GetBool(12), 1); // not in the file: the default
    EXPECT_EQ(conf.GetString(21), "parts");
    const std::string doc = conf.GetDoc();
    EXPECT_NE(doc.find("<number id=\"11\" MinValue=\"0\" MaxValue=\"10\" value=\"8\"/>"), std::string::npos);
    EXPECT_NE(doc.find("<number id=\"41\" MinValue=\"-9\" MaxValue=\"3\" value=\"0\"/>"), std::string::npos);
    EXPECT_EQ(doc.find("99"), std::string::npos);
    EXPECT_EQ(doc.find("Other"), std::string::npos);

    // A file that does not parse keeps the defaults.
    ASSERT_TRUE(testsupport::WriteFile(Path(), "<Settings><number id=\"11\" value=\"8\">"));
    CXMLConf broken("Toys.xml");
    broken.MakeConfList(kTable);
    EXPECT_EQ(broken.GetDoc(), kDefaults);
}

// A file that is there but does not load keeps the defaults in memory and is
// left as it is when the object goes: it holds the user's values in a form this
// reader could not take, and writing the defaults over it would lose them.
TEST_F(XmlConf, AFileThatDoesNotLoadIsLeftUntouched)
{
    std::string deep;
    for (int i = 0; i < 5000; ++i)
        deep += "<Section>";
    const std::string good = "<?xml version=\"1.0\"?>\r\n<Settings><number id=\"11\" value=\"8\"/></Settings>";
    std::string utf16 = "\xFF\xFE";
    for (char c : good)
        utf16 += std::string(1, c) + '\0';
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"cut short", good.substr(0, good.size() / 2)},
        {"empty", ""},
        {"junk", "not xml at all \x01\x02\xFF"},
        {"UTF-16", utf16},
        {"a NUL inside", good.substr(0, 30) + std::string(1, '\0') + good.substr(30)},
        {"deep nesting", "<?xml version=\"1.0\"?>\r\n<Settings>" + deep},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(testsupport::WriteFile(Path(), c.bytes));
        {
            CXMLConf conf("Toys.xml");
            conf.MakeConfList(kTable);
            EXPECT_EQ(conf.GetDoc(), kDefaults);
            EXPECT_EQ(conf.GetNum(11), 5);
        }
        EXPECT_EQ(testsupport::ReadFile(Path()), c.bytes);
    }

    // A FIFO in the file's place neither blocks the load nor is replaced.
    std::filesystem::remove(Path());
    ASSERT_EQ(mkfifo(Path().c_str(), 0600), 0);
    std::string doc;
    EXPECT_TRUE(servicestest::FinishesBesideAFifo(Path(), [&doc] {
        CXMLConf conf("Toys.xml");
        conf.MakeConfList(kTable);
        doc = conf.GetDoc();
    })) << "the load blocked on a FIFO";
    EXPECT_EQ(doc, kDefaults);
    EXPECT_TRUE(std::filesystem::is_fifo(Path()));
}

// Values the file holds outside their own range take their defaults.
TEST_F(XmlConf, ValuesOutsideTheirRangeTakeTheirDefaults)
{
    struct Case {
        const char* what;
        const char* element;  // in the file
        const char* expected; // in the document afterwards
    };
    const Case cases[] = {
        {"a value above the maximum", "<number id=\"11\" value=\"11\"/>",
            "<number id=\"11\" MinValue=\"0\" MaxValue=\"10\" value=\"5\"/>"},
        {"a value below the minimum", "<number id=\"41\" value=\"-4\"/>",
            "<number id=\"41\" MinValue=\"-3\" MaxValue=\"3\" value=\"0\"/>"},
        {"the maximum itself", "<number id=\"11\" value=\"10\"/>",
            "<number id=\"11\" MinValue=\"0\" MaxValue=\"10\" value=\"10\"/>"},
        {"a value inside a range the file widens", "<number id=\"11\" MaxValue=\"20\" value=\"15\"/>",
            "<number id=\"11\" MinValue=\"0\" MaxValue=\"20\" value=\"15\"/>"},
        {"a range upside down", "<number id=\"11\" MinValue=\"9\" MaxValue=\"1\" value=\"4\"/>",
            "<number id=\"11\" MinValue=\"0\" MaxValue=\"10\" value=\"4\"/>"},
        {"a value that is no number", "<number id=\"11\" value=\"seven\"/>",
            "<number id=\"11\" MinValue=\"0\" MaxValue=\"10\" value=\"5\"/>"},
        {"a value beyond an int", "<number id=\"11\" value=\"99999999999\"/>",
            "<number id=\"11\" MinValue=\"0\" MaxValue=\"10\" value=\"5\"/>"},
        {"a number with trailing junk", "<number id=\"11\" value=\"7x\"/>",
            "<number id=\"11\" MinValue=\"0\" MaxValue=\"10\" value=\"5\"/>"},
        {"a flag of 2", "<bool id=\"12\" value=\"2\"/>", "<bool id=\"12\" value=\"1\"/>"},
        {"a flag of 0", "<bool id=\"12\" value=\"0\"/>", "<bool id=\"12\" value=\"0\"/>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(testsupport::WriteFile(
            Path(), std::string("<?xml version=\"1.0\"?>\r\n<Settings>") + c.element + "</Settings>"));
        CXMLConf conf("Toys.xml");
        conf.MakeConfList(kTable);
        EXPECT_NE(conf.GetDoc().find(c.expected), std::string::npos) << conf.GetDoc();
    }
}

TEST_F(XmlConf, TypedAccessByIdUnderACommaLocale)
{
    testsupport::CommaDecimalLocale comma;
    if (!comma.ok())
        GTEST_SKIP() << "no locale with a decimal comma";
    CXMLConf conf("Toys.xml");
    conf.MakeConfList(kTable);

    // Floats live in string elements, written and read with a point.
    EXPECT_FLOAT_EQ(conf.GetFloatNum(31), 1.5f);
    EXPECT_NE(conf.SetFloatNum(31, 2.25f), 0);
    EXPECT_EQ(conf.GetString(31), "2.250000");
    EXPECT_FLOAT_EQ(conf.GetFloatNum(31), 2.25f);
    // A number is no string: nothing found.
    EXPECT_EQ(conf.GetFloatNum(11), 0);
    EXPECT_EQ(conf.SetFloatNum(11, 3), 0);
    EXPECT_EQ(conf.GetNum(11), 5);

    EXPECT_NE(conf.SetNum(41, -2), 0);
    EXPECT_EQ(conf.GetNum(41), -2);
    EXPECT_NE(conf.SetBool(12, 0), 0);
    EXPECT_EQ(conf.GetBool(12), 0);
    EXPECT_NE(conf.SetString(21, "Bär & <Hund>"), 0);
    EXPECT_EQ(conf.GetString(21), "Bär & <Hund>");

    // Unknown ids: 0, empty, and no change.
    EXPECT_EQ(conf.GetBool(77), 0);
    EXPECT_EQ(conf.GetNum(77), 0);
    EXPECT_EQ(conf.GetString(77), "");
    const std::string before = conf.GetDoc();
    EXPECT_EQ(conf.SetBool(77, 1), 0);
    EXPECT_EQ(conf.SetNum(12, 1), 0); // id of a flag
    EXPECT_EQ(conf.SetString(11, "x"), 0);
    EXPECT_EQ(conf.GetDoc(), before);

    // Written and read back through the file; a copy carries the same values.
    conf.Flush();
    CXMLConf again("Toys.xml");
    again.MakeConfList(kTable);
    EXPECT_EQ(again.GetDoc(), before);
    CXMLConf copy(again);
    EXPECT_EQ(copy.GetString(21), "Bär & <Hund>");
    EXPECT_EQ(copy.GetNum(41), -2);
}
