#include "lexomat/listing/list_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "base/io.h"
#include "base/version.h"
#include "lexomat/listing/list_inputs.h"
#include "lexomat/listing/list_merge.h"
#include "lexomat/listing/list_options.h"
#include "lexomat/listing/list_output.h"
#include "lexomat/listing/list_partial.h"
#include "lexomat/listing/list_progress.h"
#include "lexomat/listing/list_select.h"
#include "lexomat/words/recapitalise.h"
#include "lexomat/words/thread_count.h"
#include "lexomat/words/threaded_reading.h"
#include "lexomat/words/word_path.h"
#include "lexomat/words/worker_team.h"

namespace lexomat {

namespace {

// A message on standard error: "lexomat: " and one line.
void complain(const ListStreams& streams, const std::string& message) {
  OutputStream err{streams.err, {}, 0};
  putText(err, "lexomat: " + message + "\n");
  flushOutput(err);  // nowhere left to report a failure of this one
}

// Opens the document as named: its descriptor, or -1 with the message that
// says why in *err.
int openForList(const std::string& file, const ListStreams& streams, std::string* err) {
  if (file == "-") return streams.in;
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    *err = "cannot open " + shownName(file) + ": " + std::strerror(errno);
    return -1;
  }
  // A directory opens for reading on Linux but is no document.
  struct stat st;
  int error = 0;
  if (fstat(fd, &st) != 0)
    error = errno;
  else if (S_ISDIR(st.st_mode))
    error = EISDIR;
  if (error != 0) {
    close(fd);
    *err = "cannot read " + shownName(file) + ": " + std::strerror(error);
    return -1;
  }
  return fd;
}

// True when the document named can be opened and read before the files
// ahead of it are counted: a regular file (or nothing that could block:
// a directory, a name that is not there, whose open fails at once). A FIFO
// may have no writer and its open would wait for one; standard input that
// is a pipe or a terminal would give away bytes that the reading, stopped
// at a full table before it, never counts.
bool opensWithoutWaiting(const std::string& file, const ListStreams& streams) {
  struct stat st;
  const int looked = file == "-" ? fstat(streams.in, &st) : stat(file.c_str(), &st);
  return looked != 0 || S_ISREG(st.st_mode) || S_ISDIR(st.st_mode);
}

// Standard input stays open: it belongs to whoever gave it.
void closeForList(const std::string& file, int fd) {
  if (file != "-") close(fd);
}

std::string totals(const WordTable& table) {
  return "TOTAL NUMBER OF WORDS IN DOCUMENT: " + std::to_string(table.totalWords) +
         "\nNUMBER OF DIFFERENT WORDS: " + std::to_string(table.uniqueWords) + "\n";
}

// What the classic rules did to a document written today, for a reader who
// may not expect it; the listing itself stays as those rules give it.
std::vector<std::string> classicRuleHints(bool unicode, bool sawUtf8Letter, bool ctrlZBeforeEnd) {
  std::vector<std::string> hints;
  if (unicode) return hints;
  if (sawUtf8Letter)
    hints.push_back(
        "the document holds UTF-8 letters, which these rules cut out of words; "
        "--unicode reads it as UTF-8 text");
  if (ctrlZBeforeEnd)
    hints.push_back(
        "a Ctrl-Z ended the document before the end of the file, and the rest "
        "was not read; --unicode reads on");
  return hints;
}

int listDocuments(const ListOptions& options, const ListStreams& streams) {
  // A file given twice is refused before anything is read.
  std::vector<InputIdentity> identities;
  for (const std::string& file : options.files)
    identities.push_back(identifyByName(file, streams.in));
  if (std::string problem; !checkInputsDiffer(identities, &problem)) {
    complain(streams, problem);
    return kListFailed;
  }
  WordPath path;
  applyListOptions(path, options);
  // The progress line: the bytes of all the files, when each is a file.
  std::uint64_t total = 0;
  for (const std::string& file : options.files) {
    struct stat st;
    if (file == "-" || stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
      total = 0;
      break;
    }
    total += static_cast<std::uint64_t>(st.st_size);
  }
  ProgressLine progress = startProgress(streams.err, options.progress, total);

  // The files are read as they come, on every core: one team of threads
  // takes them in turn, a small file whole, a large one in parts (today's
  // rules on the plain steps). What went wrong with each is told afterwards, in their order,
  // up to the file where the reading stopped, as one thread tells it.
  std::vector<std::string> problems(options.files.size());
  DocumentList documents;
  documents.count = options.files.size();
  documents.open = [&](std::size_t i) {
    return openForList(options.files[i], streams, &problems[i]);
  };
  documents.close = [&](std::size_t i, int fd) { closeForList(options.files[i], fd); };
  documents.opensAhead = [&](std::size_t i) {
    return opensWithoutWaiting(options.files[i], streams);
  };
  std::vector<DocumentOutcome> outcomes;
  ThreadedOptions threaded;
  threaded.threads = threadsToRead(options.threads);
  threaded.unicode = path.unicode;
  threaded.excludeDigits = path.excludeDigits;
  std::optional<WorkerTeam> team;
  if (threaded.threads > 1) threaded.team = &team.emplace(threaded.threads);
  readDocumentsThreaded(documents, path.acceptTable, path.wordTable, threaded, outcomes,
                        [&progress](std::uint64_t n) { showProgress(progress, n); });
  endProgress(progress);

  int status = kListDone;
  FailureCode stop = kInputPastEnd;
  std::string stoppedIn;  // the file in which reading stopped short
  bool sawUtf8Letter = false;
  bool ctrlZBeforeEnd = false;
  bool anyOpened = false;
  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    const std::string& file = options.files[i];
    const DocumentOutcome& out = outcomes[i];
    if (!out.opened) {
      complain(streams, problems[i]);
      status = kListFailed;  // the others are still counted
      continue;
    }
    anyOpened = true;
    sawUtf8Letter |= out.notes.sawUtf8Letter;
    ctrlZBeforeEnd |= out.notes.ctrlZBeforeEnd;
    if (out.code == kInputPastEnd) continue;
    if (out.code == kTableFull || out.code == kOutOfMemory) {
      stop = out.code;
      stoppedIn = file;
      break;
    }
    complain(streams,
             "cannot read " + shownName(file) + ": " +
                 (out.notes.readError != 0 ? std::strerror(out.notes.readError) : "read error") +
                 " (the listing covers only the part read)");
    status = kListFailed;
  }
  // Not one document could be opened: nothing to list (the messages said
  // why).
  if (!anyOpened) return kListFailed;

  // Whatever was read is listed, as the interactive results do after a
  // problem; the status and the notice tell a script it is partial.
  putInOrder(path.wordTable);
  OutputStream out{streams.out, {}, 0};
  bool written;
  std::optional<ListOrder> shortOrder;  // the order listed when the one asked had no room
  if (options.partial) {
    const PartialEnd end = stop == kTableFull                             ? PartialEnd::tableFull
                           : stop != kInputPastEnd || status != kListDone ? PartialEnd::incomplete
                                                                          : PartialEnd::complete;
    written = writePartial(out, path.wordTable, partialHeader(path.acceptTable, path.unicode), end,
                           isatty(streams.out) == 1) &&
              flushOutput(out);
  } else {
    recapitalise(path.wordTable, path.unicode);
    std::vector<int> entries;
    try {
      if (std::string problem;
          !entriesToList(path.wordTable, options, path.unicode, entries, &problem)) {
        complain(streams, problem);
        return kListFailed;
      }
    } catch (const std::bad_alloc&) {
      // Not even the order's slower ways had room: what was counted is
      // still listed, in an order that needs none, and the notice says so.
      shortOrder = entriesShortOfMemory(path.wordTable, options, entries);
    }
    written =
        writeEntries(out, path.wordTable, entries, options.format, isatty(streams.out) == 1) &&
        flushOutput(out);
  }
  if (!written) {
    complain(streams, std::string("write error: ") + std::strerror(out.error));
    return kListFailed;
  }
  if (!options.partial) {
    OutputStream err{streams.err, {}, 0};
    putText(err, totals(path.wordTable));
    if (!flushOutput(err)) return kListFailed;
  }
  for (const std::string& hint : classicRuleHints(path.unicode, sawUtf8Letter, ctrlZBeforeEnd))
    complain(streams, hint);

  if (shortOrder) {
    complain(streams, std::string("out of memory while putting the words in order: they are "
                                  "listed in ") +
                          (*shortOrder == ListOrder::frequency ? "frequency" : "alphabetical") +
                          " order");
    status = kListFailed;
  }
  if (stop == kTableFull) {
    complain(streams, "the table is full at " + std::to_string(path.wordTable.tableCapacity) +
                          " different words, in " + shownName(stoppedIn) +
                          ": the listing covers only the part of the documents read before the "
                          "next new word (a larger --capacity raises the limit; without "
                          "--capacity there is none)");
    return shortOrder ? kListFailed : kListTableFull;
  }
  if (stop == kOutOfMemory) {
    complain(streams, "out of memory in " + shownName(stoppedIn) +
                          ": the listing covers only the part of the documents read");
    return kListFailed;
  }
  return status;
}

// The whole run, apart from a shortage of memory.
int runList(const std::vector<std::string>& args, const ListStreams& streams) {
  ListOptions options;
  if (std::string problem; !parseListOptions(args, options, &problem)) {
    complain(streams, problem + " (try 'lexomat --help')");
    return kListUsage;
  }
  if (options.help || options.version) {
    OutputStream out{streams.out, {}, 0};
    putText(out, options.help ? std::string(usageText()) : base::versionText("lexomat"));
    if (flushOutput(out)) return kListDone;
    complain(streams, std::string("write error: ") + std::strerror(out.error));
    return kListFailed;
  }
  if (options.merge) {
    MergeOptions merge;
    merge.inputs = options.files;
    merge.partial = options.partial;
    merge.listing = &options;
    // The merge writes as it goes: no line among its output on a
    // terminal.
    ProgressLine progress =
        startProgress(streams.err, options.progress && isatty(streams.out) != 1, 0);
    merge.progress = [&progress](std::uint64_t done, std::uint64_t total) {
      progress.total = total;
      showProgress(progress, done);
    };
    merge.beforeMessages = [&progress] { endProgress(progress); };
    const int status = runMerge(merge, streams);
    endProgress(progress);
    return status;
  }
  return listDocuments(options, streams);
}

}  // namespace

int runListCommand(const std::vector<std::string>& args, const ListStreams& streams) {
  try {
    return runList(args, streams);
  } catch (const std::bad_alloc&) {
    // Written as it stands: a message put together could need memory too.
    int error = 0;
    base::writeAll(streams.err, "lexomat: out of memory\n", &error);
    return kListFailed;
  }
}

}  // namespace lexomat
