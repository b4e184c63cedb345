#include "scrmeter/meter.h"

#include <algorithm>
#include <iterator>

#include "console/keys.h"
#include "scrmeter/blank_screen.h"
#include "scrmeter/count_list.h"
#include "scrmeter/key_line.h"
#include "scrmeter/movement.h"
#include "scrmeter/screen_access.h"

namespace scrmeter {

namespace {

using Action = void (*)(Meter&);

struct KeyAction {
  std::uint8_t code;  // scan code of an extended key, or the character
  Action action;
};

void skipBackward(Meter& m) {
  int n = askAmount(m.con, m.amounts, "Skip -");
  skipCells(m.state, -n);
}

void skipForward(Meter& m) {
  int n = askAmount(m.con, m.amounts, "Skip +");
  skipCells(m.state, n);
}

// Extended keys (character code 0), by scan code. Every other scan code,
// keypad minus, centre and plus without a character among them, does nothing.
constexpr KeyAction kExtendedKeys[] = {
    {console::scanCode(console::key::Home),
     [](Meter& m) { jumpTo(m.state, m.con, m.state.row, 0); }},
    {console::scanCode(console::key::Up), [](Meter& m) { moveUp(m.state); }},
    {console::scanCode(console::key::PgUp), [](Meter& m) { jumpTo(m.state, m.con, 0, 0); }},
    {console::scanCode(console::key::Left), [](Meter& m) { moveLeft(m.state); }},
    {console::scanCode(console::key::Right), [](Meter& m) { moveRight(m.state); }},
    {console::scanCode(console::key::End),
     [](Meter& m) { jumpTo(m.state, m.con, m.state.row, m.state.geometry.lastCol()); }},
    {console::scanCode(console::key::Down), [](Meter& m) { moveDown(m.state); }},
    {console::scanCode(console::key::PgDn),
     [](Meter& m) {
       jumpTo(m.state, m.con, m.state.geometry.lastRow(), m.state.geometry.lastCol());
     }},
};

// Character keys, after a-z have been made upper case. The grey and keypad
// plus, minus and 5 deliver the same characters.
constexpr KeyAction kCharacterKeys[] = {
    {'C', [](Meter& m) { toggleCounting(m.state, m.con); }},
    {'W', [](Meter& m) { recordCount(m.state, m.con); }},
    {'*', [](Meter& m) { markSave(m.state, m.con); }},
    {'0', [](Meter& m) { setOffset(m.state, m.con, 0); }},
    {'1', [](Meter& m) { setOffset(m.state, m.con, 1); }},
    {'-', skipBackward},
    {'+', skipForward},
    {'5',
     [](Meter& m) {  // centre of the work area
       jumpTo(m.state, m.con, m.state.geometry.centreRow(), m.state.geometry.centreCol());
     }},
};

template <std::size_t N>
void dispatch(const KeyAction (&table)[N], std::uint8_t code, Meter& m) {
  for (const KeyAction& entry : table) {
    if (entry.code == code) {
      entry.action(m);
      return;
    }
  }
}

void refreshStatus(Meter& m) {
  showPosition(m.state, m.con);
  if (m.state.counting) showCount(m.state, m.con);
}

// The exit sequence up to the output, which is written once the terminal
// has been given back.
void finishScreen(Meter& m, MeterRun& run) {
  display::setCursorShape(m.con, 11, 12);
  display::setCursor(m.con, m.state.geometry.keyLine(), 0);
  display::putCharAttr(m.con, U' ', kBlankAttr, m.state.geometry.cols);
  if (m.state.saveScreen) run.screenText = captureWorkArea(m.state.geometry, m.con);
}

}  // namespace

void startMeter(Meter& meter) {
  drawKeyLine(meter.state, meter.con);
  display::setCursorShape(meter.con, 0, 12);
  display::setCursor(meter.con, meter.state.row, meter.state.col);
}

bool handleKey(Meter& meter, std::uint16_t key) {
  std::uint8_t scan = console::scanCode(key);
  std::uint8_t ch = console::charCode(key);
  if (ch == 0) {
    dispatch(kExtendedKeys, scan, meter);
  } else {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<std::uint8_t>(ch - 32);
    if (scan == console::scanCode(console::key::Esc) || ch == 'E') return false;
    dispatch(kCharacterKeys, ch, meter);
  }
  refreshStatus(meter);
  return true;
}

bool takeTerminalSize(Meter& meter) {
  const Geometry old = meter.state.geometry;
  if (!display::followTerminalSize(meter.con)) return false;
  MeterState& s = meter.state;
  s.geometry = Geometry{display::screenRows(meter.con), display::screenCols(meter.con)};
  // The old key line, now inside the work area, is given back as finish
  // gives it back: light grey blanks.
  if (old.keyLine() < s.geometry.keyLine()) {
    display::setCursor(meter.con, old.keyLine(), 0);
    display::putCharAttr(meter.con, U' ', kBlankAttr, std::min(old.cols, s.geometry.cols));
  }
  // The cursor is kept inside; the count follows the move it makes.
  const int row = std::min<int>(s.row, s.geometry.lastRow());
  const int col = std::min<int>(s.col, s.geometry.lastCol());
  s.count += s.geometry.linear(row, col) - s.geometry.linear(s.row, s.col);
  s.row = static_cast<std::int16_t>(row);
  s.col = static_cast<std::int16_t>(col);
  redrawKeyLine(s, meter.con);
  display::setCursor(meter.con, s.row, s.col);
  return true;
}

MeterRun runMeter(Meter& meter) {
  MeterRun run;
  startMeter(meter);
  try {
    for (;;) {
      std::uint16_t key = display::readKey(meter.con);
      if (meter.followsTerminal) takeTerminalSize(meter);
      if (!handleKey(meter, key)) break;
    }
  } catch (const console::Closed&) {
    run.ending = Ending::terminalGone;
  }
  finishScreen(meter, run);
  return run;
}

}  // namespace scrmeter
