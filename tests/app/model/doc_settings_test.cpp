// Units and the document's settings values in the INI file.
#include <gtest/gtest.h>

#include <cmath>

#include "app/model/doc_settings.h"
#include "app/model/doc_units.h"
#include "services/ini_file.h"
#include "tests/services/services_test_util.h"

// Units outside the table, here 5 and -1, get an empty name and the centimetre's 0.01.
TEST(DocUnits, TableAndRatios)
{
    struct Row {
        int unit;
        const char* name;
        double metres;
    } rows[] = {{0, "cm", 0.01}, {1, "mm", 0.001}, {2, "inch", 0.0254}, {5, "", 0.01}, {-1, "", 0.01}};
    for (const Row& r : rows) {
        EXPECT_EQ(docunits::UnitName(r.unit), r.name) << r.unit;
        EXPECT_DOUBLE_EQ(docunits::RatioBetweenAUnitToMeter(r.unit), r.metres) << r.unit;
    }
    // The ratio is the second unit's metres over the first's: 0.0254 / 0.01 = 2.54 centimetres to
    // the inch. The reverse is compared with a tolerance because its expected value is cut to nine
    // decimals.
    EXPECT_DOUBLE_EQ(docunits::RatioBetweenUnits(0, 2), 2.54);
    EXPECT_NEAR(docunits::RatioBetweenUnits(2, 0), 0.393700787, 1e-9);
    EXPECT_DOUBLE_EQ(docunits::RatioBetweenUnits(1, 0), 10.0);
    EXPECT_DOUBLE_EQ(docunits::RatioBetweenUnits(0, 0), 1.0);
}

TEST(DocSettings, ValuesAsTextAndBack)
{
    // Declared before the INI objects, so it is destroyed after them.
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
    // The grid size is stored with six decimals; 12.5 survives that exactly, which lets the
    // read-back below compare with plain equality.
    EXPECT_EQ(ini.GetValue("GridWidth", "Background"), "12.500000");
    EXPECT_EQ(ini.GetValue("ExportfilePath", "FilePath"), "/e.obj");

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

// Each row pairs a unit text with an unrelated grid text. A refused unit reads as 0 and a refused
// grid size as 10. Exponents count, so "1e2" gives 100, while 1e308 is finite but refused: times
// 25.4 it would overflow to infinity. NaN needs its own row because every ordered comparison with
// it is false.
TEST(DocSettings, ValuesOutsideTheirRangeReadAsDefaultsAndMendTheFile)
{
    struct Case {
        const char* unit;
        int expectedUnit;
        const char* grid;
        double expectedGrid;
    } cases[] = {
        {"2", 2, "2.5", 2.5},            // in range: kept as written
        {"3 cm", 0, " 7", 7.0},          // a number ends at the first non-digit
        {"-1", 0, "0", 10.0},
        {"5", 0, "-3", 10.0},
        {"", 0, "", 10.0},
        {"abc", 0, "x1", 10.0},
        {"4294967295", 0, "1e2", 100.0},
        {"99999999999", 0, "1e308", 10.0},
        {"1", 1, "inf", 10.0},
        {"0", 0, "nan", 10.0},
        {"0", 0, "1000000.5", 10.0},
    };
    for (const Case& c : cases) {
        // A new home for each row keeps one row's mended values out of the next.
        servicestest::FreshHome home;
        {
            // The inner scope destroys the writing object before another one opens the same file.
            CIniFile ini("Quillon.ini");
            ini.SetValue("Unit", c.unit, "Common");
            ini.SetValue("GridWidth", c.grid, "Background");
            ini.SetValue("Openfilepath", "/home/u/a.toy", "FilePath");
        }
        CIniFile ini("Quillon.ini");
        DocSettings r = ReadDocSettings(ini);
        EXPECT_EQ(r.unit, c.expectedUnit) << c.unit;
        EXPECT_EQ(r.gridSize, c.expectedGrid) << c.grid;
        EXPECT_TRUE(std::isfinite(r.gridSize * 25.4)) << c.grid;
        // What was read is what the file now says; the other lines are the user's.
        CIniFile again("Quillon.ini");
        DocSettings back = ReadDocSettings(again);
        EXPECT_EQ(back.unit, r.unit) << c.unit;
        EXPECT_EQ(back.gridSize, r.gridSize) << c.grid;
        EXPECT_EQ(back.openPath, "/home/u/a.toy");
    }
}

// Eight digits exceed ffffff, so the fallback is returned and also replaces the text in the file.
// The grid colour's fallback differs from its stored value, which shows that a value in range
// comes from the file and stays there unchanged.
TEST(DocSettings, ColoursAboveWhiteReadAsTheFallback)
{
    servicestest::FreshHome home;
    CIniFile ini("Quillon.ini");
    ini.SetValue("Color", "ffffffff", "Background");
    ini.SetValue("GridColor", "c0c0c0", "Background");
    EXPECT_EQ(ReadColourSetting(ini, "Color", "Background", "ffffff"), 0xFFFFFFu);
    EXPECT_EQ(ini.GetValue("Color", "Background"), "ffffff");
    EXPECT_EQ(ReadColourSetting(ini, "GridColor", "Background", "000000"), 0xC0C0C0u);
    EXPECT_EQ(ini.GetValue("GridColor", "Background"), "c0c0c0");
}

TEST(DocSettings, FixedFormatIgnoresTheLocale)
{
    EXPECT_EQ(FormatFixed6(10.0), "10.000000");
    // The seventh decimal rounds the sixth up, from 6 to 7.
    EXPECT_EQ(FormatFixed6(-0.1234567), "-0.123457");
    EXPECT_EQ(ParseDouble("3.25"), 3.25);
}

// Digits of either case are read up to the first character that is not one: "12zz" gives 0x12, and
// "-1" gives 0 because it stops at the sign. Fifteen digits do not fit 32 bits and give the
// largest value, not the low bits 0x89ABCDEF.
TEST(DocSettings, HexSettingsText)
{
    EXPECT_EQ(ParseHexSetting("ffffff"), 0xFFFFFFu);
    EXPECT_EQ(ParseHexSetting("0000FF"), 0xFFu);
    EXPECT_EQ(ParseHexSetting("1"), 1u);
    EXPECT_EQ(ParseHexSetting("12zz"), 0x12u);
    EXPECT_EQ(ParseHexSetting("zz"), 0u);
    EXPECT_EQ(ParseHexSetting(""), 0u);
    EXPECT_EQ(ParseHexSetting("-1"), 0u);
    EXPECT_EQ(ParseHexSetting("123456789ABCDEF"), 0xFFFFFFFFu);
}
