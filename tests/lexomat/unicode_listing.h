// The first listing page of a document read with --unicode, drawn on the
// headless console as the interactive program draws it.
#pragma once

#include <string_view>

#include "lexomat/screens/results.h"
#include "lexomat/words/recapitalise.h"
#include "screen_fixture.h"
#include "word_fixture.h"

namespace lexomat::testing {

struct UnicodeListing : ScreenFixture {
  explicit UnicodeListing(std::string_view document) {
    WordPath read = defaultWordPath();
    read.unicode = true;
    analyseBytes(read, document);
    a.words.unicode = true;
    a.words.wordTable = read.wordTable;
    recapitalise(a.words.wordTable, true);
    a.listing = firstPage(a.words.wordTable.uniqueWords);
    drawPage(con, a.words.wordTable, a.listing, a.words.unicode);
  }
};

}  // namespace lexomat::testing
