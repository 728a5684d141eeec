/*
 * Pins down the observable behaviour of gomb::String and of the two UTF-8/wide conversion
 * functions: resulting text, byte counts, edge cases and numeric results. Most checks read the
 * text through S() and compare it with a literal, while bufsize() is checked separately because
 * the same text can sit in buffers of different sizes. Larger groups of cases are tables walked by
 * a loop that names the failing row. The number table holds functions rather than results, so one
 * table serves both the ordinary run and a run under a comma-decimal locale. That locale is
 * process-wide state, held by an object whose destructor resets it when the test ends.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/containers.h"
#include "tests/support/test_support.h"

using gomb::String;

namespace {

// Copies up to the first terminator, so spare buffer space never affects a comparison. getbuf()
// must not be null here, because std::string cannot be built from a null pointer.
std::string S(const String& s) { return std::string(s.getbuf()); }

// Switches the process's numeric locale to one that writes "1,5", built on the fly
// with localedef so that the test needs no installed locales; restores "C".
class CommaLocale {
public:
    CommaLocale()
    {
        testsupport::WriteFile(dir.file("comma.src"),
            "LC_NUMERIC\ndecimal_point \"<U002C>\"\nthousands_sep \"<U002E>\"\n"
            "grouping 3;3\nEND LC_NUMERIC\n");
        // The slash in the output path makes localedef write a directory there instead of adding
        // to the system's locale archive. The quotes keep spaces in the path from splitting the
        // arguments.
        std::string cmd = "localedef -c -i '" + dir.file("comma.src") + "' '" + dir.file("comma") +
                          "' >/dev/null 2>&1";
        // -1 means that no child process could be run. A localedef that runs and fails passes this
        // check and is caught by setlocale below.
        if (std::system(cmd.c_str()) == -1)
            return;
        const char* old = std::getenv("LOCPATH");
        hadLocpath = old != nullptr;
        // Copied before setenv, which may invalidate the string that getenv returned.
        if (old)
            oldLocpath = old;
        // The C library looks in LOCPATH for a directory named after the locale, so this has to
        // come before the setlocale call.
        setenv("LOCPATH", dir.path().c_str(), 1);
        // Loading is not enough: the decimal point must really be a comma, or the test relying on
        // it would prove nothing.
        active = std::setlocale(LC_NUMERIC, "comma") != nullptr &&
                 std::strcmp(std::localeconv()->decimal_point, ",") == 0;
    }
    ~CommaLocale()
    {
        // The temporary directory is a member and is destroyed after this body, so the locale's
        // files still exist while it is being switched off.
        std::setlocale(LC_NUMERIC, "C");
        if (hadLocpath)
            setenv("LOCPATH", oldLocpath.c_str(), 1);
        else
            unsetenv("LOCPATH");
    }
    bool active = false;

private:
    testsupport::TempDir dir;
    bool hadLocpath = false;
    std::string oldLocpath;
};

// bufsize() counts the terminator and len() does not, so even an empty text occupies one byte and
// getbuf() has something to point to.
TEST(String, DefaultIsTheEmptyTextInOneByte)
{
    String s;
    EXPECT_EQ(S(s), "");
    EXPECT_EQ(s.len(), 0);
    EXPECT_EQ(s.bufsize(), 1);
    ASSERT_NE(s.getbuf(), nullptr);
}

TEST(String, Construction)
{
    EXPECT_EQ(S(String('x')), "x");
    EXPECT_EQ(String('x').bufsize(), 2);
    EXPECT_EQ(S(String("abc")), "abc");
    EXPECT_EQ(String("abc").bufsize(), 4);
    // The cast gives the null a const char* type for overload resolution; the result is the empty
    // text.
    EXPECT_EQ(S(String(static_cast<const char*>(nullptr))), "");
    EXPECT_EQ(S(String(std::string("中文"))), "中文");
    String a("copy me");
    String b(a);
    EXPECT_EQ(S(b), "copy me");
    // A copy owns its own buffer, otherwise writing through one getbuf() would change both
    // strings.
    EXPECT_NE(a.getbuf(), b.getbuf());
}

TEST(String, TextAloneIsNeverAFormat)
{
    // Names with percent signs must survive as they are.
    EXPECT_EQ(S(String("100%")), "100%");
    // Read as a format, this would fetch arguments that were never passed, and %n would write
    // through one of them.
    EXPECT_EQ(S(String("%s%s%s%n")), "%s%s%s%n");
    const char* name = "part %d of %s";
    EXPECT_EQ(S(String(name)), "part %d of %s");
    String s;
    s = "%x%x";
    EXPECT_EQ(S(s), "%x%x");
    s += "%p";
    EXPECT_EQ(S(s), "%x%x%p");
}

TEST(String, PrintfStyleConstruction)
{
    EXPECT_EQ(S(String("%d-%s", 7, "x")), "7-x");
    EXPECT_EQ(S(String("%.2f", 1.5)), "1.50");
    // String and std::string objects can stand for %s, so the constructor must hand their
    // character pointers to the formatter, not the objects themselves.
    EXPECT_EQ(S(String("%s|%s", String("a"), std::string("b"))), "a|b");
    // With an argument present the text is a format and %% shrinks to one percent sign, unlike the
    // lone "100%" above.
    EXPECT_EQ(S(String("%d%%", 50)), "50%");
}

TEST(String, LongFormattedResultsStayWhole)
{
    const std::string longText(3000, 'q');
    String a("<%s>", longText.c_str());
    EXPECT_EQ(S(a), "<" + longText + ">");
    // 3000 letters plus the two angle brackets.
    EXPECT_EQ(a.len(), 3002);

    String b;
    b.format("%s%d", longText.c_str(), 42);
    EXPECT_EQ(S(b), longText + "42");

    String c("head ");
    c.add_format("%s", longText.c_str());
    c.add_format("%s", longText.c_str());
    EXPECT_EQ(S(c), "head " + longText + longText);

    // %f of a large double is longer than any small buffer.
    String d(1e300);
    // 1e300 has 301 digits before the point; the point and six decimals add 7, making 308.
    EXPECT_EQ(d.len(), 301 + 7);
    // Only the start and the tail are compared, since the double nearest to 1e300 does not print
    // as a 1 followed by zeros alone.
    EXPECT_EQ(S(d).substr(0, 2), "10");
    EXPECT_EQ(S(d).substr(S(d).size() - 7), ".000000");
}

TEST(String, FormatMayReadItsOwnText)
{
    String s("ab");
    // Both arguments point into the buffer being replaced, so the result must be complete before
    // the old text is overwritten or freed.
    s.format("%s%s", s.getbuf(), s.getbuf());
    EXPECT_EQ(S(s), "abab");
    // The same holds when appending: the argument is still read from the old "abab" while the
    // longer text is built.
    s.add_format("[%s]", s.getbuf());
    EXPECT_EQ(S(s), "abab[abab]");
}

struct NumberCase {
    const char* what;
    // A captureless lambda stored as a function pointer. The String is built when make() is
    // called, so it is formatted under the locale in force at that moment.
    std::string (*make)();
    const char* text;
};

// Plain ints print as with %d, floats and doubles with six decimals as with %f; the rows with
// their own format follow that instead. The fractions are all exact in binary, so float and double
// give the same digits.
const NumberCase kNumbers[] = {
    {"int ctor", [] { return S(String(-42)); }, "-42"},
    {"float ctor", [] { return S(String(1.5f)); }, "1.500000"},
    {"double ctor", [] { return S(String(-2.25)); }, "-2.250000"},
    {"assign int", [] { String s("x"); s = 7; return S(s); }, "7"},
    {"assign float", [] { String s("x"); s = 0.5f; return S(s); }, "0.500000"},
    {"assign double", [] { String s("x"); s = 3.0; return S(s); }, "3.000000"},
    {"append int", [] { String s("n="); s += 12; return S(s); }, "n=12"},
    {"append float", [] { String s("f="); s += 0.25f; return S(s); }, "f=0.250000"},
    {"append double", [] { String s("d="); s += 1.125; return S(s); }, "d=1.125000"},
    {"plus int", [] { return S(String("i") + 3); }, "i3"},
    {"plus float", [] { return S(String("f") + 1.5f); }, "f1.500000"},
    {"plus double", [] { return S(String("d") + 2.5); }, "d2.500000"},
    {"format", [] { String s; s.format("%.1f", 2.5); return S(s); }, "2.5"},
    {"add_format", [] { String s("v"); s.add_format("%g", 0.5); return S(s); }, "v0.5"},
    {"printf ctor", [] { return S(String("%f", 1.0)); }, "1.000000"},
};

TEST(String, NumbersUseTheFormatsGiven)
{
    for (const NumberCase& c : kNumbers)
        EXPECT_EQ(c.make(), c.text) << c.what;
}

TEST(String, NumbersIgnoreTheNumericLocale)
{
    // Lives to the end of the test, so the skip and a failed assertion, which both return early,
    // still run the destructor.
    CommaLocale comma;
    if (!comma.active)
        GTEST_SKIP() << "localedef cannot build a test locale here";
    char probe[32];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    ASSERT_STREQ(probe, "1,5"); // the locale is really in effect
    for (const NumberCase& c : kNumbers)
        EXPECT_EQ(c.make(), c.text) << c.what;
    // Reading must ignore the locale too: the C library's atof would stop at the dot here and
    // return 1.
    EXPECT_DOUBLE_EQ(String("1.5").atof(), 1.5);
}

TEST(String, AssignmentSizes)
{
    String big;
    // reserve leaves an empty text in 50 bytes, so the strcpy below has ample room for its 3.
    big.reserve(50);
    std::strcpy(big.getbuf(), "hi");
    String s("something longer");
    s = big;
    EXPECT_EQ(S(s), "hi");
    // Assigning a String takes over the source's buffer size, 50, not the 3 bytes that "hi" needs.
    // Assigning plain text, as below, gives exactly length plus one.
    EXPECT_EQ(s.bufsize(), 50);

    s = "abc";
    EXPECT_EQ(s.bufsize(), 4);
    s = std::string("abcd");
    EXPECT_EQ(S(s), "abcd");
    EXPECT_EQ(s.bufsize(), 5);

    String self("same");
    String& alias = self;
    // Releasing the old buffer before copying would destroy the source here, and likewise in the
    // assignment from its own tail below.
    self = alias;
    EXPECT_EQ(S(self), "same");
    self = self.getbuf() + 1; // a tail of its own text
    EXPECT_EQ(S(self), "ame");
}

TEST(String, AppendingGrowsTheBufferAsStated)
{
    String s("ab"); // 3 bytes
    s += "cd";
    EXPECT_EQ(S(s), "abcd");
    // Appending text adds its length plus one to the old size, although the old size already
    // counted a terminator: 6 bytes for a text that needs 5. Appending a single char adds just
    // one, giving 7.
    EXPECT_EQ(s.bufsize(), 3 + 2 + 1);
    s += 'e';
    EXPECT_EQ(S(s), "abcde");
    EXPECT_EQ(s.bufsize(), 7);
    s += std::string("fg");
    EXPECT_EQ(S(s), "abcdefg");
    // Source and destination are the same buffer, so the length to copy must be fixed before the
    // text starts to grow.
    s += s; // its own text
    EXPECT_EQ(S(s), "abcdefgabcdefg");
    s += static_cast<const char*>(nullptr);
    EXPECT_EQ(S(s), "abcdefgabcdefg");
}

TEST(String, Concatenation)
{
    String a("ab"), b("cd");
    EXPECT_EQ(S(a + b), "abcd");
    EXPECT_EQ(S(a + "x"), "abx");
    EXPECT_EQ(S("x" + a), "xab");
    EXPECT_EQ(S(a + 'z'), "abz");
    // operator+ allocates exactly, 4 characters and a terminator, where += would have left 6.
    EXPECT_EQ((a + b).bufsize(), 5);
    EXPECT_EQ(S(a), "ab");
}

TEST(String, Equality)
{
    String a("abc");
    EXPECT_EQ(a == String("abc"), 1);
    EXPECT_EQ(a == "abc", 1);
    EXPECT_EQ(a == "abd", 0);
    EXPECT_EQ(a != "abd", 1);
    EXPECT_EQ(a != String("abc"), 0);
    EXPECT_EQ("abc" == a, 1); // texts, not pointers
    EXPECT_EQ("abd" != a, 1);
    EXPECT_TRUE(a.equals(String("abc")));
    // Equality looks at the whole length, unlike < and >, for which "ab" and "abc" tie.
    EXPECT_FALSE(a.equals(String("ab")));
    EXPECT_EQ(String("中文") == "中文", 1);
}

struct OrderCase {
    const char* a;
    const char* b;
    bool less;
    bool greater;
};

// Neither less nor greater does not mean equal: "ab" ties with both "abc" and "abd", yet "abc"
// sorts before "abd". An empty string ties with everything, as no bytes are compared. As a signed
// char 0xC3 is -61, below 'a' at 97.
TEST(String, OrderingComparesOnlyTheCommonLength)
{
    const OrderCase cases[] = {
        {"abc", "ab", false, false},
        {"ab", "abc", false, false},
        {"abd", "abc", false, true},
        {"abc", "abd", true, false},
        {"abc", "abc", false, false},
        {"", "a", false, false},
        {"b", "abc", false, true},
        // bytes compare as signed chars: a UTF-8 lead byte sorts before ASCII
        {"\xC3\xA9", "a", true, false},
        {"a", "\xE4\xB8\xAD", false, true},
    };
    for (const OrderCase& c : cases) {
        EXPECT_EQ(String(c.a) < String(c.b), c.less) << c.a << " < " << c.b;
        EXPECT_EQ(String(c.a) > String(c.b), c.greater) << c.a << " > " << c.b;
    }
}

TEST(String, ByteAccessAndBuffer)
{
    String s("abc");
    EXPECT_EQ(s.at(1), 'b');
    s.set(1, 'X');
    EXPECT_EQ(S(s), "aXc");
    // at() returns a reference, so it writes into the text as well as reading it.
    s.at(0) = 'Z';
    EXPECT_EQ(S(s), "ZXc");
    EXPECT_EQ(std::strlen(static_cast<const char*>(s)), 3u);
    // reserve throws the old text away, and its argument is the total byte count including the
    // terminator. A request for 0 still leaves one byte.
    s.reserve(16);
    EXPECT_EQ(S(s), "");
    EXPECT_EQ(s.bufsize(), 16);
    s.reserve(0);
    EXPECT_EQ(s.bufsize(), 1);
    s = "full";
    s.clear();
    EXPECT_EQ(S(s), "");
    EXPECT_EQ(s.bufsize(), 1);
}

TEST(String, Find)
{
    // The search begins at the given index, so the 'b' at 1 is passed over. A start at or beyond
    // the end gives -1.
    EXPECT_EQ(String("abcb").find('b', 2), 3);
    EXPECT_EQ(String("ab").find('b', 2), -1);
    EXPECT_EQ(String("abcb").find('b'), 1);
    // The terminator is not part of the searchable text.
    EXPECT_EQ(String("abc").find('\0'), -1);
    EXPECT_EQ(String("abc").find('a', 99), -1);
    EXPECT_EQ(String("abcabc").find("bc", 0), 1);
    EXPECT_EQ(String("abcabc").find("bc", 2), 4);
    EXPECT_EQ(String("abcabc").find("x", 0), -1);
    EXPECT_EQ(String("abc").find("c", 99), -1);
    // Positions are bytes, not characters: two characters of three UTF-8 bytes each put the dot at
    // 6.
    EXPECT_EQ(String("名字.toy").find(".toy", 0), 6);
}

struct ReplaceCharCase {
    const char* text;
    char from, to;
    // With all at 0 only the first match at or after start is replaced.
    int all, start;
    const char* result;
};

TEST(String, ReplaceBytes)
{
    const ReplaceCharCase cases[] = {
        {"a.b.c", '.', '_', 1, 0, "a_b_c"},
        {"a.b.c", '.', '_', 0, 0, "a_b.c"},
        {"a.b.c", '.', '_', 1, 2, "a.b_c"}, // bytes before start are kept
        {"a.b.c", '.', '\0', 1, 0, "a"},    // a terminator ends the scan
        {"abc", 'x', 'y', 1, 0, "abc"},
        {"\\dir\\f", '\\', '/', 1, 0, "/dir/f"},
    };
    for (const ReplaceCharCase& c : cases)
        EXPECT_EQ(S(String(c.text).replace(c.from, c.to, c.all, c.start)), c.result) << c.text;
    String src("keep");
    // replace returns a new String and leaves the one it is called on alone.
    src.replace('e', 'o', 1, 0);
    EXPECT_EQ(S(src), "keep");
}

struct ReplaceTextCase {
    const char* text;
    const char* s;
    const char* r;
    int all, start;
    const char* result;
};

// Unlike the byte version, the result begins at start: from 2, "aXXbXXc" is read as "XbXXc" and
// gives "Xb-c", and a start past the end gives "". The scan resumes after each inserted text, so
// "a" to "aa" doubles the string instead of matching its own output forever.
TEST(String, ReplaceTexts)
{
    const ReplaceTextCase cases[] = {
        {"aXXbXXc", "XX", "-", 1, 0, "a-b-c"},
        {"aXXbXXc", "XX", "-", 0, 0, "a-bXXc"},
        {"aXXbXXc", "XX", "-", 1, 1, "-b-c"}, // bytes before start are dropped
        {"aXXbXXc", "XX", "-", 1, 3, "b-c"},
        {"aXXbXXc", "XX", "-", 1, 2, "Xb-c"},
        {"aa", "a", "aa", 1, 0, "aaaa"},
        {"abc", "", "-", 1, 0, "abc"}, // an empty pattern replaces nothing
        {"abc", "abc", "", 1, 0, ""},
        {"abc", "x", "y", 1, 9, ""},
        {"旧名旧", "旧", "新", 1, 0, "新名新"},
    };
    for (const ReplaceTextCase& c : cases)
        EXPECT_EQ(S(String(c.text).replace(c.s, c.r, c.all, c.start)), c.result)
            << c.text << " " << c.s << " " << c.start;
}

// The bytes of a multi-byte UTF-8 character are all above 0x7F, so changing only ASCII letters
// cannot damage one.
TEST(String, CaseMappingTouchesOnlyAsciiLetters)
{
    EXPECT_EQ(S(String("aBc1-中").upper()), "ABC1-中");
    EXPECT_EQ(S(String("AbC1-中").lower()), "abc1-中");
}

TEST(String, NumbersFromText)
{
    EXPECT_EQ(String("12abc").atoi(), 12);
    EXPECT_EQ(String("-7").atoi(), -7);
    EXPECT_EQ(String("x").atoi(), 0);
    // Values too large for an int are clamped to its maximum instead of wrapping.
    EXPECT_EQ(String("99999999999999").atoi(), 2147483647);
    EXPECT_DOUBLE_EQ(String("1.5e2").atof(), 150.0);
    EXPECT_DOUBLE_EQ(String(" -0.25").atof(), -0.25);
}

TEST(String, IntAndFloatShapes)
{
    // These checks look only at which characters occur, not at their order or number, so "", "+-1"
    // and "1.2.3" pass. Conversely "1e5" fails isfloat although atof understands exponents, so the
    // answer does not predict what a conversion will do.
    const struct {
        const char* text;
        int isint, isfloat;
    } cases[] = {
        {"", 1, 1},   {"123", 1, 1},  {"-1", 1, 1},   {"+-1", 1, 1}, {"1e5", 0, 0},
        {"-1.5", 0, 1}, {"1.2.3", 0, 1}, {" 1", 0, 0}, {"1,5", 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(String(c.text).isint(), c.isint) << c.text;
        EXPECT_EQ(String(c.text).isfloat(), c.isfloat) << c.text;
    }
}

// mid takes a start and a count and clips that window to the text: mid(-1,2) covers positions -1
// and 0, leaving "a". sub removes the window instead of returning it. In the last row start plus
// count exceeds the int range, so the count has to be limited without forming that sum.
TEST(String, Pieces)
{
    const String abc("abc");
    const struct {
        const char* what;
        String got;
        const char* want;
    } cases[] = {
        {"mid(1,10)", abc.mid(1, 10), "bc"},
        {"mid(0,2)", abc.mid(0, 2), "ab"},
        {"mid(-1,2)", abc.mid(-1, 2), "a"},
        {"mid(3,1)", abc.mid(3, 1), ""},
        {"mid(1,0)", abc.mid(1, 0), ""},
        {"mid of empty", String().mid(0, 5), ""},
        {"left(2)", abc.left(2), "ab"},
        {"left(9)", abc.left(9), "abc"},
        {"right(2)", abc.right(2), "bc"},
        {"right(9)", abc.right(9), "abc"},
        {"right(0)", abc.right(0), ""},
        {"sub(1,1)", String("abcd").sub(1, 1), "acd"},
        {"sub(0,2)", String("abcd").sub(0, 2), "cd"},
        {"sub(2,9)", String("abcd").sub(2, 9), "ab"},
        {"mid huge", abc.mid(1, 2147483647), "bc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(S(c.got), c.want) << c.what;
}

TEST(String, DeletingBytes)
{
    // The first argument is a set of characters, each deleted wherever it occurs, not a sequence
    // to match.
    EXPECT_EQ(S(String("a b c").delchar(" ", 0)), "abc");
    EXPECT_EQ(S(String("a b c").delchar(" ", 2)), "bc"); // bytes before start go too
    EXPECT_EQ(S(String("a-b_c").delchar("-_", 0)), "abc");
    EXPECT_EQ(S(String(" \t ab c ").delleftwhite(" \t")), "ab c ");
    EXPECT_EQ(S(String("   ").delleftwhite(" ")), "");
    String keep(" x");
    keep.delleftwhite(" ");
    // The stripped text is the return value; the source keeps its blanks.
    EXPECT_EQ(S(keep), " x");
}

// getword changes the string: it skips leading separators, returns the word, and also drops the
// whole run of separators behind it. That is why "b;;c" leaves "c" with no empty word between, and
// why an empty result means no words are left.
TEST(String, GetWordTakesWordsFromTheFront)
{
    String s("a;b;;c");
    EXPECT_EQ(S(s.getword(";")), "a");
    EXPECT_EQ(S(s), "b;;c");
    EXPECT_EQ(S(s.getword(";")), "b");
    EXPECT_EQ(S(s), "c");
    EXPECT_EQ(S(s.getword(";")), "c");
    EXPECT_EQ(S(s), "");
    EXPECT_EQ(S(s.getword(";")), "");

    String t("  one two\t three  ");
    EXPECT_EQ(S(t.getword(" \t")), "one");
    EXPECT_EQ(S(t), "two\t three  ");
    EXPECT_EQ(S(t.getword(" \t")), "two");
    EXPECT_EQ(S(t.getword(" \t")), "three");
    EXPECT_EQ(S(t), "");

    String only(";;;");
    EXPECT_EQ(S(only.getword(";")), "");
    EXPECT_EQ(S(only), "");
}

// ---- wide and narrow text ----

TEST(TextConversion, WideToUtf8)
{
    // Takes one, two, three and four UTF-8 bytes in turn, covering each encoded length.
    const wchar_t wide[] = L"A\u00e9\u4e2d\U0001F600";
    const std::string utf8 = "A\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80";
    // A count of unsigned(-1) means up to the terminator.
    EXPECT_EQ(gomb::toANSIstring(wide, unsigned(-1), 1), utf8);
    // The count is in wide characters, not bytes: 3 of them produce 6 bytes here.
    EXPECT_EQ(gomb::toANSIstring(wide, 3, 1), "A\xC3\xA9\xE4\xB8\xAD");
    EXPECT_EQ(gomb::toANSIstring(wide, 0, 1), "");
    EXPECT_EQ(gomb::toANSIstring(L"", unsigned(-1), 1), "");
    // Only mode 1 converts in this direction; the other values tried give an empty result, as does
    // a null pointer.
    for (int mode : {0, 2, -1})
        EXPECT_EQ(gomb::toANSIstring(wide, unsigned(-1), mode), "") << mode;
    EXPECT_EQ(gomb::toANSIstring(nullptr, unsigned(-1), 1), "");
    // Not a Unicode scalar value: surrogate halves and values past U+10FFFF.
    const wchar_t bad[] = {L'a', wchar_t(0xD800), wchar_t(0x110000), 0};
    // Each bad value becomes one U+FFFD, which is EF BF BD in UTF-8, and the conversion carries
    // on.
    EXPECT_EQ(gomb::toANSIstring(bad, unsigned(-1), 1), "a\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(TextConversion, Utf8ToWide)
{
    const std::string utf8 = "A\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80";
    EXPECT_EQ(gomb::toUnicodeString(utf8.c_str(), unsigned(-1), 0), L"A\u00e9\u4e2d\U0001F600");
    // In this direction the count is in bytes: one for "A" and two for the next character.
    EXPECT_EQ(gomb::toUnicodeString(utf8.c_str(), 3, 0), L"A\u00e9");
    EXPECT_EQ(gomb::toUnicodeString("", unsigned(-1), 0), L"");
    // The accepted mode here is 0, so the two functions do not share a mode value.
    for (int mode : {1, 2, -1})
        EXPECT_EQ(gomb::toUnicodeString(utf8.c_str(), unsigned(-1), mode), L"") << mode;
    EXPECT_EQ(gomb::toUnicodeString(nullptr, unsigned(-1), 0), L"");
}

// A broken sequence yields one U+FFFD per byte, not one per sequence. C0 AF would otherwise decode
// to a slash, ED A0 80 to U+D800 and F4 90 80 80 to 0x110000, so range checks are needed on top of
// checking the byte pattern.
TEST(TextConversion, BrokenUtf8BecomesReplacementCharacters)
{
    const struct {
        const char* what;
        std::string bytes;
        std::wstring wide;
    } cases[] = {
        {"stray byte", "a\xFFz", L"a\uFFFDz"},
        {"lone continuation", "\x80", L"\uFFFD"},
        {"overlong slash", "\xC0\xAF", L"\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},
        {"cut by the length", "\xE4\xB8", L"\uFFFD\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gomb::toUnicodeString(c.bytes.data(), unsigned(c.bytes.size()), 0), c.wide)
            << c.what;
}

TEST(TextConversion, RoundTripIgnoresTheLocale)
{
    const std::string text = "玩具 toy ü";
    std::wstring wide = gomb::toUnicodeString(text.c_str(), unsigned(-1), 0);
    // One wide character per code point: two ideographs, a space, three letters, a space and one
    // accented letter.
    EXPECT_EQ(wide.size(), 8u);
    EXPECT_EQ(gomb::toANSIstring(wide.c_str(), unsigned(-1), 1), text);
}

} // namespace
