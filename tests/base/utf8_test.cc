// UTF-8 both ways: what the terminal is sent and what it sends back.
#include "base/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace base {
namespace {

DecodedUtf8 decode(const std::string& bytes, char32_t& ch) {
  return decodeUtf8(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), ch);
}

TEST(Utf8, EncodeAndDecode) {
  for (char32_t ch : {U'a', U'é', U'═', U'世', U'😀'}) {
    std::string bytes;
    appendUtf8(bytes, ch);
    char32_t back = 0;
    const DecodedUtf8 whole = decode(bytes, back);
    EXPECT_EQ(whole.front, Utf8Front::kCharacter);
    EXPECT_EQ(whole.length, bytes.size());
    EXPECT_EQ(back, ch);
    if (bytes.size() > 1) {  // a start that is not finished yet
      const DecodedUtf8 start = decode(bytes.substr(0, bytes.size() - 1), back);
      EXPECT_EQ(start.front, Utf8Front::kUnfinished);
      EXPECT_EQ(start.length, 0u);
      EXPECT_EQ(back, ch) << "an unfinished start leaves the character alone";
    }
  }
  char32_t ch = 0;
  EXPECT_EQ(decode("", ch).front, Utf8Front::kUnfinished);
  const unsigned char overlong[] = {0xC0, 0xAF};
  const unsigned char surrogate[] = {0xED, 0xA0, 0x80};
  EXPECT_EQ(decodeUtf8(overlong, 2, ch).front, Utf8Front::kInvalid);
  EXPECT_EQ(decodeUtf8(surrogate, 3, ch).front, Utf8Front::kInvalid);
}

// Bytes that are no character: each must be refused at once, not taken as
// one nor waited on as an unfinished start.
TEST(Utf8, MalformedStartsAreRefused) {
  const std::vector<std::string> malformed = {
      "\x80",              // a continuation byte alone
      "\xBF",              // the last continuation byte alone
      "\xC1\xBF",          // overlong two-byte form of U+007F
      "\xE0\x80\xAF",      // overlong three-byte form
      "\xF0\x80\x80\xAF",  // overlong four-byte form
      "\xF4\x90\x80\x80",  // past U+10FFFF
      "\xF5\x80\x80\x80",  // a start byte no character has
      "\xFF",
      "\xC3\x28",      // a start whose next byte is no continuation
      "\xE2\x82\x28",  // the same in the third byte
  };
  for (const std::string& bytes : malformed) {
    char32_t ch = U'?';
    const DecodedUtf8 decoded = decode(bytes, ch);
    EXPECT_EQ(decoded.front, Utf8Front::kInvalid) << testing::PrintToString(bytes);
    EXPECT_EQ(decoded.length, 0u);
    EXPECT_EQ(ch, U'?') << "a refused start leaves the character alone";
  }
}

TEST(Utf8, WhatIsNoScalarValueIsSentAsTheReplacementCharacter) {
  for (char32_t ch :
       {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}, char32_t{0xFFFFFFFF}}) {
    std::string bytes;
    appendUtf8(bytes, ch);
    EXPECT_EQ(bytes, "\xEF\xBF\xBD") << std::hex << static_cast<unsigned>(ch);
  }
  std::string edge;
  appendUtf8(edge, 0x10FFFF);  // the last scalar value is still itself
  char32_t back = 0;
  EXPECT_EQ(decode(edge, back).length, 4u);
  EXPECT_EQ(back, char32_t{0x10FFFF});
}

}  // namespace
}  // namespace base
