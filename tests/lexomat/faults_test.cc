// lexomat under faults: documents it cannot read, documents that change
// under it, binary files and one enormous word. Each runs the analyser from
// the file-name prompt on, on the headless console, the way the driver does
// it: the name typed, the document read, the failure sorted, and either the
// name asked again or the results shown and paged to their end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "console/keys.h"
#include "console/screen.h"
#include "console/text_output.h"
#include "headless.h"
#include "lexomat/screens/analyser.h"
#include "lexomat/screens/driver.h"
#include "lexomat/screens/recovery.h"
#include "lexomat/screens/results.h"
#include "lexomat/screens/screen_text.h"
#include "lexomat/words/accept_table.h"
#include "lexomat/words/word_path.h"
#include "temp_dir.h"
#include "unprivileged.h"

namespace lexomat {
namespace {

// What one session from the file-name prompt to the end gave.
struct Session {
  std::vector<FailureCode> codes;  // one per name typed
  bool resultsShown = false;
  bool problemFlag = false;
  std::uint64_t totalWords = 0;
  int uniqueWords = 0;
};

// A fresh analyser on a headless console as the driver leaves it at the
// file-name prompt: normal colours, a clear screen, the default acceptance
// table. Returns the backend whose script types the keys.
console::HeadlessBackend& startAtPrompt(console::Console& con, Analyser& a) {
  console::HeadlessBackend& keys = console::useHeadless(con);
  a.con = &con;
  console::setColours(con, kNormalFg, kNormalBg, kNormalBorder);
  console::clearScreen(con);
  buildAcceptTable(a.words.acceptTable, a.words.excludeDigits);
  return keys;
}

// The analyser from the file-name prompt on, with the default acceptance
// table, through the driver's own prompt loop: the names are typed in turn
// while the prompt asks for one; the results are then paged through to
// their end and left with Esc. `afterOpen` runs once the document is open,
// before it is read.
Session runFromPrompt(const std::vector<std::string>& names,
                      const std::function<void(Analyser&)>& afterOpen = {}) {
  console::Console con;
  Analyser a;
  console::HeadlessBackend& keys = startAtPrompt(con, a);

  Session s;
  for (const std::string& name : names) console::scriptText(keys, name + "\r");
  PromptLoopHooks hooks;
  hooks.afterOpen = afterOpen;
  hooks.afterAttempt = [&s](FailureCode code) { s.codes.push_back(code); };
  try {
    readDocumentFromPrompt(a, hooks);
    s.resultsShown = true;
  } catch (const console::Closed&) {
    // Every name typed failed, and the prompt asked for one more.
  }
  if (s.resultsShown) {
    // Any key leaves the summary; then every paging key, then Esc.
    keys.input.push_back(" ");
    console::scriptKeys(keys, {console::key::PgDn, console::key::CtrlPgDn, console::key::PgUp,
                               console::key::CtrlPgUp, console::key::Esc});
    showResults(a);
  }
  closeDocument(a.document);
  s.problemFlag = a.problemFlag;
  s.totalWords = a.words.wordTable.totalWords;
  s.uniqueWords = a.words.wordTable.uniqueWords;
  return s;
}

TEST(LexomatFaults, UnreadableFileIsABadNameAndTheNameIsAskedAgain) {
  // The session runs as an ordinary user, whom the file's mode shuts out.
  const textkit_test::TempDir dir("textkit-lexfault");
  const std::string secret = dir.write("secret.txt", "hidden words\n");
  const std::string open = dir.write("open.txt", "open words\n");
  ASSERT_EQ(chmod(secret.c_str(), 0), 0);
  ASSERT_EQ(chmod(open.c_str(), 0644), 0);
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);

  const textkit_test::ChildResult result = textkit_test::runUnprivileged([&] {
    const Session s = runFromPrompt({secret, open});
    return s.codes.size() == 2 && s.codes[0] == kBadFileNumber &&
           failureKind(s.codes[0]) == FailureKind::nameFailure && s.codes[1] == kInputPastEnd &&
           s.resultsShown && !s.problemFlag && s.totalWords == 2;
  });
  if (result == textkit_test::ChildResult::noUserChange) GTEST_SKIP() << "cannot give up root here";
  EXPECT_EQ(result, textkit_test::ChildResult::passed)
      << "want: permission denied (52), a bad name; then the second name read to its end";
}

TEST(LexomatFaults, ADocumentRemovedOrReplacedWhileOpenIsReadWhole) {
  // The open document is what is read, whatever becomes of its name.
  const textkit_test::TempDir dir("textkit-lexfault");
  const std::string doc = dir.write("doc.txt", "one two three\nfour five\n");
  const std::string other = dir.write("other.txt", "something else entirely\n");
  struct ChangeCase {
    const char* what;
    std::function<void()> change;
  };
  const std::vector<ChangeCase> cases = {
      {"removed", [&] { ASSERT_EQ(unlink(doc.c_str()), 0); }},
      {"replaced", [&] { ASSERT_EQ(rename(other.c_str(), doc.c_str()), 0); }},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.what);
    dir.write("doc.txt", "one two three\nfour five\n");
    dir.write("other.txt", "something else entirely\n");
    const Session s = runFromPrompt({doc}, [&](Analyser&) { c.change(); });
    ASSERT_EQ(s.codes, std::vector<FailureCode>{kInputPastEnd});
    EXPECT_FALSE(s.problemFlag);
    EXPECT_EQ(s.totalWords, 5u);
  }
}

TEST(LexomatFaults, RunningOutOfMemoryWhileReadingShowsThePartialResults) {
  // Memory that runs out anywhere in the reading (here as soon as the
  // document is open) is a failure like the others: the results follow,
  // with the notice that they cover only the part read.
  const textkit_test::TempDir dir("textkit-lexfault");
  const std::string doc = dir.write("doc.txt", "some words\n");
  const Session s = runFromPrompt({doc}, [](Analyser&) { throw std::bad_alloc(); });
  EXPECT_EQ(s.codes, std::vector<FailureCode>{kOutOfMemory});
  EXPECT_TRUE(s.resultsShown);
  EXPECT_TRUE(s.problemFlag);
  EXPECT_EQ(s.totalWords, 0u);
}

TEST(LexomatFaults, ADocumentTruncatedWhileReadEndsWhereItNowEnds) {
  // The document shrinks to nothing after the first block has been read:
  // the reading ends there, as at any end of a document, and the words of
  // that block, the last one cut where the block ended, are the results.
  const textkit_test::TempDir dir("textkit-lexfault");
  std::string text;
  for (int i = 0; i < 400; ++i) text += "alpha beta gamma delta\n";
  const std::string doc = dir.write("doc.txt", text);
  constexpr std::size_t kBlock = 100;
  const std::string firstBlock = text.substr(0, kBlock);

  WordPath whole;
  buildAcceptTable(whole.acceptTable, false);
  DocumentReader wholeDocument;
  const std::string prefix = dir.write("prefix.txt", firstBlock);
  ASSERT_EQ(openDocument(wholeDocument, prefix), kNoFailure);
  ASSERT_EQ(analyseDocument(whole, wholeDocument), kInputPastEnd);
  closeDocument(wholeDocument);

  WordPath w;
  buildAcceptTable(w.acceptTable, false);
  DocumentReader document;
  document.blockSize = kBlock;
  ASSERT_EQ(openDocument(document, doc), kNoFailure);
  bool truncated = false;
  const FailureCode code = analyseDocument(w, document, [&] {
    if (!truncated) {
      truncated = true;
      ASSERT_EQ(truncate(doc.c_str(), 0), 0);
    }
  });
  closeDocument(document);
  EXPECT_EQ(code, kInputPastEnd);
  EXPECT_EQ(failureKind(code), FailureKind::endOfDocument);
  EXPECT_EQ(w.wordTable.totalWords, whole.wordTable.totalWords);
  EXPECT_EQ(w.wordTable.wordText, whole.wordTable.wordText);
  EXPECT_EQ(w.wordTable.wordFreq, whole.wordTable.wordFreq);
}

TEST(LexomatFaults, BinaryFilesAreReadToTheirEndAndListed) {
  const textkit_test::TempDir dir("textkit-lexfault");
  // NULs are dropped, bytes above 127 are stripped from the ends of words
  // but stay inside them, and a Ctrl-Z ends the document.
  static constexpr char kSmall[] =
      "caf\xe9 \x80\x81wo\0rd\xff"
      "s x\r\nmore\x1a hidden words\n";
  const std::string small = dir.write("small.bin", std::string(kSmall, sizeof kSmall - 1));
  // Any bytes at all: a megabyte from a fixed seed, with no Ctrl-Z to end
  // it early, through the reading, the summary and every listing page.
  std::mt19937 random(7);
  std::string noise(1 << 20, '\0');
  for (char& c : noise) {
    c = static_cast<char>(random() % 256);
    if (c == '\x1a') c = ' ';
  }
  const std::string big = dir.write("noise.bin", noise);

  const Session s = runFromPrompt({small});
  ASSERT_EQ(s.codes, std::vector<FailureCode>{kInputPastEnd});
  EXPECT_FALSE(s.problemFlag);
  EXPECT_EQ(s.totalWords, 4u);  // caf, word\xffs, x, more
  EXPECT_EQ(s.uniqueWords, 4);

  const Session n = runFromPrompt({big});
  ASSERT_EQ(n.codes.size(), 1u);
  EXPECT_TRUE(n.codes[0] == kInputPastEnd || n.codes[0] == kTableFull) << n.codes[0];
  EXPECT_EQ(n.problemFlag, n.codes[0] == kTableFull);
  EXPECT_TRUE(n.resultsShown);
  EXPECT_GT(n.totalWords, 0u);
}

TEST(LexomatFaults, OneWordOfTenMebibytesIsOneWord) {
  // 10 MiB with no blank and no line end: 41,121 pieces joined into one
  // word, kept whole, then shown on the summary and listed.
  const textkit_test::TempDir dir("textkit-lexfault");
  std::string word(10 << 20, 'w');
  word.back() = 'z';
  const std::string doc = dir.write("word.txt", word);
  console::Console con;
  Analyser a;
  console::HeadlessBackend& keys = startAtPrompt(con, a);
  console::scriptText(keys, doc + "\r");
  EXPECT_EQ(readDocumentFromPrompt(a), kInputPastEnd);
  EXPECT_FALSE(a.problemFlag);
  ASSERT_EQ(a.words.wordTable.uniqueWords, 1);
  EXPECT_EQ(a.words.wordTable.totalWords, 1u);
  EXPECT_TRUE(a.words.wordTable.wordText[1] == word);  // the entry, before any order is made
  keys.input.push_back(" ");
  console::scriptKeys(keys, {console::key::PgDn, console::key::Esc});
  showResults(a);
  closeDocument(a.document);
  // Its row would take far more lines than the screen holds: the word is
  // shown cut to its column with the mark, the help bar stays in place.
  EXPECT_EQ(console::rowText(con, 0).substr(0, 28), "     1  " + std::string(18, 'w') + "\u00bb");
  EXPECT_EQ(console::rowText(con, 1), std::string(80, ' '));
  EXPECT_NE(console::rowText(con, 22).find(" Use PgDn, PgUp"), std::string::npos);
}

}  // namespace
}  // namespace lexomat
