// The screen fixture in the analyser's normal colours on a cleared screen,
// as the driver leaves it before the dialogue starts; the screen checks of
// tests/support read what the dialogue drew.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "headless.h"
#include "lexomat/screens/screen_text.h"
#include "screen_checks.h"
#include "screen_fixture.h"

namespace dialogue_test {

// The chooser's characters in screen order: ! " & ' ( ) * + , - . / : ; < =
// > ? @ [ \ ] ^ _ ` { | } ~
inline constexpr std::array<std::uint8_t, 29> kChooserCodes = {
    33, 34, 38, 39, 40, 41, 42, 43, 44, 45, 46,  47,  58,  59, 60,
    61, 62, 63, 64, 91, 92, 93, 94, 95, 96, 123, 124, 125, 126};

// The digits question as the user reads it; the answer follows at column 70.
inline constexpr std::string_view kQuestion =
    "Should numbers (digits) be included in analysis (y/n)?  ";

class DialogueTest : public ::testing::Test, protected lexomat::testing::ScreenFixture {
 protected:
  void SetUp() override {
    a.specialChars = kChooserCodes;
    a.answerEchoPause = std::chrono::milliseconds(0);  // the answers are judged at once
    lexomat::normalColours(con);
    console::clearScreen(con);
  }

  // A lone Esc is told from the start of a key sequence by the pause after
  // it, as on a terminal.
  void pressEsc() {
    keys->input.push_back("\x1b");
    keys->input.push_back("");
  }
  void press(std::initializer_list<std::uint16_t> codes) { console::scriptKeys(*keys, codes); }
  void type(std::string_view text) { console::scriptText(*keys, text); }
};

}  // namespace dialogue_test
