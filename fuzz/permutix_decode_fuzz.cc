// permutix's decoder over any command words. The input is the words the
// shell would pass, separated by NUL bytes (argv words can hold any byte
// but NUL). Whatever they are, decoding gives one of its three outcomes (1 to 3 strings when
// decoded), and the strings it decodes never hold more bytes than the words joined by single
// blanks: every decoded byte comes from some character of the text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "permutix/decode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> words;
  bool plainWords = true;  // no quote and no backslash anywhere
  if (!text.empty()) {
    std::size_t start = 0;
    for (;;) {
      const std::size_t nul = text.find('\0', start);
      words.push_back(text.substr(start, nul == std::string_view::npos ? nul : nul - start));
      if (nul == std::string_view::npos) break;
      start = nul + 1;
    }
  }
  std::size_t joinedLength = 0;
  for (std::string_view w : words) {
    joinedLength += w.size();
    if (w.find_first_of("\"\\") != std::string_view::npos) plainWords = false;
  }
  if (!words.empty()) joinedLength += words.size() - 1;

  permutix::DecodedStrings decoded;
  const permutix::DecodeStatus status = permutix::decodeStrings(words, decoded);
  FUZZ_CHECK(status == permutix::DecodeStatus::decoded ||
             status == permutix::DecodeStatus::tooManyStrings ||
             status == permutix::DecodeStatus::missingQuote);
  if (status != permutix::DecodeStatus::decoded) return 0;
  const int count = decoded.count;
  FUZZ_CHECK(count >= 1 && count <= 3);

  std::size_t decodedLength = 0;
  for (int i = 0; i < 3; ++i) {
    const std::string& s = decoded.strings[i];
    FUZZ_CHECK(s.find('\0') == std::string::npos);
    if (i >= count) FUZZ_CHECK(s.empty());
    decodedLength += s.size();
  }
  FUZZ_CHECK(decodedLength <= joinedLength);

  // Words with no quote and no backslash are taken exactly as they are:
  // one string per word.
  if (plainWords) {
    const std::size_t wordCount = words.empty() ? 1 : words.size();
    FUZZ_CHECK(static_cast<std::size_t>(count) == wordCount);
    for (std::size_t i = 0; i < words.size(); ++i) FUZZ_CHECK(decoded.strings[i] == words[i]);
  }

  // Decoding is a pure function of the words: a second run into the same
  // record gives the same strings.
  permutix::DecodedStrings again = decoded;
  FUZZ_CHECK(permutix::decodeStrings(words, again) == status);
  FUZZ_CHECK(again.count == count);
  FUZZ_CHECK(again.strings == decoded.strings);
  return 0;
}
