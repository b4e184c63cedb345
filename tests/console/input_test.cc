// Line input with echo and editing, and keys as lexomat reads them.
#include <gtest/gtest.h>

#include <string>

#include "console/screen.h"
#include "console/text_output.h"
#include "headless.h"

namespace console {
namespace {

// The backend hands out the scripted keys in order; once they run out, reading throws Closed.
struct InputTest : ::testing::Test {
  Console con;
  HeadlessBackend& hb = useHeadless(con);
};

// The prompt fills columns 0 to 6, so the echo starts at column 7 and column 8 holds its second
// letter, in the colours set before.
TEST_F(InputTest, LineIsEchoedAfterThePromptAndEnterGoesToTheNextRow) {
  setColours(con, 1, 3);
  setCursor(con, 3, 0);
  writeText(con, "NAME:  ");
  scriptText(hb, "doc.txt\r");
  EXPECT_EQ(readLine(con), "doc.txt");
  EXPECT_EQ(cellsText(con, 3, 0, 15), "NAME:  doc.txt ");
  EXPECT_EQ(readAttr(con, 3, 8), 0x31);
  EXPECT_EQ(con.cursorRow, 4);
  EXPECT_EQ(con.cursorCol, 0);
}

TEST_F(InputTest, BackspaceErasesTheEchoAndTheCharacter) {
  scriptText(hb, "abx");
  // These take back x and then b, so the c that follows lands next to the a.
  scriptKeys(hb, {key::Backspace, key::Backspace});
  scriptText(hb, "c");
  scriptKeys(hb, {key::Enter});
  EXPECT_EQ(readLine(con), "ac");
  EXPECT_EQ(cellsText(con, 0, 0, 4), "ac  ");
}

TEST_F(InputTest, BackspaceOnAnEmptyLineDoesNothing) {
  setCursor(con, 2, 5);
  scriptKeys(hb, {key::Backspace, key::Backspace, key::Enter});
  EXPECT_EQ(readLine(con), "");
  EXPECT_EQ(con.cursorRow, 3);
}

TEST_F(InputTest, BackspaceFollowsTheEchoBackOverARowEnd) {
  // The a and b fill columns 78 and 79, and the wrap scrolls them up to row 22 while c and d land
  // in row 23. Three backspaces erase d, c and b, which takes the cursor back across the row end
  // to row 22, column 79.
  setCursor(con, 23, 78);
  scriptText(hb, "abcd");  // wraps from row 23, which scrolls
  scriptKeys(hb, {key::Backspace, key::Backspace, key::Backspace});
  scriptKeys(hb, {key::Enter});
  EXPECT_EQ(readLine(con, {1024, false, false}), "a");
  EXPECT_EQ(cellsText(con, 22, 78, 2), "a ");
  EXPECT_EQ(cellsText(con, 23, 0, 2), "  ");
  EXPECT_EQ(con.cursorRow, 22);
  EXPECT_EQ(con.cursorCol, 79);
}

// Esc clears the echo as well as the text: without that, the last three letters of the first try
// would remain behind the ok.
TEST_F(InputTest, EscStartsTheLineAgain) {
  scriptText(hb, "wrong");
  scriptKeys(hb, {key::Esc});
  scriptText(hb, "ok\r");
  EXPECT_EQ(readLine(con), "ok");
  EXPECT_EQ(cellsText(con, 0, 0, 6), "ok    ");
}

TEST_F(InputTest, ExtendedKeysAndControlsAreIgnored) {
  scriptKeys(hb, {key::Left, key::F1, key::Tab});
  scriptText(hb, "7\x01");
  scriptKeys(hb, {key::Enter});
  EXPECT_EQ(readLine(con), "7");
}

// The 6 and the 7 are each refused with a beep and not echoed, while Enter is still taken on the
// full line.
TEST_F(InputTest, TooLongALineIsRefusedWithABeep) {
  scriptText(hb, "1234567\r");
  LineInput how;
  how.maxLength = 5;
  EXPECT_EQ(readLine(con, how), "12345");
  EXPECT_EQ(hb.beeps, 2);
  EXPECT_EQ(cellsText(con, 0, 0, 6), "12345 ");
}

TEST_F(InputTest, KeepAttributesAndNoNewLine) {
  setCursor(con, 23, 0);
  // Paints the row 0x1F, which differs from the console's current colours, so an echo that set its
  // own attribute would show.
  putCharAttr(con, U' ', 0x1F, 80);
  setCursor(con, 23, 6);
  scriptText(hb, "-5\r");
  LineInput how;
  how.keepAttributes = true;
  how.newLineAfter = false;
  EXPECT_EQ(readLine(con, how), "-5");
  EXPECT_EQ(cellsText(con, 23, 6, 2), "-5");
  EXPECT_EQ(readAttr(con, 23, 6), 0x1F);
  EXPECT_EQ(con.cursorRow, 23);
  EXPECT_EQ(con.cursorCol, 8);
}

TEST_F(InputTest, LettersBeyondAsciiComeBackInUtf8) {
  // The letter arrives as two bytes and goes back as two bytes, but takes a single cell on the
  // screen.
  hb.input = {"f", "\xc3\xbc", "r\r"};
  EXPECT_EQ(readLine(con), "f\xc3\xbcr");
  EXPECT_EQ(cellsText(con, 0, 0, 3), "für");
}

TEST_F(InputTest, EndOfInputInTheMiddleOfALineIsClosed) {
  // There is no Enter, so the two letters are lost to the exception rather than returned as a
  // line.
  scriptText(hb, "ab");
  EXPECT_THROW(readLine(con), Closed);
}

TEST_F(InputTest, KeyTextIsOneCharacterOrZeroAndScanCode) {
  // 0x1179 is scan code 0x11 above character 0x79, the y.
  scriptKeys(hb, {0x1179, key::Esc, key::PgDn, key::CtrlPgUp, key::Enter});
  EXPECT_EQ(readKeyText(con), "y");
  EXPECT_EQ(readKeyText(con), "\x1b");
  // The length is given because a plain C string would end at the leading zero byte.
  EXPECT_EQ(readKeyText(con), std::string("\0\x51", 2));
  EXPECT_EQ(readKeyText(con), std::string("\0\x84", 2));
  EXPECT_EQ(readKeyText(con), "\r");
  EXPECT_THROW(readKeyText(con), Closed);
}

TEST_F(InputTest, BeepReachesTheBackend) {
  beep(con);
  beep(con);
  EXPECT_EQ(hb.beeps, 2);
}

}  // namespace
}  // namespace console
