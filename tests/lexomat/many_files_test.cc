// lexomat --list over many files on threads against --threads 1: the same
// standard output, standard error (totals, notices, per-file messages and
// hints, in the same order) and exit status, byte for byte, whether the
// files are small, large, or mixed, wherever a limited table fills, with
// files that cannot be read among them, standard input among them, and a
// FIFO, which the threads open only where one thread would open it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "lexomat/listing/list_run.h"
#include "random_document.h"
#include "temp_files.h"

namespace lexomat {
namespace {

struct Listed {
  int status = -1;
  std::string out;
  std::string err;
  bool operator==(const Listed&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Listed& r) {
  return out << "status " << r.status << ", " << r.out.size() << " bytes out, error output:\n"
             << r.err;
}

std::string contents(int fd) {
  std::string text;
  char buf[65536];
  lseek(fd, 0, SEEK_SET);
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  close(fd);
  return text;
}

// Runs `list` with a writer on the FIFO `path` beside it. With `text`, it
// writes it once a reading opens the FIFO. Past a deadline it opens the
// FIFO again and again, which frees a reading stuck in its open for want
// of a writer, and notes that in `stuck`.
Listed besideFifo(const std::function<Listed()>& list, const std::string& path,
                  const std::optional<std::string>& text, bool* stuck) {
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  std::thread writer([&] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool written = !text;
    std::unique_lock<std::mutex> hold(m);
    while (!done) {
      const bool late = std::chrono::steady_clock::now() >= deadline;
      if (!written || late) {
        // Opens only while a reading has the FIFO open, or waits in its open.
        if (const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC); fd >= 0) {
          if (!written) {
            // Small enough for the FIFO's buffer: written at once.
            EXPECT_EQ(write(fd, text->data(), text->size()), static_cast<ssize_t>(text->size()));
            written = true;
          } else {
            *stuck = true;
          }
          close(fd);
        }
      }
      cv.wait_for(hold, std::chrono::milliseconds(1));
    }
  });
  const Listed r = list();
  {
    std::lock_guard<std::mutex> hold(m);
    done = true;
  }
  cv.notify_all();
  writer.join();
  return r;
}

class ManyFiles : public testing::TempFiles {
 protected:
  // `lexomat --list ARGS`, with `input` on standard input through a pipe.
  Listed list(std::vector<std::string> args, const std::string& input = {}) {
    args.insert(args.begin(), "--list");
    int pipeEnds[2];
    EXPECT_EQ(pipe(pipeEnds), 0);
    // Small enough for the pipe's buffer: written before the run reads.
    EXPECT_LT(input.size(), std::size_t{60000});
    EXPECT_EQ(write(pipeEnds[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
    close(pipeEnds[1]);
    ListStreams io;
    io.in = pipeEnds[0];
    io.out = memfd_create("out", MFD_CLOEXEC);
    io.err = memfd_create("err", MFD_CLOEXEC);
    Listed r;
    r.status = runListCommand(args, io);
    r.out = contents(io.out);
    r.err = contents(io.err);
    close(pipeEnds[0]);
    return r;
  }

  std::vector<std::string> documents(const std::string& stem, int count,
                                     const testing::DocumentShape& shape) {
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i)
      paths.push_back(file(stem + std::to_string(i), testing::randomDocument(rng, shape) + " own" +
                                                         stem + std::to_string(i) + "word\n"));
    return paths;
  }

  std::mt19937 rng{41};
};

struct Case {
  std::string name;
  std::vector<std::string> args;  // before the files
  std::vector<std::string> files;
  std::string input;  // on standard input, for "-"
  int status;         // --threads 1's, to show the case is what it says
  // Written to the FIFO among the files once it is opened; none: no writer
  // comes (the reading must not open it).
  std::optional<std::string> fifoText = std::nullopt;
};

TEST_F(ManyFiles, EveryCoreListsAsOneThreadDoes) {
  testing::DocumentShape small;
  small.vocabulary = 200;
  small.words = 300;
  small.oddBytes = true;
  testing::DocumentShape large = small;
  large.vocabulary = 3000;
  large.words = 200000;  // about 1 MiB: read in parts
  const std::vector<std::string> smalls = documents("small", 300, small);
  std::vector<std::string> mixed = documents("mixed", 30, small);
  const std::vector<std::string> larges = documents("large", 3, large);
  mixed.insert(mixed.begin() + 5, larges[0]);
  mixed.insert(mixed.begin() + 17, larges[1]);
  mixed.push_back(larges[2]);
  // Files that cannot be read, and a Ctrl-Z and UTF-8 letters for the hints.
  std::vector<std::string> unreadable(smalls.begin(), smalls.begin() + 40);
  unreadable.insert(unreadable.begin() + 10, dir + "/no-such-file");
  unreadable.insert(unreadable.begin() + 20, dir);  // a directory
  unreadable.insert(unreadable.begin() + 30, file("ctrl-z", "Before it\x1a after it\n"));
  unreadable.insert(unreadable.begin() + 31, file("utf8", "caf\xc3\xa9 na\xc3\xafve\n"));
  unreadable.push_back(dir + "/no-such-file-either");
  std::vector<std::string> withInput(smalls.begin(), smalls.begin() + 50);
  withInput.insert(withInput.begin() + 25, "-");
  withInput.insert(withInput.begin() + 26, larges[0]);
  // A FIFO, and a regular file of its text in its place where the table's
  // filling is found.
  const std::string fifo = dir + "/fifo";
  EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string fifoText = "From the FIFO.  Its Own Words, fifoword\n";
  std::vector<std::string> withFifo(smalls.begin(), smalls.begin() + 20);
  withFifo.insert(withFifo.begin() + 10, fifo);
  std::vector<std::string> withFifoTwin = withFifo;
  withFifoTwin[10] = file("fifo-twin", fifoText);
  // Different words only at its end, past many parts: the table fills in
  // its last part while the ones before it are counted.
  std::string lateWords;
  for (int i = 0; i < 90000; ++i) lateWords += "alpha beta gamma\n";
  for (int i = 0; i < 300; ++i) lateWords += " late" + std::to_string(i);
  const std::vector<std::string> lateThenFifo = {file("late", lateWords + "\n"), fifo};

  // One more than the different words of the files before `end`: the
  // table fills in the file there.
  const auto fillingAt = [&](const std::vector<std::string>& files, std::size_t end) {
    std::vector<std::string> args = {"--threads", "1", "--no-progress"};
    args.insert(args.end(), files.begin(), files.begin() + static_cast<long>(end));
    const Listed before = list(args);
    const std::string marker = "NUMBER OF DIFFERENT WORDS: ";
    const std::size_t at = before.err.find(marker);
    EXPECT_NE(at, std::string::npos) << before;
    return at == std::string::npos
               ? std::string("1")
               : std::to_string(std::stoi(before.err.substr(at + marker.size())) + 1);
  };

  const std::vector<Case> cases = {
      {"many small files", {}, smalls, {}, kListDone},
      {"large files among small ones", {}, mixed, {}, kListDone},
      {"a limited table filling in the middle file, a large one",
       {"--capacity", fillingAt(mixed, 17)},
       mixed,
       {},
       kListTableFull},
      {"a limited table filling in the first small file",
       {"--capacity", "20"},
       smalls,
       {},
       kListTableFull},
      {"files that cannot be read among them", {}, unreadable, {}, kListFailed},
      // The file after it cannot be opened: one thread never comes to it.
      {"a limited table filling just before an unreadable file",
       {"--capacity", fillingAt(unreadable, 9)},
       unreadable,
       {},
       kListTableFull},
      {"a limited table filling after unreadable files",
       {"--capacity", fillingAt(unreadable, 33)},
       unreadable,
       {},
       kListTableFull},
      {"standard input among them", {}, withInput, "From standard input.  Its Words\n", kListDone},
      {"standard input on its own", {"--capacity", "0"}, {"-"}, "Only\x1a this\n", kListDone},
      // With no writer, a FIFO opened at all would block the reading.
      {"a limited table filling at the end of a large file before a FIFO",
       {"--capacity", "100"},
       lateThenFifo,
       {},
       kListTableFull},
      {"a limited table filling in a small file just before a FIFO",
       {"--capacity", fillingAt(withFifo, 9)},
       withFifo,
       {},
       kListTableFull},
      {"a FIFO among small files, read in its turn", {}, withFifo, {}, kListDone, fifoText},
      {"a limited table filling after a FIFO read in its turn",
       {"--capacity", fillingAt(withFifoTwin, 15)},
       withFifo,
       {},
       kListTableFull,
       fifoText},
      // Read first without the limit: the FIFO must be opened once only.
      {"a large limited table not filling, a FIFO among the files",
       {"--capacity", "100000"},
       withFifo,
       {},
       kListDone,
       fifoText},
  };
  for (const Case& c : cases) {
    const auto run = [&](const std::string& threads) {
      std::vector<std::string> args = {"--threads", threads, "--no-progress"};
      args.insert(args.end(), c.args.begin(), c.args.end());
      args.insert(args.end(), c.files.begin(), c.files.end());
      if (std::find(c.files.begin(), c.files.end(), fifo) == c.files.end())
        return list(args, c.input);
      bool stuck = false;
      const Listed r = besideFifo([&] { return list(args, c.input); }, fifo, c.fifoText, &stuck);
      EXPECT_FALSE(stuck) << c.name << ", " << threads << " threads: stuck opening the FIFO";
      return r;
    };
    const Listed one = run("1");
    ASSERT_EQ(one.status, c.status) << c.name << ": " << one;
    for (const std::string threads : {"2", "5", "16"})
      EXPECT_EQ(run(threads), one) << c.name << ", " << threads << " threads";
  }
}

}  // namespace
}  // namespace lexomat
