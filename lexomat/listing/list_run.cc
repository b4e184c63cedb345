#include "lexomat/listing/list_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "lexomat/listing/list_inputs.h"
#include "lexomat/listing/list_merge.h"
#include "lexomat/listing/list_options.h"
#include "lexomat/listing/list_output.h"
#include "lexomat/listing/list_partial.h"
#include "lexomat/listing/list_progress.h"
#include "lexomat/listing/list_select.h"
#include "lexomat/listing/usage.h"
#include "lexomat/words/recapitalise.h"
#include "lexomat/words/threaded_reading.h"
#include "lexomat/words/word_path.h"

namespace lexomat {

namespace {

// A message on standard error: "lexomat: " and one line.
void complain(const ListStreams& io, const std::string& message) {
  OutputStream err{io.err, {}, 0};
  putText(err, "lexomat: " + message + "\n");
  flushOutput(err);  // nowhere left to report a failure of this one
}

// Opens the document as named; kListDone, or the failure already reported.
int openForList(const std::string& file, const ListStreams& io, DocumentReader& r,
                const std::function<void()>& beforeMessage = {}) {
  if (file == "-") {
    adoptDocument(r, io.in);
    return kListDone;
  }
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    const int err = errno;
    if (beforeMessage) beforeMessage();
    complain(io, "cannot open " + shownName(file) + ": " + std::strerror(err));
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
    if (beforeMessage) beforeMessage();
    complain(io, "cannot read " + shownName(file) + ": " + std::strerror(problem));
    return kListFailed;
  }
  adoptDocument(r, fd);
  return kListDone;
}

std::string totals(const WordTable& t) {
  return "TOTAL NUMBER OF WORDS IN DOCUMENT: " + std::to_string(t.totalWords) +
         "\nNUMBER OF DIFFERENT WORDS: " + std::to_string(t.uniqueWords) + "\n";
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

// Reads one document into the word table, from a fresh reading
// state; the code that ended its reading.
FailureCode readOne(WordPath& w, DocumentReader& document, const ListOptions& o,
                    ReadingNotes& notes, const std::function<void(std::uint64_t)>& bytesRead) {
  w.extraction = ExtractionState{};
  // The fast road on every core: the same table as analyseDocument's plain
  // steps give. Today's rules (--unicode) have the plain steps only, on
  // one thread.
  if (w.unicode) {
    const FailureCode code = analyseDocument(w, document);
    notes.readError = document.readError;
    return code;
  }
  ThreadedOptions threaded;
  threaded.threads = o.threads > 0 ? o.threads : availableCores();
  notes = ReadingNotes{};
  const FailureCode code =
      readDocumentThreaded(document.fd, w.acceptTable, w.wordTable, threaded, &notes, bytesRead);
  return code;
}

int listDocuments(const ListOptions& o, const ListStreams& io) {
  // A file given twice is refused before anything is read.
  std::vector<InputIdentity> identities;
  for (const std::string& file : o.files) identities.push_back(identifyByName(file, io.in));
  if (std::string problem; !checkInputsDiffer(identities, &problem)) {
    complain(io, problem);
    return kListFailed;
  }
  WordPath w;
  DocumentReader document;
  applyListOptions(w, o);
  int status = kListDone;
  FailureCode stop = kInputPastEnd;
  std::string stoppedIn;  // the file in which reading stopped short
  bool sawUtf8Letter = false;
  bool ctrlZBeforeEnd = false;
  bool anyOpened = false;
  // The progress line: the bytes of all the files, when each is a file.
  std::uint64_t total = 0;
  for (const std::string& file : o.files) {
    struct stat st;
    if (file == "-" || stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
      total = 0;
      break;
    }
    total += static_cast<std::uint64_t>(st.st_size);
  }
  ProgressLine progress = startProgress(io.err, o.progress, total);
  std::uint64_t doneBefore = 0;  // bytes of the files already read
  std::uint64_t doneHere = 0;
  const auto bytesRead = [&](std::uint64_t n) {
    doneHere = n;
    showProgress(progress, doneBefore + n);
  };
  for (const std::string& file : o.files) {
    document = DocumentReader{};
    doneBefore += doneHere;
    doneHere = 0;
    if (openForList(file, io, document, [&progress] { endProgress(progress); }) != kListDone) {
      status = kListFailed;  // reported; the others are still counted
      continue;
    }
    anyOpened = true;
    ReadingNotes notes;
    const FailureCode code = readOne(w, document, o, notes, bytesRead);
    if (!w.unicode) {
      document.sawUtf8Letter = notes.sawUtf8Letter;
      document.ctrlZBeforeEnd = notes.ctrlZBeforeEnd;
    }
    sawUtf8Letter |= document.sawUtf8Letter;
    ctrlZBeforeEnd |= document.ctrlZBeforeEnd;
    // Standard input stays open: it belongs to whoever gave it.
    if (file == "-")
      document.fd = -1;
    else
      closeDocument(document);
    if (code == kInputPastEnd) continue;
    if (code == kTableFull || code == kOutOfMemory) {
      stop = code;
      stoppedIn = file;
      break;
    }
    endProgress(progress);
    complain(io, "cannot read " + shownName(file) + ": " +
                     (notes.readError != 0 ? std::strerror(notes.readError) : "read error") +
                     " (the listing covers only the part read)");
    status = kListFailed;
  }
  endProgress(progress);
  document.sawUtf8Letter = sawUtf8Letter;
  document.ctrlZBeforeEnd = ctrlZBeforeEnd;
  // Not one document could be opened: nothing to list (the messages said
  // why).
  if (!anyOpened) return kListFailed;

  // Whatever was read is listed, as the interactive results do after a
  // problem; the status and the notice tell a script it is partial.
  putInOrder(w.wordTable);
  OutputStream out{io.out, {}, 0};
  bool written;
  if (o.partial) {
    const PartialEnd end = stop == kTableFull                             ? PartialEnd::tableFull
                           : stop != kInputPastEnd || status != kListDone ? PartialEnd::incomplete
                                                                          : PartialEnd::complete;
    written = writePartial(out, w.wordTable, partialHeader(w.acceptTable, w.unicode), end,
                           isatty(io.out) == 1) &&
              flushOutput(out);
  } else {
    recapitalise(w.wordTable, w.unicode);
    std::vector<int> entries;
    if (std::string problem; !entriesToList(w.wordTable, o, w.unicode, entries, &problem)) {
      complain(io, problem);
      return kListFailed;
    }
    written =
        writeEntries(out, w.wordTable, entries, o.format, isatty(io.out) == 1) && flushOutput(out);
  }
  if (!written) {
    complain(io, std::string("write error: ") + std::strerror(out.error));
    return kListFailed;
  }
  if (!o.partial) {
    OutputStream err{io.err, {}, 0};
    putText(err, totals(w.wordTable));
    if (!flushOutput(err)) return kListFailed;
  }
  for (const std::string& hint : classicRuleHints(document)) complain(io, hint);

  if (stop == kTableFull) {
    complain(io, "the table is full at " + std::to_string(w.wordTable.tableCapacity) +
                     " different words, in " + shownName(stoppedIn) +
                     ": the listing covers only the part of the documents read before the "
                     "next new word (a larger --capacity raises the limit; without "
                     "--capacity there is none)");
    return kListTableFull;
  }
  if (stop == kOutOfMemory) {
    complain(io, "out of memory in " + shownName(stoppedIn) +
                     ": the listing covers only the part of the documents read");
    return kListFailed;
  }
  return status;
}

}  // namespace

int runListCommand(const std::vector<std::string>& args, const ListStreams& io,
                   std::string_view version) {
  ListOptions o;
  if (std::string problem; !parseListOptions(args, o, &problem)) {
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
    if (o.merge) {
      MergeOptions m;
      m.inputs = o.files;
      m.partial = o.partial;
      m.listing = &o;
      // The merge writes as it goes: no line among its output on a
      // terminal.
      ProgressLine progress = startProgress(io.err, o.progress && isatty(io.out) != 1, 0);
      m.progress = [&progress](std::uint64_t done, std::uint64_t total) {
        progress.total = total;
        showProgress(progress, done);
      };
      m.beforeMessages = [&progress] { endProgress(progress); };
      const int status = runMerge(m, io);
      endProgress(progress);
      return status;
    }
    return listDocuments(o, io);
  } catch (const std::bad_alloc&) {
    complain(io, "out of memory");
    return kListFailed;
  }
}

}  // namespace lexomat
