#include "console/keys.h"

#include <cctype>
#include <optional>

#include "base/utf8.h"
#include "console/cp437.h"

namespace console {
namespace {

// ---- Character keys ----

// US-layout scan code of every ASCII character (0 where the PC has none).
// Shifted characters carry the scan code of their key.
// clang-format off
constexpr std::uint8_t kScanForAscii[128] = {
    // 0x00-0x1F: Ctrl-@ and the Ctrl-letters, then Ctrl-[ \ ] ^ _
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // @ A-G
    0x0E, 0x0F, 0x1C, 0x25, 0x26, 0x1C, 0x31, 0x18,  // BS Tab LF K L CR N O
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // P-W
    0x2D, 0x15, 0x2C, 0x01, 0x2B, 0x1B, 0x07, 0x0C,  // X Y Z Esc \ ] ^ _
    // 0x20-0x2F: space ! " # $ % & ' ( ) * + , - . /
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,
    // 0x30-0x3F: 0-9 : ; < = > ?
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,
    // 0x40-0x5F: @ A-Z [ \ ] ^ _
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,
    // 0x60-0x7F: ` a-z { | } ~ DEL
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29, 0x0E,
};
// clang-format on

// Alt with a character key: the PC gives the key's scan code and no
// character; the digit row and a few others have codes of their own.
std::optional<std::uint16_t> altKeyFor(unsigned char c) {
  if (c >= '1' && c <= '9') return static_cast<std::uint16_t>((0x78 + c - '1') << 8);
  switch (c) {
    case '0': return 0x8100;
    case '-': return 0x8200;
    case '=': return 0x8300;
    case '\t': return 0xA500;
    case 0x7F:
    case 0x08: return 0x0E00;  // Alt-Backspace
    case '\r': return 0x1C00;  // Alt-Enter
    default: break;
  }
  if (c > 0x20 && c < 0x7F) return static_cast<std::uint16_t>(kScanForAscii[c] << 8);
  return std::nullopt;
}

// ---- Extended keys ----

enum KeyId {
  kUp,
  kDown,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kPgUp,
  kPgDn,
  kInsert,
  kDelete,
  kCentre,
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
  kKeyCount
};

// The PC's code for each key, alone and with Shift, Ctrl or Alt (enhanced
// keyboard). Shift does not change the cursor keys.
struct PcCodes {
  std::uint16_t plain, shift, ctrl, alt;
};
// clang-format off
constexpr PcCodes kPcCodes[kKeyCount] = {
    {0x4800, 0x4800, 0x8D00, 0x9800},  // Up
    {0x5000, 0x5000, 0x9100, 0xA000},  // Down
    {0x4B00, 0x4B00, 0x7300, 0x9B00},  // Left
    {0x4D00, 0x4D00, 0x7400, 0x9D00},  // Right
    {0x4700, 0x4700, 0x7700, 0x9700},  // Home
    {0x4F00, 0x4F00, 0x7500, 0x9F00},  // End
    {0x4900, 0x4900, 0x8400, 0x9900},  // PgUp
    {0x5100, 0x5100, 0x7600, 0xA100},  // PgDn
    {0x5200, 0x5200, 0x9200, 0xA200},  // Insert
    {0x5300, 0x5300, 0x9300, 0xA300},  // Delete
    {0x4C00, 0x4C00, 0x8F00, 0x4C00},  // keypad 5 without Num Lock
    {0x3B00, 0x5400, 0x5E00, 0x6800},  // F1
    {0x3C00, 0x5500, 0x5F00, 0x6900},
    {0x3D00, 0x5600, 0x6000, 0x6A00},
    {0x3E00, 0x5700, 0x6100, 0x6B00},
    {0x3F00, 0x5800, 0x6200, 0x6C00},  // F5
    {0x4000, 0x5900, 0x6300, 0x6D00},
    {0x4100, 0x5A00, 0x6400, 0x6E00},
    {0x4200, 0x5B00, 0x6500, 0x6F00},
    {0x4300, 0x5C00, 0x6600, 0x7000},
    {0x4400, 0x5D00, 0x6700, 0x7100},  // F10
    {0x8500, 0x8700, 0x8900, 0x8B00},  // F11
    {0x8600, 0x8800, 0x8A00, 0x8C00},  // F12
};
// clang-format on

// Modifier bits as the terminal reports them: parameter - 1.
constexpr int kShift = 1, kAlt = 2, kCtrl = 4;

std::uint16_t pcCode(KeyId id, int mods) {
  const PcCodes& c = kPcCodes[id];
  if (mods & kAlt) return c.alt;
  if (mods & kCtrl) return c.ctrl;
  if (mods & kShift) return c.shift;
  return c.plain;
}

struct FinalKey {
  char final;
  KeyId id;
};
// CSI or SS3 with a letter at the end (xterm, tmux, rxvt, Linux console).
// clang-format off
constexpr FinalKey kLetterKeys[] = {
    {'A', kUp},   {'B', kDown}, {'C', kRight}, {'D', kLeft}, {'E', kCentre},
    {'F', kEnd},  {'G', kCentre}, {'H', kHome}, {'P', kF1},  {'Q', kF2},
    {'R', kF3},   {'S', kF4},
};
// clang-format on

struct TildeKey {
  int number;
  KeyId id;
};
// CSI number ~ (VT220 style; 7 and 8 are rxvt's Home and End).
// clang-format off
constexpr TildeKey kTildeKeys[] = {
    {1, kHome},  {2, kInsert}, {3, kDelete}, {4, kEnd},   {5, kPgUp},
    {6, kPgDn},  {7, kHome},   {8, kEnd},    {11, kF1},   {12, kF2},
    {13, kF3},   {14, kF4},    {15, kF5},    {17, kF6},   {18, kF7},
    {19, kF8},   {20, kF9},    {21, kF10},   {23, kF11},  {24, kF12},
};
// clang-format on

// rxvt: CSI a-d are Shift-arrows, SS3 a-d are Ctrl-arrows.
constexpr KeyId kRxvtArrows[4] = {kUp, kDown, kRight, kLeft};

// SS3 forms of the keypad in application mode: the characters it types.
struct KeypadChar {
  char final;
  std::uint16_t code;
};
// clang-format off
constexpr KeypadChar kKeypad[] = {
    {'M', 0x1C0D}, {'j', 0x372A}, {'k', 0x4E2B}, {'l', 0x332C},
    {'m', 0x4A2D}, {'n', 0x532E}, {'o', 0x352F}, {'p', 0x5230},
    {'q', 0x4F31}, {'r', 0x5032}, {'s', 0x5133}, {'t', 0x4B34},
    {'u', 0x4C35}, {'v', 0x4D36}, {'w', 0x4737}, {'x', 0x4838},
    {'y', 0x4939}, {'X', 0x0D3D},
};
// clang-format on

constexpr char kEsc = 0x1B;
// Longest control sequence (from its ESC) taken for a key. No key takes more
// than a dozen bytes; a longer run is noise. An unfinished one is kept only
// this far: beyond it the rest is dropped as it arrives.
constexpr std::size_t kMaxSequence = 64;
// Parameters counted beyond what any key has: enough to tell "too many".
constexpr int kMaxParamCount = 5;

Decoded keyOf(std::uint16_t code, std::size_t used) { return {Decoded::key, code, used}; }
Decoded dropped(std::size_t used) { return {Decoded::dropped, 0, used}; }
Decoded needMore() { return {Decoded::needMore, 0, 0}; }

std::optional<std::uint16_t> letterKey(char final, int mods) {
  for (const FinalKey& k : kLetterKeys)
    if (k.final == final) return pcCode(k.id, mods);
  return std::nullopt;
}

// A parsed control sequence: ESC [ (or ESC O) parameters intermediates final.
struct Sequence {
  int params[4] = {0, 0, 0, 0};
  int paramCount = 0;
  bool privateMarker = false;  // < = > ? or a sub-parameter: not a key
  bool intermediates = false;
  char final = 0;
};

// How parseSequence found a sequence.
enum class SequenceEnd {
  kFinal,       // ended by its final byte; `end` is one past it
  kUnfinished,  // the bytes so far end inside it
  kCutShort,    // a byte that belongs to no sequence cut it short; `end` is
                // that byte, so that the broken part is dropped and that
                // byte decoded anew
};

// Parses from bytes[start] (just after "ESC [" or "ESC O").
SequenceEnd parseSequence(const std::string& bytes, std::size_t start, Sequence& seq,
                          std::size_t& end) {
  int current = -1;
  for (std::size_t i = start; i < bytes.size(); ++i) {
    unsigned char b = bytes[i];
    if (b >= '0' && b <= '9' && !seq.intermediates) {
      if (current < 0) current = 0;
      if (current < 100000) current = current * 10 + (b - '0');
    } else if (b == ';' && !seq.intermediates) {
      if (seq.paramCount < 4) seq.params[seq.paramCount] = current < 0 ? 0 : current;
      if (seq.paramCount < kMaxParamCount) ++seq.paramCount;
      current = -1;
    } else if (b >= 0x30 && b <= 0x3F) {  // : < = > ?, or a parameter after an intermediate
      seq.privateMarker = true;
    } else if (b >= 0x20 && b <= 0x2F) {
      seq.intermediates = true;
    } else if (b >= 0x40 && b <= 0x7E) {
      if (current >= 0 || seq.paramCount > 0) {
        if (seq.paramCount < 4) seq.params[seq.paramCount] = current < 0 ? 0 : current;
        if (seq.paramCount < kMaxParamCount) ++seq.paramCount;
      }
      seq.final = static_cast<char>(b);
      end = i + 1;
      return SequenceEnd::kFinal;
    } else {
      end = i;  // a control character or a byte above 0x7E cuts it short
      return SequenceEnd::kCutShort;
    }
  }
  return SequenceEnd::kUnfinished;
}

// The modifier bits of a parameter (xterm: 1 + bits; absent or 0 = none).
int modsOf(int param) { return param > 1 ? (param - 1) & 7 : 0; }

std::optional<std::uint16_t> csiKey(const Sequence& s) {
  if (s.privateMarker || s.intermediates) return std::nullopt;
  int mods = s.paramCount >= 2 ? modsOf(s.params[1]) : 0;
  char f = s.final;
  if (f == '~' || f == '^' || f == '$' || f == '@') {
    // rxvt puts the modifiers in the final byte.
    if (f == '^') mods |= kCtrl;
    if (f == '$') mods |= kShift;
    if (f == '@') mods |= kCtrl | kShift;
    if (s.paramCount < 1) return std::nullopt;
    for (const TildeKey& k : kTildeKeys)
      if (k.number == s.params[0]) return pcCode(k.id, mods);
    return std::nullopt;
  }
  if (f == 'Z') return 0x0F00;  // Shift-Tab
  if (f >= 'a' && f <= 'd' && s.paramCount == 0) return pcCode(kRxvtArrows[f - 'a'], kShift);
  // Letter keys: ESC [ A, or ESC [ 1 ; 5 A with modifiers.
  if (s.paramCount >= 1 && s.params[0] > 1) return std::nullopt;
  return letterKey(f, mods);
}

std::optional<std::uint16_t> ss3Key(const Sequence& s) {
  if (s.privateMarker || s.intermediates || s.paramCount > 4) return std::nullopt;
  // Some terminals put a modifier straight after ESC O (ESC O 5 A).
  int mods = s.paramCount >= 1 ? modsOf(s.params[s.paramCount - 1]) : 0;
  char f = s.final;
  if (f >= 'a' && f <= 'd' && s.paramCount == 0) return pcCode(kRxvtArrows[f - 'a'], kCtrl);
  for (const KeypadChar& k : kKeypad)
    if (k.final == f) return k.code;
  return letterKey(f, mods);
}

// ESC [ or ESC O at bytes[at]; alt adds the Alt modifier (ESC ESC [ A).
Decoded decodeSequence(const std::string& bytes, std::size_t at, bool final, bool alt) {
  bool ss3 = bytes[at + 1] == 'O';
  std::size_t start = at + 2;
  // Linux console function keys: ESC [ [ A .. ESC [ [ E = F1-F5.
  if (!ss3 && start < bytes.size() && bytes[start] == '[') {
    if (start + 1 >= bytes.size()) return final ? dropped(bytes.size()) : needMore();
    unsigned char f = bytes[start + 1];
    if (f >= 'A' && f <= 'E')
      return keyOf(pcCode(static_cast<KeyId>(kF1 + (f - 'A')), alt ? kAlt : 0), start + 2);
    return dropped(f >= 0x20 && f <= 0x7E ? start + 2
                                          : start + 1);  // a control byte is decoded anew
  }
  Sequence seq;
  std::size_t end = 0;
  const SequenceEnd found = parseSequence(bytes, start, seq, end);
  if (found == SequenceEnd::kUnfinished) return final ? dropped(bytes.size()) : needMore();
  if (found == SequenceEnd::kCutShort) return dropped(end);
  // Too long for a key: noise, dropped whole however it arrived.
  if (end > kMaxSequence) return dropped(end);
  std::optional<std::uint16_t> code = ss3 ? ss3Key(seq) : csiKey(seq);
  if (!code) return dropped(end);
  if (alt) {
    // Re-derive with Alt: find which key this was by its plain code.
    for (const PcCodes& c : kPcCodes)
      if (*code == c.plain || *code == c.shift || *code == c.ctrl) {
        code = c.alt;
        break;
      }
  }
  return keyOf(*code, end);
}

}  // namespace

std::uint16_t keyForChar(unsigned char byte) {
  if (byte == 0x7F) return 0x0E08;  // the terminal's Backspace key
  if (byte >= 0x80) return byte;    // no key of its own: as typed on the keypad
  return static_cast<std::uint16_t>((kScanForAscii[byte] << 8) | byte);
}

Decoded decodeKey(const std::string& bytes, bool final) {
  if (bytes.empty()) return needMore();
  unsigned char b0 = bytes[0];
  if (b0 == kEsc) {
    if (bytes.size() == 1) return final ? keyOf(0x011B, 1) : needMore();
    unsigned char b1 = bytes[1];
    if (b1 == '[' || b1 == 'O') {
      if (bytes.size() == 2) return final ? dropped(2) : needMore();
      return decodeSequence(bytes, 0, final, false);
    }
    if (b1 == kEsc) {
      // ESC ESC [ ... is rxvt's Alt with a cursor key; otherwise the first
      // ESC is an Esc of its own and the second is decoded anew.
      if (bytes.size() == 2) return final ? keyOf(0x011B, 1) : needMore();
      if (bytes[2] == '[' || bytes[2] == 'O') {
        if (bytes.size() == 3) return final ? keyOf(0x011B, 1) : needMore();
        return decodeSequence(bytes, 1, final, true);
      }
      return keyOf(0x011B, 1);
    }
    // ESC and a character typed together: Alt with that key.
    if (auto alt = altKeyFor(b1)) return keyOf(*alt, 2);
    return keyOf(0x011B, 1);
  }
  if (b0 < 0x80) return keyOf(keyForChar(b0), 1);
  // A UTF-8 character: the code page 437 character of that glyph, if any.
  char32_t ch = 0;
  const base::DecodedUtf8 decoded =
      base::decodeUtf8(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), ch);
  if (decoded.front == base::Utf8Front::kUnfinished)
    return final ? dropped(bytes.size()) : needMore();
  if (decoded.front == base::Utf8Front::kInvalid) return dropped(1);
  if (auto code = unicodeToCp437(ch); code && *code >= 0x80)
    return keyOf(keyForChar(*code), decoded.length);
  return dropped(decoded.length);
}

Decoded decodeKey(KeyDecoder& decoder, bool final) {
  const std::string& bytes = decoder.pending;
  if (decoder.skipping) {
    // The tail of an overlong sequence: its parameter and intermediate bytes
    // go, and so does its final byte. A byte that belongs to no sequence, or
    // the wait passing, ends it.
    if (final) {
      decoder.skipping = false;
    } else {
      std::size_t i = 0;
      while (i < bytes.size() && bytes[i] >= 0x20 && bytes[i] <= 0x3F) ++i;
      if (i == bytes.size()) return i == 0 ? needMore() : dropped(i);
      decoder.skipping = false;
      unsigned char b = bytes[i];
      if (b >= 0x40 && b <= 0x7E) return dropped(i + 1);
      if (i > 0) return dropped(i);
    }
  }
  Decoded d = decodeKey(bytes, final);
  if (d.kind == Decoded::needMore && bytes.size() >= kMaxSequence) {
    // Only an unfinished control sequence asks for more with this much in
    // hand, every byte of it after ESC [ or ESC O a parameter or
    // intermediate byte; it is too long for a key already.
    decoder.skipping = true;
    return dropped(bytes.size());
  }
  return d;
}

std::string bytesForKey(std::uint16_t code) {
  unsigned char ch = charCode(code);
  if (ch != 0) {
    if (code == 0x0E08) return "\x7f";
    if (ch < 0x80) return std::string(1, static_cast<char>(ch));
    std::string out;
    base::appendUtf8(out, cp437ToUnicode(ch));
    return out;
  }
  if (code == 0x0F00) return "\x1b[Z";
  // Extended keys in xterm's form, with its modifier parameter.
  for (int id = 0; id < kKeyCount; ++id) {
    const PcCodes& c = kPcCodes[id];
    int param;
    if (code == c.plain)
      param = 1;
    else if (code == c.ctrl)
      param = 5;
    else if (code == c.alt)
      param = 3;
    else if (code == c.shift)
      param = 2;
    else
      continue;
    std::string mod = param == 1 ? "" : std::to_string(param);
    for (const TildeKey& k : kTildeKeys) {
      if (k.id != id || k.number == 1 || k.number == 7 || k.number == 8 ||
          (k.number >= 11 && k.number <= 14))
        continue;
      return "\x1b[" + std::to_string(k.number) + (mod.empty() ? "" : ";" + mod) + "~";
    }
    for (const FinalKey& k : kLetterKeys) {
      if (k.id != id || k.final == 'G') continue;
      bool function = k.final >= 'P' && k.final <= 'S';
      if (mod.empty()) return std::string(function ? "\x1bO" : "\x1b[") + k.final;
      return "\x1b[1;" + mod + k.final;
    }
  }
  // Alt with a character key.
  for (int c = 0x21; c < 0x7F; ++c) {
    if (std::isupper(c)) continue;
    if (auto alt = altKeyFor(static_cast<unsigned char>(c)); alt && *alt == code)
      return std::string("\x1b") + static_cast<char>(c);
  }
  return {};
}

}  // namespace console
