// PC key codes and the decoder that turns a terminal's byte sequences into
// them. A key code has the scan code in the high byte and the character in
// the low byte (0 for the extended keys).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace console {

namespace key {
inline constexpr std::uint16_t Enter = 0x1C0D;
inline constexpr std::uint16_t Esc = 0x011B;
inline constexpr std::uint16_t Backspace = 0x0E08;
inline constexpr std::uint16_t Tab = 0x0F09;
inline constexpr std::uint16_t Up = 0x4800;
inline constexpr std::uint16_t Down = 0x5000;
inline constexpr std::uint16_t Left = 0x4B00;
inline constexpr std::uint16_t Right = 0x4D00;
inline constexpr std::uint16_t Home = 0x4700;
inline constexpr std::uint16_t End = 0x4F00;
inline constexpr std::uint16_t PgUp = 0x4900;
inline constexpr std::uint16_t PgDn = 0x5100;
inline constexpr std::uint16_t CtrlPgUp = 0x8400;
inline constexpr std::uint16_t CtrlPgDn = 0x7600;
inline constexpr std::uint16_t Insert = 0x5200;
inline constexpr std::uint16_t Delete = 0x5300;
inline constexpr std::uint16_t F1 = 0x3B00;  // F1-F10: 0x3B00-0x4400
inline constexpr std::uint16_t F10 = 0x4400;
}  // namespace key

// The high and the low byte of a key code (each fits a byte whole).
constexpr std::uint8_t scanCode(std::uint16_t key) { return static_cast<std::uint8_t>(key >> 8); }
constexpr std::uint8_t charCode(std::uint16_t key) { return static_cast<std::uint8_t>(key & 0xFF); }

// Bytes received but not yet turned into keys. Fed by the console's key read.
struct KeyDecoder {
  std::string pending;
  // True while the rest of a control sequence too long to keep is being
  // dropped (see decodeKey below).
  bool skipping = false;
};

// The key code of a printable or control character typed on a US keyboard
// (its scan code in the high byte).
std::uint16_t keyForChar(unsigned char byte);

// Result of looking at the front of the pending bytes.
struct Decoded {
  enum Kind { key, dropped, needMore } kind;
  std::uint16_t code = 0;  // for key
  std::size_t used = 0;    // bytes consumed (key and dropped)
};
// Decodes the front of `bytes`. `final` says that no more bytes will follow
// soon (the short wait after a lone ESC has passed): a lone ESC is then the
// Esc key, and an unfinished sequence is dropped.
Decoded decodeKey(const std::string& bytes, bool final);
// The same for the key read, which feeds decoder.pending and erases the
// bytes used. It never keeps more than a short sequence's worth of bytes: a
// control sequence still unfinished after that is dropped as far as it has
// come, and the bytes after it are dropped too up to and including its final
// byte, however long it runs. A byte that belongs to no sequence (decoded
// anew) or the short wait passing (`final`) ends that.
Decoded decodeKey(KeyDecoder& decoder, bool final);

// Bytes a terminal (xterm form) sends for a key code; for scripted tests.
std::string bytesForKey(std::uint16_t code);

}  // namespace console
