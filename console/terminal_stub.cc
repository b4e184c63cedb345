// Stands in until the terminal backend lands: no terminal can be opened yet.
#include "console/terminal.h"

namespace console {

std::unique_ptr<Backend> openTerminal(const TerminalOptions&, std::string& error) {
  error = "the terminal backend is not built yet";
  return nullptr;
}

void closeTerminal(Console&) {}

}  // namespace console
