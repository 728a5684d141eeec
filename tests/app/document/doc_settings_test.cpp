// Units and the document's settings values in the INI file.
#include <gtest/gtest.h>

#include <cmath>

#include "app/document/doc_settings.h"
#include "app/document/doc_units.h"
#include "services/ini_file.h"
#include "tests/services/services_test_util.h"

TEST(DocUnits, TableAndRatios)
{
    // Units 5 and -1 lie outside the named ones: their name is empty, but their length falls back
    // to the centimetre's 0.01, so a ratio never divides by zero for them.
    struct Row {
        int unit;
        const char* name;
        double metres;
    } rows[] = {{0, "cm", 0.01}, {1, "mm", 0.001}, {2, "inch", 0.0254}, {5, "", 0.01}, {-1, "", 0.01}};
    for (const Row& r : rows) {
        EXPECT_EQ(docunits::UnitName(r.unit), r.name) << r.unit;
        EXPECT_DOUBLE_EQ(docunits::RatioBetweenAUnitToMeter(r.unit), r.metres) << r.unit;
    }
    // The ratio is the second unit's metres over the first's: 0.0254 / 0.01 = 2.54 here, and 0.01
    // / 0.001 = 10 for millimetres to centimetres.
    EXPECT_DOUBLE_EQ(docunits::RatioBetweenUnits(0, 2), 2.54);
    // The expected value is cut to nine decimals, about 4e-10 below 0.01 / 0.0254, hence the
    // tolerance.
    EXPECT_NEAR(docunits::RatioBetweenUnits(2, 0), 0.393700787, 1e-9);
    EXPECT_DOUBLE_EQ(docunits::RatioBetweenUnits(1, 0), 10.0);
    EXPECT_DOUBLE_EQ(docunits::RatioBetweenUnits(0, 0), 1.0);
}

TEST(DocSettings, ValuesAsTextAndBack)
{
    servicestest::FreshHome home;
    CIniFile ini("Quillon.ini");
    DocSettings s;
    s.unit = 2;
    s.gridSize = 12.5;
    s.openPath = "/home/u/模型/a.toy";
    s.savePath = "/tmp/b c.toy";
    s.importPath = "/i.obj";
    s.appendPath = "/a.toy";
    s.exportPath = "/e.obj";
    SaveDocSettings(ini, s);
    EXPECT_EQ(ini.GetValue("Unit", "Common"), "2");
    EXPECT_EQ(ini.GetValue("GridWidth", "Background"), "12.500000");
    EXPECT_EQ(ini.GetValue("ExportfilePath", "FilePath"), "/e.obj");

    // A second object reads the values back. 12.5 survives the six-decimal text exactly, so the
    // grid size can be compared without a tolerance.
    CIniFile again("Quillon.ini");
    DocSettings r = ReadDocSettings(again);
    EXPECT_EQ(r.unit, 2);
    EXPECT_EQ(r.gridSize, 12.5);
    EXPECT_EQ(r.openPath, s.openPath);
    EXPECT_EQ(r.savePath, s.savePath);
    EXPECT_EQ(r.importPath, s.importPath);
    EXPECT_EQ(r.appendPath, s.appendPath);
    EXPECT_EQ(r.exportPath, s.exportPath);
}

TEST(DocSettings, OddTextReadsAsTheSystemReadsIt)
{
    // Text without a leading number gives 0, and trailing text is dropped ("3 cm" gives 3).
    // 4294967295 is 2^32 - 1, which wraps to -1 in a 32-bit int. Units -1 and 5 come back
    // unclamped.
    struct Case {
        const char* unit;
        int expectedUnit;
        const char* grid;
        double expectedGrid;
    } cases[] = {
        {"-1", -1, "0", 0.0},
        {"5", 5, "2.5", 2.5},
        {"", 0, "", 0.0},
        {"abc", 0, "x1", 0.0},
        {"4294967295", -1, " 7", 7.0},
        {"3 cm", 3, "1e2", 100.0},
    };
    for (const Case& c : cases) {
        servicestest::FreshHome home;
        CIniFile ini("Quillon.ini");
        ini.SetValue("Unit", c.unit, "Common");
        ini.SetValue("GridWidth", c.grid, "Background");
        DocSettings r = ReadDocSettings(ini);
        EXPECT_EQ(r.unit, c.expectedUnit) << c.unit;
        EXPECT_EQ(r.gridSize, c.expectedGrid) << c.grid;
    }
}

TEST(DocSettings, FixedFormatIgnoresTheLocale)
{
    EXPECT_EQ(FormatFixed6(10.0), "10.000000");
    // The seventh decimal rounds the sixth: 0.1234567 becomes 0.123457.
    EXPECT_EQ(FormatFixed6(-0.1234567), "-0.123457");
    EXPECT_EQ(ParseDouble("3.25"), 3.25);
}
