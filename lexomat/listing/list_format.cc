#include "lexomat/listing/list_format.h"

#include <charconv>
#include <cstdio>

#include "base/cp437.h"
#include "base/utf8.h"

namespace lexomat {

namespace {

void appendNumber(std::string& out, std::uint64_t value) {
  char number[24];
  const auto end = std::to_chars(number, number + sizeof number, value).ptr;
  out.append(number, end);
}

void appendHex(std::string& out, const char* form, unsigned value) {
  char text[16];
  const int n = std::snprintf(text, sizeof text, form, value);
  out.append(text, static_cast<std::size_t>(n));
}

bool isBidiControl(char32_t ch) {
  return (ch >= 0x202A && ch <= 0x202E) || (ch >= 0x2066 && ch <= 0x2069);
}

bool isC1(char32_t ch) { return ch >= 0x80 && ch <= 0x9F; }

// The valid UTF-8 character at the front of bytes, or 0 for an invalid
// byte (an unfinished character at the end included).
int characterAt(const unsigned char* bytes, std::size_t size, char32_t& ch) {
  return static_cast<int>(base::decodeUtf8(bytes, size, ch).length);
}

// Does the word need anything done to it for `visible`? Most words do
// not, and are copied whole.
bool holdsControls(std::string_view word) {
  for (const char c : word) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F || b >= 0x80) return true;
  }
  return false;
}

void appendCsvField(std::string& out, std::string_view word, bool visible) {
  std::string shown;
  if (visible && holdsControls(word)) {
    appendVisible(shown, word);
    word = shown;
  }
  if (word.find_first_of(",\"\r\n") == std::string_view::npos) {
    out.append(word);
    return;
  }
  out.push_back('"');
  for (const char c : word) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

void appendJsonString(std::string& out, std::string_view word, bool visible) {
  out.push_back('"');
  const auto* bytes = reinterpret_cast<const unsigned char*>(word.data());
  for (std::size_t i = 0; i < word.size();) {
    const unsigned char b = bytes[i];
    if (b < 0x80) {
      ++i;
      switch (b) {
        case '"': out.append("\\\""); break;
        case '\\': out.append("\\\\"); break;
        case '\b': out.append("\\b"); break;
        case '\f': out.append("\\f"); break;
        case '\n': out.append("\\n"); break;
        case '\r': out.append("\\r"); break;
        case '\t': out.append("\\t"); break;
        default:
          if (b < 0x20 || (visible && b == 0x7F))
            appendHex(out, "\\u%04x", b);
          else
            out.push_back(static_cast<char>(b));
      }
      continue;
    }
    char32_t ch = 0;
    const int n = characterAt(bytes + i, word.size() - i, ch);
    if (n == 0) {
      base::appendUtf8(out, base::cp437Glyph(b));
      ++i;
      continue;
    }
    if (visible && (isC1(ch) || isBidiControl(ch)))
      appendHex(out, "\\u%04x", static_cast<unsigned>(ch));
    else
      out.append(word.substr(i, static_cast<std::size_t>(n)));
    i += static_cast<std::size_t>(n);
  }
  out.push_back('"');
}

}  // namespace

std::string_view listingStart(ListFormat format) {
  return format == ListFormat::csv ? "frequency,word\r\n" : "";
}

void appendVisible(std::string& out, std::string_view word) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(word.data());
  for (std::size_t i = 0; i < word.size();) {
    const unsigned char b = bytes[i];
    if (b < 0x20 || b == 0x7F) {
      out.push_back('^');
      out.push_back(static_cast<char>(b ^ 0x40));  // ESC ^[, DEL ^?
      ++i;
      continue;
    }
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
      ++i;
      continue;
    }
    char32_t ch = 0;
    const int n = characterAt(bytes + i, word.size() - i, ch);
    if (n == 0) {
      if (b <= 0x9F)
        appendHex(out, "\\x%02x", b);
      else
        out.push_back(static_cast<char>(b));
      ++i;
      continue;
    }
    if (isC1(ch) || isBidiControl(ch))
      appendHex(out, "\\u%04x", static_cast<unsigned>(ch));
    else
      out.append(word.substr(i, static_cast<std::size_t>(n)));
    i += static_cast<std::size_t>(n);
  }
}

void appendListingLine(std::string& out, ListFormat format, std::uint64_t frequency,
                       std::string_view word, bool visible) {
  switch (format) {
    case ListFormat::tsv:
      appendNumber(out, frequency);
      out.push_back('\t');
      if (visible && holdsControls(word))
        appendVisible(out, word);
      else
        out.append(word);
      out.push_back('\n');
      break;
    case ListFormat::csv:
      appendNumber(out, frequency);
      out.push_back(',');
      appendCsvField(out, word, visible);
      out.append("\r\n");
      break;
    case ListFormat::json:
      out.append("{\"word\": ");
      appendJsonString(out, word, visible);
      out.append(", \"frequency\": ");
      appendNumber(out, frequency);
      out.append("}\n");
      break;
  }
}

}  // namespace lexomat
