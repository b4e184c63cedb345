// Byte sequences of xterm, tmux, rxvt and the Linux console turned into PC
// key codes, through the decoder and through readKey on scripted reads.
#include "console/keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/screen.h"
#include "console/text_output.h"
#include "headless.h"

namespace console {
namespace {

struct SequenceCase {
  const char* name;
  std::string bytes;
  std::uint16_t code;
};

class Sequences : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(Sequences, DecodeToOneKey) {
  const SequenceCase& c = GetParam();
  Decoded d = decodeKey(c.bytes, false);
  ASSERT_EQ(d.kind, Decoded::key) << c.name;
  EXPECT_EQ(d.code, c.code) << std::hex << d.code;
  EXPECT_EQ(d.used, c.bytes.size());
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, Sequences,
    ::testing::Values(
        // Characters with their US-layout scan codes.
        SequenceCase{"letterW", "w", 0x1177}, SequenceCase{"capitalE", "E", 0x1245},
        SequenceCase{"digit5", "5", 0x0635}, SequenceCase{"plus", "+", 0x0D2B},
        SequenceCase{"minus", "-", 0x0C2D}, SequenceCase{"star", "*", 0x092A},
        SequenceCase{"space", " ", 0x3920}, SequenceCase{"enter", "\r", key::Enter},
        SequenceCase{"tab", "\t", key::Tab}, SequenceCase{"backspaceDel", "\x7f", key::Backspace},
        SequenceCase{"backspaceCtrlH", "\x08", key::Backspace},
        SequenceCase{"ctrlA", "\x01", 0x1E01},
        // CSI cursor keys, plain and with modifiers.
        SequenceCase{"up", "\x1b[A", key::Up}, SequenceCase{"down", "\x1b[B", key::Down},
        SequenceCase{"right", "\x1b[C", key::Right}, SequenceCase{"left", "\x1b[D", key::Left},
        SequenceCase{"homeH", "\x1b[H", key::Home}, SequenceCase{"endF", "\x1b[F", key::End},
        SequenceCase{"ctrlRight", "\x1b[1;5C", 0x7400},
        SequenceCase{"ctrlLeft", "\x1b[1;5D", 0x7300},
        SequenceCase{"shiftUp", "\x1b[1;2A", key::Up}, SequenceCase{"altDown", "\x1b[1;3B", 0xA000},
        // SS3 (application cursor mode).
        SequenceCase{"ss3Up", "\x1bOA", key::Up}, SequenceCase{"ss3Home", "\x1bOH", key::Home},
        SequenceCase{"ss3End", "\x1bOF", key::End}, SequenceCase{"ss3F1", "\x1bOP", key::F1},
        SequenceCase{"ss3F4", "\x1bOS", 0x3E00}, SequenceCase{"keypadEnter", "\x1bOM", key::Enter},
        SequenceCase{"keypad5", "\x1bOu", 0x4C35}, SequenceCase{"keypadPlus", "\x1bOk", 0x4E2B},
        // VT220 forms: tmux, the Linux console, rxvt.
        SequenceCase{"home1", "\x1b[1~", key::Home}, SequenceCase{"end4", "\x1b[4~", key::End},
        SequenceCase{"home7", "\x1b[7~", key::Home}, SequenceCase{"end8", "\x1b[8~", key::End},
        SequenceCase{"insert", "\x1b[2~", key::Insert},
        SequenceCase{"delete", "\x1b[3~", key::Delete}, SequenceCase{"pgUp", "\x1b[5~", key::PgUp},
        SequenceCase{"pgDn", "\x1b[6~", key::PgDn},
        SequenceCase{"ctrlPgUp", "\x1b[5;5~", key::CtrlPgUp},
        SequenceCase{"ctrlPgDn", "\x1b[6;5~", key::CtrlPgDn},
        SequenceCase{"ctrlShiftPgUp", "\x1b[5;6~", key::CtrlPgUp},
        SequenceCase{"rxvtCtrlPgUp", "\x1b[5^", key::CtrlPgUp},
        SequenceCase{"rxvtCtrlPgDn", "\x1b[6^", key::CtrlPgDn},
        SequenceCase{"rxvtShiftUp", "\x1b[a", key::Up},
        SequenceCase{"rxvtCtrlLeft", "\x1bOd", 0x7300},
        SequenceCase{"rxvtAltUp", "\x1b\x1b[A", 0x9800}, SequenceCase{"f5", "\x1b[15~", 0x3F00},
        SequenceCase{"f10", "\x1b[21~", key::F10}, SequenceCase{"oldF1", "\x1b[11~", key::F1},
        SequenceCase{"shiftF1", "\x1b[1;2P", 0x5400}, SequenceCase{"ctrlF10", "\x1b[21;5~", 0x6700},
        SequenceCase{"f12", "\x1b[24~", 0x8600}, SequenceCase{"linuxF1", "\x1b[[A", key::F1},
        SequenceCase{"linuxF5", "\x1b[[E", 0x3F00}, SequenceCase{"linuxKeypad5", "\x1b[G", 0x4C00},
        SequenceCase{"shiftTab", "\x1b[Z", 0x0F00},
        // Alt with a character.
        SequenceCase{"altX", "\x1bx", 0x2D00},
        SequenceCase{"alt1",
                     "\x1b"
                     "1",
                     0x7800},
        // UTF-8 characters that code page 437 has.
        SequenceCase{"eAcute", "\xc3\xa9", 0x0082}, SequenceCase{"uUmlaut", "\xc3\xbc", 0x0081}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Decoder, UnknownSequencesAreDroppedWhole) {
  for (std::string bytes : {"\x1b[99~", "\x1b[<0;12;5M", "\x1b[?1;2c", "\x1b[200~", "\x1b[I",
                            "\x1b[12;40R5", "\x1bO5Z", "\x1b[[Z"}) {
    Decoded d = decodeKey(bytes, false);
    ASSERT_EQ(d.kind, Decoded::dropped) << bytes.substr(1);
    std::string rest = bytes.substr(d.used);
    // Nothing of the sequence is left to be taken for typed characters.
    EXPECT_TRUE(rest.empty() || rest == "5") << bytes.substr(1);
  }
}

// However they arrive: a long sequence is no key even when it is all in hand.
TEST(Decoder, LongSequencesInHandAreDroppedWhole) {
  const std::string ones(70, '1');
  for (std::string bytes : {"\x1b[" + ones + "A", "\x1b[" + ones + ";5~q", "\x1bO" + ones + "P",
                            "\x1b\x1b[" + ones + "Bq", "\x1b[" + std::string(62, '1') + "A",
                            "\x1b[" + std::string(300, ';') + "Hq"}) {
    Decoded d = decodeKey(bytes, false);
    ASSERT_EQ(d.kind, Decoded::dropped) << bytes.size();
    std::string rest = bytes.substr(d.used);
    EXPECT_TRUE(rest.empty() || rest == "q") << bytes.size() << " left " << rest;
  }
}

TEST(Decoder, UnfinishedSequencesWaitThenDrop) {
  for (std::string bytes :
       {"\x1b", "\x1b[", "\x1b[5", "\x1b[5;", "\x1b[1;5", "\x1bO", "\x1b[[", "\xc3", "\xe2\x96"}) {
    EXPECT_EQ(decodeKey(bytes, false).kind, Decoded::needMore) << bytes.substr(1);
    Decoded late = decodeKey(bytes, true);
    if (bytes == "\x1b") {
      EXPECT_EQ(late.kind, Decoded::key);
      EXPECT_EQ(late.code, key::Esc);
    } else {
      EXPECT_EQ(late.kind, Decoded::dropped) << bytes.substr(1);
      EXPECT_EQ(late.used, bytes.size());
    }
  }
}

TEST(Decoder, ControlByteCutsASequenceShort) {
  Decoded d = decodeKey("\x1b[5\rx", false);
  ASSERT_EQ(d.kind, Decoded::dropped);
  EXPECT_EQ(d.used, 3u);  // the Enter after it is a key of its own
  EXPECT_EQ(decodeKey("\rx", false).code, key::Enter);
}

TEST(Decoder, EscFollowedByEscIsTwoEscKeys) {
  Decoded d = decodeKey("\x1b\x1b", true);
  EXPECT_EQ(d.code, key::Esc);
  EXPECT_EQ(d.used, 1u);
}

TEST(Decoder, InvalidUtf8AndCharactersWithoutGlyphAreDropped) {
  EXPECT_EQ(decodeKey("\xff", false).kind, Decoded::dropped);
  Decoded euro = decodeKey("\xe2\x82\xac", false);  // no code page 437 glyph
  EXPECT_EQ(euro.kind, Decoded::dropped);
  EXPECT_EQ(euro.used, 3u);
}

TEST(Decoder, BytesForKeyDecodeBack) {
  std::vector<std::uint16_t> codes = {
      key::Enter,  key::Esc,    key::Backspace, key::Tab,  key::Up,   key::Down,     key::Left,
      key::Right,  key::Home,   key::End,       key::PgUp, key::PgDn, key::CtrlPgUp, key::CtrlPgDn,
      key::Insert, key::Delete, 0x7300,         0x7400,    0x9800,    0x2D00};
  for (std::uint16_t f = key::F1; f <= key::F10; f += 0x100) codes.push_back(f);
  for (unsigned char c = 0x20; c < 0x7F; ++c) codes.push_back(keyForChar(c));
  for (std::uint16_t code : codes) {
    std::string bytes = bytesForKey(code);
    ASSERT_FALSE(bytes.empty()) << std::hex << code;
    Decoded d = decodeKey(bytes, true);
    EXPECT_EQ(d.kind, Decoded::key) << std::hex << code;
    EXPECT_EQ(d.code, code) << std::hex << code;
    EXPECT_EQ(d.used, bytes.size()) << std::hex << code;
  }
}

// ---- Through readKey: split reads and the lone ESC ----

struct ReadKeyTest : ::testing::Test {
  Console con;
  HeadlessBackend& hb = useHeadless(con);
  std::vector<std::uint16_t> readAll() {
    std::vector<std::uint16_t> keys;
    try {
      for (;;) keys.push_back(readKey(con));
    } catch (const Closed&) {
    }
    return keys;
  }
};

TEST_F(ReadKeyTest, SequenceSplitAcrossReadsStillDecodes) {
  hb.input = {"\x1b", "[5", ";5", "~", "\x1b[", "B", "\xc3", "\xa9"};
  EXPECT_EQ(readAll(), (std::vector<std::uint16_t>{key::CtrlPgUp, key::Down, 0x0082}));
}

TEST_F(ReadKeyTest, LoneEscIsTheEscKeyAfterAPause) {
  hb.input = {"\x1b", "", "[A"};  // "" is a pause: the ESC stands alone
  EXPECT_EQ(readAll(), (std::vector<std::uint16_t>{key::Esc, 0x1A5B /* [ */, 0x1E41 /* A */}));
}

TEST_F(ReadKeyTest, EscAtTheEndOfInputIsStillDelivered) {
  hb.input = {"y", "\x1b"};
  EXPECT_EQ(readAll(), (std::vector<std::uint16_t>{0x1579, key::Esc}));
}

TEST_F(ReadKeyTest, UnknownSequenceLeavesNoStrayCharacters) {
  hb.input = {"\x1b[99;5~", "\x1b[?", "62c", "q"};
  EXPECT_EQ(readAll(), (std::vector<std::uint16_t>{0x1071}));
}

// Control sequences longer than the decoder keeps in hand, arriving in
// reads of every size: dropped whole up to their final byte, never a byte
// of them delivered as a typed character; a byte that belongs to no
// sequence, or a pause, ends them.
struct LongSequenceCase {
  const char* name;
  std::string bytes;  // split into reads of each size in turn
  std::vector<std::uint16_t> keys;
};

std::vector<std::uint16_t> keysFromReadsOf(const std::string& bytes, std::size_t size) {
  Console con;
  HeadlessBackend& hb = useHeadless(con);
  for (std::size_t at = 0; at < bytes.size(); at += size)
    hb.input.push_back(bytes.substr(at, size));
  std::vector<std::uint16_t> keys;
  try {
    for (;;) keys.push_back(readKey(con));
  } catch (const Closed&) {
  }
  return keys;
}

TEST(LongSequences, AreDroppedWholeInReadsOfAnySize) {
  const std::string ones(70, '1');
  const std::string many(5000, '1');
  const std::uint16_t q = 0x1071;
  const LongSequenceCase cases[] = {
      {"seventyDigitsThenA", "\x1b[" + ones + "A", {}},
      {"thenATypedKey", "\x1b[" + ones + "Aq", {q}},
      {"fiveThousandDigits", "\x1b[" + many + ";5~q", {q}},
      {"withIntermediates", "\x1b[" + ones + "  $pq", {q}},
      {"privateMarkers", "\x1b[?" + many + "hq", {q}},
      {"ss3", "\x1bO" + many + "Aq", {q}},
      {"altPrefix", "\x1b\x1b[" + many + "Dq", {q}},
      {"twoInARow", "\x1b[" + ones + "A\x1b[" + many + "Bq", {q}},
      {"cutByEnter", "\x1b[" + many + "\rq", {key::Enter, q}},
      {"cutByEsc", "\x1b[" + many + "\x1b[A", {key::Up}},
      {"cutByUtf8", "\x1b[" + many + "\xc3\xa9", {0x0082}},
  };
  for (const LongSequenceCase& c : cases)
    for (std::size_t size : {1, 3, 7, 64, 65, 256, 10000})
      EXPECT_EQ(keysFromReadsOf(c.bytes, size), c.keys) << c.name << " in reads of " << size;
}

TEST(LongSequences, APauseEndsTheSkipping) {
  Console con;
  HeadlessBackend& hb = useHeadless(con);
  hb.input = {"\x1b[" + std::string(100, '1'), "", "1A"};
  std::vector<std::uint16_t> keys;
  try {
    for (;;) keys.push_back(readKey(con));
  } catch (const Closed&) {
  }
  // After the pause the bytes are typed ones, as after a lone ESC.
  EXPECT_EQ(keys, (std::vector<std::uint16_t>{0x0231, 0x1E41}));
}

TEST(LongSequences, AnEndlessRunKeepsLittleInHand) {
  KeyDecoder decoder;
  decoder.pending = "\x1b[";
  std::size_t most = 0;
  for (int read = 0; read < 4000; ++read) {  // a megabyte of parameter bytes
    decoder.pending.append(256, read % 2 ? ';' : '9');
    for (;;) {
      Decoded d = decodeKey(decoder, false);
      if (d.kind == Decoded::needMore) break;
      ASSERT_EQ(d.kind, Decoded::dropped);
      decoder.pending.erase(0, d.used);
    }
    most = std::max(most, decoder.pending.size());
  }
  EXPECT_LE(most, 64u);
  decoder.pending += "~q";
  Decoded end = decodeKey(decoder, false);
  ASSERT_EQ(end.kind, Decoded::dropped);
  EXPECT_EQ(decoder.pending.substr(end.used), "q");
}

// An ESC before another ESC is the Esc key by itself, whatever follows in
// the same read: the second ESC is decoded anew, with a character after it
// as Alt with that key and with "[" as rxvt's Alt with a cursor key. Only
// one byte goes with the first Esc, so nothing after it is lost.
TEST(EscBeforeEsc, IsAnEscOfItsOwnInTheSameRead) {
  const struct {
    const char* name;
    std::string bytes;
    std::vector<std::uint16_t> keys;
  } cases[] = {
      {"escEscLetter", "\x1b\x1bx", {key::Esc, 0x2D00 /* Alt-X */}},
      {"escEscEnter", "\x1b\x1b\r", {key::Esc, 0x1C00 /* Alt-Enter */}},
      {"escEscDigit",
       "\x1b\x1b"
       "1",
       {key::Esc, 0x7800 /* Alt-1 */}},
      {"escEscThenAltUp", "\x1b\x1b\x1b[A", {key::Esc, 0x9800 /* Alt-Up */}},
      {"threeEscs", "\x1b\x1b\x1b", {key::Esc, key::Esc, key::Esc}},
  };
  for (const auto& c : cases) {
    Decoded first = decodeKey(c.bytes, false);
    EXPECT_EQ(first.kind, Decoded::key) << c.name;
    EXPECT_EQ(first.code, key::Esc) << c.name;
    EXPECT_EQ(first.used, 1u) << c.name;
    EXPECT_EQ(keysFromReadsOf(c.bytes, c.bytes.size()), c.keys) << c.name;
  }
}

TEST_F(ReadKeyTest, SeveralKeysInOneRead) {
  hb.input = {"ab\x1b[Ac\r"};
  EXPECT_EQ(readAll(), (std::vector<std::uint16_t>{0x1E61, 0x3062, key::Up, 0x2E63, key::Enter}));
}

TEST_F(ReadKeyTest, ScriptedKeysArriveAsScripted) {
  scriptKeys(hb, {key::Right, key::Esc, 0x1177, key::CtrlPgDn, key::F10});
  EXPECT_EQ(readAll(),
            (std::vector<std::uint16_t>{key::Right, key::Esc, 0x1177, key::CtrlPgDn, key::F10}));
}

TEST_F(ReadKeyTest, ReadKeyBringsTheDisplayUpToDateFirst) {
  writeText(con, "x");
  scriptKeys(hb, {key::Enter});
  int before = hb.presents;
  readKey(con);
  EXPECT_GT(hb.presents, before);
}

}  // namespace
}  // namespace console
