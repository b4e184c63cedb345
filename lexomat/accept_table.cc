#include "lexomat/accept_table.h"

namespace lexomat {

void loadSpecialChars(Analyser& a) { a.specialChars = kSpecialCharCodes; }

void buildAcceptTable(Analyser& a) {
  for (const auto& [low, high] : kWordCharRanges)
    for (int c = low; c <= high; ++c) a.acceptTable[c] = kEitherEnd;
  a.acceptTable['#'] = kEitherEnd;
  a.acceptTable['$'] = kEitherEnd;
  a.acceptTable['%'] = kEitherEnd;
  if (a.excludeDigits) stripDigits(a);
}

void stripDigits(Analyser& a) {
  for (int c = '0'; c <= '9'; ++c) a.acceptTable[c] = kStripped;
}

}  // namespace lexomat
