// The console's key decoder over any byte stream, fed the way the key read
// feeds it: bytes arrive in reads of varying size, and now and then the
// short wait after an unfinished sequence passes with nothing new.
//
// Input layout: two bytes that seed the read sizes and the pauses, then the
// stream. Checked on every decoding step:
//  - every byte is consumed, each step consumes at least one and no more
//    than it was given, and after the wait no step asks for more;
//  - a control sequence (ESC [ or ESC O, then parameter and intermediate
//    bytes 0x20-0x3F, then one final byte 0x40-0x7E) is consumed whole,
//    however long it is: up to its final byte, or up to the first byte that
//    cannot belong to it (a control character, DEL or a byte above 0x7E),
//    or, after the wait, to the end of what has arrived. None of its bytes
//    is left over to be delivered later as typed characters;
//  - the decoder keeps only a little in hand: a sequence too long to wait
//    for is dropped as far as it has come, and the rest of it as it
//    arrives (the decoder is then "skipping", which only the end of the
//    sequence, a byte that cannot belong to it or the wait ends).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "console/keys.h"
#include "fuzz_check.h"

namespace {

constexpr char kEsc = 0x1B;

// Most bytes the decoder may hold while it waits for more: a short
// sequence's worth (no key takes more than a dozen).
constexpr std::size_t kMostInHand = 64;

bool belongsToSequence(unsigned char b) { return b >= 0x20 && b <= 0x7E; }

// How many bytes from bytes[at] (an ESC followed by '[' or 'O') the control
// sequence takes; 0 when it has not arrived whole yet.
std::size_t sequenceLength(const std::string& bytes, std::size_t at, bool waited) {
  std::size_t i = at + 2;
  // The Linux console's function keys: ESC [ [ and one letter.
  if (bytes[at + 1] == '[' && i < bytes.size() && bytes[i] == '[') {
    if (i + 1 == bytes.size()) return waited ? bytes.size() - at : 0;
    return (belongsToSequence(static_cast<unsigned char>(bytes[i + 1])) ? i + 2 : i + 1) - at;
  }
  for (; i < bytes.size(); ++i)
    if (bytes[i] < 0x20 || bytes[i] > 0x3F) break;
  if (i == bytes.size()) return waited ? bytes.size() - at : 0;
  const unsigned char b = static_cast<unsigned char>(bytes[i]);
  if (b >= 0x40 && b <= 0x7E) return i + 1 - at;
  return i - at;  // cut short; that byte is decoded anew
}

bool startsSequence(const std::string& bytes, std::size_t at) {
  return at + 2 <= bytes.size() && bytes[at] == kEsc &&
         (bytes[at + 1] == '[' || bytes[at + 1] == 'O');
}

// Says which bytes were decoded how, before the check fails.
void explain(const std::string& pending, bool waited, std::size_t used, std::size_t length) {
  std::fprintf(stderr, "pending (%s):", waited ? "after the wait" : "more may come");
  for (std::size_t i = 0; i < pending.size() && i < 96; ++i)
    std::fprintf(stderr, " %02x", static_cast<unsigned char>(pending[i]));
  std::fprintf(stderr, "\nthe decoder used %zu bytes; the sequence takes %zu\n", used, length);
}

// Where a step's bytes must end, as this target works it out on its own.
struct Model {
  bool skipping = false;  // dropping the rest of a sequence too long to keep
};

void expectUsed(const std::string& pending, bool waited, std::size_t used, std::size_t length) {
  if (used != length) explain(pending, waited, used, length);
  FUZZ_CHECK(used == length);
}

// The rest of a sequence too long to keep: its parameter and intermediate
// bytes and its final byte go; true when this step is accounted for.
bool checkSkipping(Model& model, const std::string& pending, bool waited, std::size_t used) {
  if (!model.skipping) return false;
  model.skipping = false;
  if (waited) return false;  // the wait ended it: decoded anew
  std::size_t i = 0;
  while (i < pending.size() && pending[i] >= 0x20 && pending[i] <= 0x3F) ++i;
  if (i == pending.size()) {
    model.skipping = true;
    expectUsed(pending, waited, used, i);
    return true;
  }
  const unsigned char b = static_cast<unsigned char>(pending[i]);
  if (b >= 0x40 && b <= 0x7E) {
    expectUsed(pending, waited, used, i + 1);
    return true;
  }
  if (i == 0) return false;  // that byte is decoded anew at once
  expectUsed(pending, waited, used, i);
  return true;
}

// Checks a sequence starting at pending[at] (after `at` bytes of Alt).
void checkSequence(Model& model, const std::string& pending, bool waited, std::size_t used,
                   std::size_t at) {
  const std::size_t length = sequenceLength(pending, at, waited);
  if (length != 0) {
    expectUsed(pending, waited, used, at + length);
    return;
  }
  // Not all there yet, and too long to wait for: all of it goes now.
  expectUsed(pending, waited, used, pending.size());
  model.skipping = true;
}

// Checks one step's consumption against where the sequence at the front of
// `pending`, if any, ends.
void checkStep(Model& model, const std::string& pending, bool waited, std::size_t used) {
  if (checkSkipping(model, pending, waited, used)) return;
  if (pending[0] != kEsc) return;
  if (startsSequence(pending, 0)) {
    if (pending.size() == 2 && !waited) return;  // decided once more arrives
    checkSequence(model, pending, waited, used, 0);
    return;
  }
  // ESC ESC [ ...: the first ESC alone (the Esc key), or Alt with the
  // sequence that follows, taken whole.
  if (pending.size() >= 3 && pending[1] == kEsc && startsSequence(pending, 1) && used != 1)
    checkSequence(model, pending, waited, used, 1);
}

struct Rng {
  std::uint32_t state;
  std::uint32_t next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  Rng rng{0x9E3779B9u ^ (static_cast<std::uint32_t>(data[0]) << 8 | data[1])};
  const std::string_view stream(reinterpret_cast<const char*>(data) + 2, size - 2);

  console::KeyDecoder decoder;
  const std::string& pending = decoder.pending;
  Model model;
  std::size_t arrived = 0;   // bytes of the stream handed to the decoder
  std::size_t consumed = 0;  // bytes the decoder has used up
  bool waited = false;
  for (int guard = 0;; ++guard) {
    FUZZ_CHECK(guard < 4 * static_cast<int>(size) + 16);  // every step makes progress
    const console::Decoded d = console::decodeKey(decoder, waited);
    if (d.kind == console::Decoded::needMore) {
      FUZZ_CHECK(!waited || pending.empty());  // only a skip ended by the wait
      FUZZ_CHECK(pending.size() <= kMostInHand);
      if (model.skipping && !pending.empty()) {
        // A byte that cannot belong to the sequence has ended the skip, and
        // waits for the rest of its key (ESC, the start of a UTF-8 character).
        const unsigned char b = static_cast<unsigned char>(pending[0]);
        FUZZ_CHECK(b < 0x20 || b > 0x3F);
        model.skipping = false;
      }
      FUZZ_CHECK(decoder.skipping == model.skipping);
      waited = false;
      const bool more = arrived < stream.size();
      const bool unfinished = !pending.empty() || decoder.skipping;
      if (more && (!unfinished || rng.next() % 4 != 0)) {
        const std::size_t take = std::min<std::size_t>(1 + rng.next() % 8, stream.size() - arrived);
        decoder.pending.append(stream.substr(arrived, take));
        arrived += take;
        continue;
      }
      if (!unfinished) break;  // the stream has ended, all of it decoded
      waited = true;           // the short wait passes with nothing new
      if (pending.empty()) model.skipping = false;
      continue;
    }
    FUZZ_CHECK(d.used >= 1 && d.used <= pending.size());
    checkStep(model, pending, waited, d.used);
    decoder.pending.erase(0, d.used);
    consumed += d.used;
    waited = false;
  }
  FUZZ_CHECK(pending.empty());
  FUZZ_CHECK(consumed == stream.size());
  return 0;
}
