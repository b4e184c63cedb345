#include "lexomat/words/accept_table.h"

namespace lexomat {

void loadSpecialChars(SpecialChars& specialChars) { specialChars = kSpecialCharCodes; }

void buildAcceptTable(AcceptTable& acceptTable, bool excludeDigits) {
  for (const auto& [low, high] : kWordCharRanges)
    for (int c = low; c <= high; ++c) acceptTable[c] = kEitherEnd;
  acceptTable['#'] = kEitherEnd;
  acceptTable['$'] = kEitherEnd;
  acceptTable['%'] = kEitherEnd;
  if (excludeDigits) stripDigits(acceptTable);
}

void stripDigits(AcceptTable& acceptTable) {
  for (int c = '0'; c <= '9'; ++c) acceptTable[c] = kStripped;
}

}  // namespace lexomat
