#include "permutix/decode.h"

#include <limits>

namespace permutix {

namespace {

// The letters a backslash turns into control bytes, in either case.
struct EscapeLetter {
  char letter;
  int byte;
};
constexpr EscapeLetter kEscapeLetters[] = {
    {'n', 10}, {'N', 10},  // line feed
    {'t', 9},  {'T', 9},   // tab
    {'r', 13}, {'R', 13},  // carriage return
    {'b', 8},  {'B', 8},   // backspace
    {'f', 12}, {'F', 12},  // form feed
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Cuts a string at its first NUL: a "\0" escape ends the string for every
// later use, and whatever was decoded after it is ignored.
void cutAtNul(std::string& s) {
  size_t nul = s.find('\0');
  if (nul != std::string::npos) s.resize(nul);
}

// Decodes the characters of one word outside a quoted section, starting at
// `pos`. Returns the position after the characters handled; stops at an
// opening double quote (which it consumes, setting `inQuote`).
size_t decodePlain(std::string_view word, size_t pos, std::string& out, bool& inQuote) {
  while (pos < word.size()) {
    char c = word[pos];
    if (c == '"') {
      inQuote = true;
      return pos + 1;
    }
    if (c != '\\') {
      out += c;
      ++pos;
      continue;
    }
    // A backslash that ends the word has nothing to escape: it is itself.
    if (pos + 1 == word.size()) {
      out += '\\';
      return pos + 1;
    }
    char next = word[pos + 1];
    if (const std::optional<char> letterByte = escapeLetterByte(next)) {
      out += *letterByte;
      pos += 2;
    } else if (isDigit(next)) {
      // Only the low eight bits of the number count, so it is reduced as it
      // is read and no run of digits can overflow. The digits end with the
      // word.
      unsigned value = 0;
      pos += 1;
      while (pos < word.size() && isDigit(word[pos])) {
        value = (value * 10 + static_cast<unsigned>(word[pos] - '0')) % 256;
        ++pos;
      }
      out += static_cast<char>(value);
    } else {
      // Everything else, a double quote, a backslash, a blank, a tab or a
      // sign included, stands for itself.
      out += next;
      pos += 2;
    }
  }
  return pos;
}

// Decodes the characters of one word inside a quoted section, starting at
// `pos`: everything is literal, a backslash makes the next character literal
// too, and a double quote closes the section (clearing `inQuote`).
size_t decodeQuoted(std::string_view word, size_t pos, std::string& out, bool& inQuote) {
  while (pos < word.size()) {
    char c = word[pos];
    if (c == '"') {
      inQuote = false;
      return pos + 1;
    }
    if (c == '\\') {
      // A backslash that ends the word escapes the word boundary, which
      // inside a quoted section stands for a blank anyway; at the very end
      // of the words the section stays open.
      if (pos + 1 == word.size()) return pos + 1;
      out += word[pos + 1];
      pos += 2;
      continue;
    }
    out += c;
    ++pos;
  }
  return pos;
}

}  // namespace

std::optional<char> escapeLetterByte(char letter) {
  for (const EscapeLetter& escape : kEscapeLetters)
    if (escape.letter == letter) return static_cast<char>(escape.byte);
  return std::nullopt;
}

namespace {

// Decodes the words into `strings`, one string more at each boundary outside
// a quoted section. More than `most` strings give tooManyStrings as soon as
// the one too many begins.
DecodeStatus decodeInto(std::span<const std::string_view> words, size_t most,
                        std::vector<std::string>& strings) {
  strings.assign(1, std::string());
  bool inQuote = false;
  for (size_t w = 0; w < words.size(); ++w) {
    if (w > 0) {
      if (inQuote) {
        strings.back() += ' ';
      } else {
        if (strings.size() == most) return DecodeStatus::tooManyStrings;
        strings.emplace_back();
      }
    }
    std::string& out = strings.back();
    std::string_view word = words[w];
    size_t pos = 0;
    while (pos < word.size()) {
      pos = inQuote ? decodeQuoted(word, pos, out, inQuote) : decodePlain(word, pos, out, inQuote);
    }
  }
  if (inQuote) return DecodeStatus::missingQuote;
  for (std::string& s : strings) cutAtNul(s);
  return DecodeStatus::decoded;
}

}  // namespace

DecodeStatus decodeStrings(std::span<const std::string_view> words, DecodedStrings& decoded) {
  decoded = DecodedStrings{};
  std::vector<std::string> strings;
  const DecodeStatus status = decodeInto(words, decoded.strings.size(), strings);
  if (status != DecodeStatus::decoded) return status;
  decoded.count = static_cast<int>(strings.size());
  for (size_t i = 0; i < strings.size(); ++i) decoded.strings[i] = std::move(strings[i]);
  return status;
}

DecodeStatus decodeStringList(std::span<const std::string_view> words,
                              std::vector<std::string>& strings) {
  return decodeInto(words, std::numeric_limits<size_t>::max(), strings);
}

}  // namespace permutix
