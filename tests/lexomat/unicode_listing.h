// The first listing page of a document read with --unicode, drawn on the
// headless console as the interactive program draws it.
#pragma once

#include <string_view>

#include "lexomat/results.h"
#include "screen_fixture.h"
#include "word_fixture.h"

namespace lexomat::testing {

struct UnicodeListing : ScreenFixture {
  explicit UnicodeListing(std::string_view document) {
    Analyser read = defaultAnalyser();
    read.unicode = true;
    analyseBytes(read, document);
    a.unicode = true;
    a.wordTable = read.wordTable;
    recapitalise(a.wordTable, true);
    a.listing = firstPage(a.wordTable.uniqueWords);
    drawPage(a);
  }
};

}  // namespace lexomat::testing
