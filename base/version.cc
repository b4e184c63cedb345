#include "base/version.h"

namespace base {

std::string versionText(std::string_view program) {
  std::string text(program);
  text += " (textkit) " TEXTKIT_VERSION "\n" TEXTKIT_LICENCE "\n";
  return text;
}

}  // namespace base
