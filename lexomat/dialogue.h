// The dialogue around the chooser: the three introduction screens, the
// special-character chooser and the digits question.
#pragma once

#include "lexomat/analyser.h"

namespace lexomat {

// The introduction screens; Esc on the first skips the rest.
void showIntroduction(Analyser& a);
// The chooser; returns once the digits question after Esc is answered.
void runChooser(Analyser& a);
// The digits question on the chooser screen; sets excludeDigits.
void askDigits(Analyser& a);

}  // namespace lexomat
