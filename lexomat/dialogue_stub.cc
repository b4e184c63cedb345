// Stand-ins until the introduction and the chooser are written.
#include "lexomat/dialogue.h"

namespace lexomat {
void showIntroduction(Analyser&) {}
void runChooser(Analyser&) {}
void askDigits(Analyser&) {}
}  // namespace lexomat
