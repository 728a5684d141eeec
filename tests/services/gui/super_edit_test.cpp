/*
 * Checks the number edit's filter: which keys it takes, given the text, the caret and the number
 * of decimals allowed. Most key cases go through the fixture's Type, which sets up the text, sends
 * one key press and returns what the edit then holds; others use QTest's key and mouse events. The
 * remaining tests cover the precision setting, its error message and what assignment copies.
 */
#include "services/super_edit.h"

#include "tests/services/recording_prompter.h"
#include "tests/support/test_support.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct EditFixture : testing::Test {
    CSuperEdit edit;
    void SetUp() override
    {
        edit.show();
        edit.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&edit, testsupport::kEventWaitMs));
    }
    // Sets text and caret (or selection from..to) and types one key.
    QString Type(const QString& text, int caret, int key, const QString& typed,
                 int selEnd = -1, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        edit.setText(text);
        // setSelection wants a length, so 3 to 4 selects one character; a selEnd of -1 means that
        // only the caret is placed.
        if (selEnd >= 0)
            edit.setSelection(caret, selEnd - caret);
        else
            edit.setCursorPosition(caret);
        // Key and typed text are given separately, so a test can pass the control character that a
        // Ctrl key produces. sendEvent returns after the edit has handled the press, so the text
        // can be read at once.
        QKeyEvent press(QEvent::KeyPress, key, mods, typed);
        QApplication::sendEvent(&edit, &press);
        return edit.text();
    }
};

TEST_F(EditFixture, KeyTable)
{
    struct Case {
        const char* text;
        int caret;
        int selEnd;
        int key;
        const char* typed;
        const char* result;
    };
    // These cases rely on the edit's initial precision of two decimals, as nothing here sets it.
    const Case cases[] = {
        // Two decimals already typed, caret at the end: digit dropped, backspace taken.
        {"1.25", 4, -1, Qt::Key_7, "7", "1.25"},
        {"1.25", 4, -1, Qt::Key_Backspace, "\b", "1.2"},
        // Caret before the point: digits are taken.
        {"1.25", 1, -1, Qt::Key_7, "7", "17.25"},
        {"1.25", 0, -1, Qt::Key_3, "3", "31.25"},
        // One decimal: another fits.
        {"1.2", 3, -1, Qt::Key_5, "5", "1.25"},
        // A selection after the point replaces it.
        {"1.25", 3, 4, Qt::Key_9, "9", "1.29"},
        // A second point is dropped; a first one is taken.
        {"1.2", 1, -1, Qt::Key_Period, ".", "1.2"},
        {"12", 2, -1, Qt::Key_Period, ".", "12."},
        {"", 0, -1, Qt::Key_Period, ".", "."},
        // Signs only at the start (or with the selection starting there).
        {"", 0, -1, Qt::Key_Minus, "-", "-"},
        {"5", 0, -1, Qt::Key_Plus, "+", "+5"},
        {"5", 1, -1, Qt::Key_Minus, "-", "5"},
        {"56", 0, 2, Qt::Key_Minus, "-", "-"},
        // Letters, blanks and control characters are dropped.
        {"5", 1, -1, Qt::Key_A, "a", "5"},
        {"", 0, -1, Qt::Key_Space, " ", ""},
        {"5", 1, -1, Qt::Key_E, "e", "5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Type(c.text, c.caret, c.key, c.typed, c.selEnd), c.result)
            << c.text << " caret " << c.caret << " key " << c.typed;
}

TEST_F(EditFixture, PrecisionZeroTakesNoDecimals)
{
    edit.SetPrecision(0);
    // With precision 0 even the first digit after the point is dropped. With 3, "3.14" still takes
    // one digit and "3.141" takes none.
    EXPECT_EQ(Type("3.", 2, Qt::Key_1, "1"), "3.");
    edit.SetPrecision(3);
    EXPECT_EQ(Type("3.14", 4, Qt::Key_1, "1"), "3.141");
    EXPECT_EQ(Type("3.141", 5, Qt::Key_1, "1"), "3.141");
}

TEST_F(EditFixture, ClipboardKeysAreDropped)
{
    QApplication::clipboard()->setText("999");
    // Characters 22 and 24 are what Ctrl+V and Ctrl+X produce. The clipboard's "999" must not be
    // inserted, nor the selected "56" cut.
    EXPECT_EQ(Type("5", 1, Qt::Key_V, QString(QChar(22)), -1, Qt::ControlModifier), "5");
    EXPECT_EQ(Type("56", 0, Qt::Key_X, QString(QChar(24)), 2, Qt::ControlModifier), "56");
}

TEST_F(EditFixture, KeysWithoutCharactersWorkAsUsual)
{
    // Delete comes with empty text, so the character filter must let it through: at caret 0 it
    // removes the "1".
    EXPECT_EQ(Type("1.25", 0, Qt::Key_Delete, QString()), ".25");
    edit.setText("1.25");
    edit.setCursorPosition(4);
    QTest::keyClick(&edit, Qt::Key_Left);
    EXPECT_EQ(edit.cursorPosition(), 3);
    QTest::keyClick(&edit, Qt::Key_Home);
    QTest::keyClick(&edit, Qt::Key_Minus);
    EXPECT_EQ(edit.text(), "-1.25");
}

TEST_F(EditFixture, RealKeyClicksTypeANumber)
{
    edit.clear();
    // The edit takes "-12.34", then drops the 5 as a third decimal and the x as a letter.
    QTest::keyClicks(&edit, "-12.345x");
    EXPECT_EQ(edit.text(), "-12.34");
}

TEST_F(EditFixture, DoubleClickSelectsEverything)
{
    edit.setText("12.50");
    edit.setCursorPosition(1);
    QTest::mouseDClick(&edit, Qt::LeftButton, Qt::NoModifier, QPoint(5, edit.height() / 2));
    EXPECT_EQ(edit.selectedText(), "12.50");
}

TEST_F(EditFixture, RightButtonOffersNoMenu)
{
    EXPECT_EQ(edit.contextMenuPolicy(), Qt::NoContextMenu);
    edit.setText("12");
    // On X11 a middle click pastes the selection into a line edit, which would bring in text past
    // the key filter.
    QTest::mouseClick(&edit, Qt::MiddleButton);
    EXPECT_EQ(edit.text(), "12");
}

TEST_F(EditFixture, NegativePrecisionShowsTheMessageAndKeepsThePrecision)
{
    // Must exist before the failing call, so that it receives the message in place of a user.
    servicestest::RecordingPrompter user;
    // Set to 3, unlike the initial 2, so the last check can tell a kept precision from one that
    // was reset.
    edit.SetPrecision(3);
    edit.SetPrecision(-1);
    EXPECT_EQ(user.Texts(), std::vector<std::string>{"设置精度时发生错误!"});
    EXPECT_EQ(user.Requests().at(0).buttons, platform::MsgButtons::OK);
    EXPECT_EQ(edit.GetPrecision(), 3);
}

TEST(SuperEdit, AssignmentCopiesThePrecision)
{
    CSuperEdit a, b;
    a.SetPrecision(4);
    b.setText("7");
    // Only the precision is carried over; b keeps its own text.
    b = a;
    EXPECT_EQ(b.GetPrecision(), 4);
    EXPECT_EQ(b.text(), "7");
}

} // namespace
