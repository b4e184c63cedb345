#include "lexomat/list_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "lexomat/analyser.h"
#include "lexomat/list_threads.h"
#include "lexomat/list_options.h"
#include "lexomat/list_output.h"
#include "lexomat/results.h"
#include "lexomat/usage.h"
#include "lexomat/word_path.h"

namespace lexomat {

namespace {

// A message on standard error: "lexomat: " and one line.
void complain(const ListStreams& io, const std::string& message) {
  OutputStream err{io.err, {}, 0};
  putText(err, "lexomat: " + message + "\n");
  flushOutput(err);  // nowhere left to report a failure of this one
}

// The file as messages name it.
std::string shownName(const ListOptions& o) {
  return o.file == "-" ? "standard input" : "'" + o.file + "'";
}

// Opens the document as named; kListDone, or the failure already reported.
int openForList(const ListOptions& o, const ListStreams& io,
                DocumentReader& r) {
  if (o.file == "-") {
    adoptDocument(r, io.in);
    return kListDone;
  }
  const int fd = open(o.file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    complain(io, "cannot open " + shownName(o) + ": " + std::strerror(errno));
    return kListFailed;
  }
  // A directory opens for reading on Linux but is no document.
  struct stat st;
  int problem = 0;
  if (fstat(fd, &st) != 0)
    problem = errno;
  else if (S_ISDIR(st.st_mode))
    problem = EISDIR;
  if (problem != 0) {
    close(fd);
    complain(io, "cannot read " + shownName(o) + ": " + std::strerror(problem));
    return kListFailed;
  }
  adoptDocument(r, fd);
  return kListDone;
}

std::string totals(const WordTable& t) {
  return "TOTAL NUMBER OF WORDS IN DOCUMENT: " + std::to_string(t.totalWords) +
         "\nNUMBER OF DIFFERENT WORDS: " + std::to_string(t.uniqueWords) +
         "\n";
}

// What the classic rules did to a document written today, for a reader who
// may not expect it; the listing itself stays as those rules give it.
std::vector<std::string> classicRuleHints(const DocumentReader& r) {
  std::vector<std::string> hints;
  if (r.unicode) return hints;
  if (r.sawUtf8Letter)
    hints.push_back(
        "the document holds UTF-8 letters, which these rules cut out of words; "
        "--unicode reads it as UTF-8 text");
  if (r.ctrlZBeforeEnd)
    hints.push_back(
        "a Ctrl-Z ended the document before the end of the file, and the rest "
        "was not read; --unicode reads on");
  return hints;
}

int listDocument(const ListOptions& o, const ListStreams& io) {
  Analyser a;
  applyListOptions(a, o);
  if (const int status = openForList(o, io, a.document); status != kListDone)
    return status;
  // The fast road on every core: the same table as analyseDocument's plain
  // steps give. Today's rules (--unicode) have the plain steps only, on
  // one thread.
  ThreadedOptions threaded;
  threaded.threads = o.threads > 0 ? o.threads : availableCores();
  ReadingNotes notes;
  const FailureCode code =
      a.unicode ? analyseDocument(a)
                : readDocumentThreaded(a.document.fd, a.acceptTable, a.wordTable, threaded,
                                       &notes);
  if (!a.unicode) {
    a.document.readError = notes.readError;
    a.document.sawUtf8Letter = notes.sawUtf8Letter;
    a.document.ctrlZBeforeEnd = notes.ctrlZBeforeEnd;
  }
  // Standard input stays open: it belongs to whoever gave it.
  if (o.file == "-")
    a.document.fd = -1;
  else
    closeDocument(a.document);

  // Whatever was read is listed, as the interactive results do after a
  // problem; the status and the notice tell a script it is partial.
  putInOrder(a.wordTable);
  recapitalise(a.wordTable, a.unicode);
  OutputStream out{io.out, {}, 0};
  if (!writeListing(out, a.wordTable) || !flushOutput(out)) {
    complain(io, std::string("write error: ") + std::strerror(out.error));
    return kListFailed;
  }
  OutputStream err{io.err, {}, 0};
  putText(err, totals(a.wordTable));
  if (!flushOutput(err)) return kListFailed;
  for (const std::string& hint : classicRuleHints(a.document)) complain(io, hint);

  switch (code) {
    case kInputPastEnd:
      return kListDone;
    case kTableFull:
      complain(io, "the table is full at " +
                       std::to_string(a.wordTable.tableCapacity) +
                       " different words: the listing covers only the part of "
                       "the document read before the next new word "
                       "(--capacity raises the limit)");
      return kListTableFull;
    case kOutOfMemory:
      complain(io,
               "out of memory: the listing covers only the part of the "
               "document read");
      return kListFailed;
    default:
      complain(io, "cannot read " + shownName(o) + ": " +
                       (a.document.readError != 0
                            ? std::strerror(a.document.readError)
                            : "read error") +
                       " (the listing covers only the part read)");
      return kListFailed;
  }
}

}  // namespace

int runListCommand(const std::vector<std::string>& args, const ListStreams& io,
                   std::string_view version) {
  ListOptions o;
  if (const std::string problem = parseListOptions(args, o); !problem.empty()) {
    complain(io, problem + " (try 'lexomat --help')");
    return kListUsage;
  }
  if (o.help || o.version) {
    OutputStream out{io.out, {}, 0};
    if (o.help)
      putText(out, kUsage);
    else
      putText(out, "lexomat (textkit) " + std::string(version) + "\n" TEXTKIT_LICENCE "\n");
    if (flushOutput(out)) return kListDone;
    complain(io, std::string("write error: ") + std::strerror(out.error));
    return kListFailed;
  }
  try {
    return listDocument(o, io);
  } catch (const std::bad_alloc&) {
    complain(io, "out of memory");
    return kListFailed;
  }
}

}  // namespace lexomat
