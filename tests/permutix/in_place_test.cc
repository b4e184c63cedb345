// Files edited in place: each kind of file and what it keeps, each fault
// and that it leaves the file as it was with no temporary file beside it,
// the report, --dry-run, and the leading words that ask for all of it.
#include "permutix/in_place.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "permutix/temp_file.h"
#include "run_binary.h"
#include "unprivileged.h"

namespace {

namespace fs = std::filesystem;
using permutix_test::BinaryStreams;
using permutix_test::readFile;
using permutix_test::runPermutixBinary;
using permutix_test::writeFile;
using textkit_test::TempDir;

// The names in a directory, sorted: a temporary file left behind shows here.
std::vector<std::string> namesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

struct stat statOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info;
}

permutix::Substitution catToDog() { return {{"cat", "dog"}}; }

// ---- the kinds of file ------------------------------------------------------

TEST(PermutixInPlace, EditsAndKeepsModeOwnerAndGroupAndReports) {
  TempDir dir("permutix-test");
  const std::string a = dir.write("a.txt", "a cat, a cat\n");
  const std::string b = dir.write("b.txt", "cats\n");
  ASSERT_EQ(::chmod(a.c_str(), 04751), 0);
  ASSERT_EQ(::chown(a.c_str(), 65534, 65534), 0) << "the tests run as root";
  ASSERT_EQ(::chmod(a.c_str(), 04751), 0);  // chown cleared set-user-ID
  auto run = runPermutixBinary({"--in-place", a, b, "--", "cat", "dog"}, BinaryStreams{});
  EXPECT_EQ(run.exitStatus, 0) << run.errors;
  EXPECT_EQ(run.errors, a + ": 2 replacements\n" + b + ": 1 replacements\n\n3 replacements made.");
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(readFile(a), "a dog, a dog\n");
  EXPECT_EQ(readFile(b), "dogs\n");
  struct stat info = statOf(a);
  EXPECT_EQ(info.st_mode & 07777, 04751u);
  EXPECT_EQ(info.st_uid, 65534u);
  EXPECT_EQ(info.st_gid, 65534u);
  EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"a.txt", "b.txt"}));
}

// A POSIX ACL as the kernel keeps it in system.posix_acl_access: version 2,
// then (tag, permissions, id) entries: the owner rw, user 65534 r, the group
// r, the mask r, others nothing.
std::string accessAcl() {
  std::string acl;
  auto add32 = [&](uint32_t v) { acl.append(reinterpret_cast<const char*>(&v), 4); };
  auto add16 = [&](uint16_t v) { acl.append(reinterpret_cast<const char*>(&v), 2); };
  add32(2);
  const uint32_t kUndefined = 0xffffffff;
  const struct {
    uint16_t tag, perm;
    uint32_t id;
  } entries[] = {{0x01, 6, kUndefined},
                 {0x02, 4, 65534},
                 {0x04, 4, kUndefined},
                 {0x10, 4, kUndefined},
                 {0x20, 0, kUndefined}};
  for (const auto& e : entries) {
    add16(e.tag);
    add16(e.perm);
    add32(e.id);
  }
  return acl;
}

std::string attribute(const std::string& path, const char* name) {
  char value[256];
  ssize_t size = ::getxattr(path.c_str(), name, value, sizeof value);
  return size < 0 ? "(none: " + std::string(std::strerror(errno)) + ")"
                  : std::string(value, static_cast<size_t>(size));
}

TEST(PermutixInPlace, KeepsExtendedAttributesAndTheAcl) {
  TempDir dir("permutix-test");
  const std::string file = dir.write("notes", "cat\n");
  const std::string acl = accessAcl();
  if (::setxattr(file.c_str(), "user.origin", "kept", 4, 0) != 0 ||
      ::setxattr(file.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0)
    GTEST_SKIP() << "the file system of " << dir.path() << " takes no extended attributes or ACLs";
  auto run = runPermutixBinary({"--in-place", file, "--", "cat", "dog"}, BinaryStreams{});
  EXPECT_EQ(run.exitStatus, 0) << run.errors;
  EXPECT_EQ(readFile(file), "dog\n");
  EXPECT_EQ(attribute(file, "user.origin"), "kept");
  EXPECT_EQ(attribute(file, "system.posix_acl_access"), acl);
  EXPECT_EQ(statOf(file).st_mode & 0777, 0640u) << "the ACL's mask is the group's bits";
}

TEST(PermutixInPlace, EditsASymlinksTargetAndKeepsTheLink) {
  TempDir dir("permutix-test");
  fs::create_directory(dir.path() / "real");
  const std::string target = dir.write("real/data", "cat\n");
  const std::string link = dir.file("link");
  ASSERT_EQ(::symlink("real/data", link.c_str()), 0);
  // The link and its target named together, and the target twice, count once.
  auto run =
      runPermutixBinary({"--in-place", link, target, target, "--", "cat", "dog"}, BinaryStreams{});
  EXPECT_EQ(run.exitStatus, 0) << run.errors;
  EXPECT_EQ(run.errors, link + ": 1 replacements\n\n1 replacements made.");
  EXPECT_TRUE(S_ISLNK(statOf(link).st_mode));
  EXPECT_EQ(readFile(target), "dog\n");
  EXPECT_EQ(namesIn(dir.path() / "real"), std::vector<std::string>{"data"});
}

TEST(PermutixInPlace, AFileWithNoOccurrenceIsLeftUntouched) {
  TempDir dir("permutix-test");
  const std::string file = dir.write("quiet", "no such animal\n");
  struct timespec old[2] = {{1000000, 0}, {1000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), old, 0), 0);
  const struct stat before = statOf(file);
  for (const char* pairs : {"", "--pairs"}) {
    std::vector<std::string> words = {"--in-place", file, "--", "cat", "dog"};
    if (*pairs) words.insert(words.begin(), pairs), words.insert(words.end(), {"bird", "fish"});
    auto run = runPermutixBinary(words, BinaryStreams{});
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    EXPECT_EQ(run.errors, file + ": 0 replacements\n\n0 replacements made.");
    const struct stat after = statOf(file);
    EXPECT_EQ(after.st_ino, before.st_ino) << pairs;
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec) << pairs;
    EXPECT_EQ(after.st_ctim.tv_nsec, before.st_ctim.tv_nsec) << pairs;
  }
}

TEST(PermutixInPlace, ADryRunCountsAndWritesNothing) {
  TempDir dir("permutix-test");
  const std::string a = dir.write("a", "cat cat dog\n");
  const std::string b = dir.write("b", "cat\n");
  const ino_t inode = statOf(a).st_ino;
  auto run = runPermutixBinary(
      {"--dry-run", "--pairs", "--in-place", a, b, "--", "cat", "dog", "dog", "cat"},
      BinaryStreams{});
  EXPECT_EQ(run.exitStatus, 0) << run.errors;
  EXPECT_EQ(run.errors,
            a + ": 3 replacements\n" + b + ": 1 replacements\n\n4 replacements would be made.");
  EXPECT_EQ(readFile(a), "cat cat dog\n");
  EXPECT_EQ(statOf(a).st_ino, inode);
}

TEST(PermutixInPlace, LargeFilesAreEditedWhole) {
  TempDir dir("permutix-test");
  std::string text;
  while (text.size() < 3 * 1024 * 1024) text += "the cat and the dog\r\n";
  const std::string file = dir.write("big", text);
  auto run = runPermutixBinary(
      {"--pairs", "--in-place", file, "--", "cat", "dog", "dog", "cat", "\\r\\n", "\\n"},
      BinaryStreams{});
  EXPECT_EQ(run.exitStatus, 0) << run.errors;
  std::string want;
  for (size_t lines = text.size() / 21; lines > 0; --lines) want += "the dog and the cat\n";
  EXPECT_TRUE(readFile(file) == want) << "the edited file differs";
}

// The peak resident size of permutix editing `file` (KiB), or -1.
long peakEditingKiB(const std::string& file, const std::vector<std::string>& strings) {
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    if (null < 0 || ::dup2(null, 0) < 0 || ::dup2(null, 1) < 0 || ::dup2(null, 2) < 0) _exit(126);
    std::vector<std::string> words = {"--pairs", "--in-place", file, "--"};
    words.insert(words.end(), strings.begin(), strings.end());
    std::vector<char*> argv = {const_cast<char*>(PERMUTIX_BINARY)};
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    ::execv(PERMUTIX_BINARY, argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status))
    return -1;
  return usage.ru_maxrss;
}

TEST(PermutixInPlace, MemoryDoesNotGrowWithTheFile) {
  TempDir dir("permutix-test");
  std::string text;
  while (text.size() < 1024 * 1024) text += "the cat and the dog\r\n";
  const std::string small = dir.write("small", text);
  const std::string large = dir.file("large");
  {
    std::string big;
    for (int i = 0; i < 100; ++i) big += text;
    writeFile(large, big);
  }
  const std::vector<std::string> strings = {"cat", "dog", "dog", "cat", "\\r\\n", "\\n"};
  const long smallKiB = peakEditingKiB(small, strings);
  const long largeKiB = peakEditingKiB(large, strings);
  ASSERT_GT(smallKiB, 0);
  ASSERT_GT(largeKiB, 0);
  std::printf("permutix --in-place: peak %ld KiB for 1 MiB, %ld KiB for 100 MiB\n", smallKiB,
              largeKiB);
  EXPECT_LE(largeKiB, smallKiB + 1024) << "100 times the file took more memory";
}

// ---- refusals and faults: the file as it was, nothing beside it -------------

struct FaultCase {
  const char* what;
  std::string (*make)(const TempDir& dir);  // makes the file, returns its name
  std::string message;                      // after "permutix: NAME: "
};

void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.what; }

const FaultCase kFaultCases[] = {
    {"a missing file", [](const TempDir& dir) { return dir.file("missing"); },
     "No such file or directory"},
    {"a directory",
     [](const TempDir& dir) {
       fs::create_directory(dir.path() / "sub");
       return dir.file("sub");
     },
     "refused: it is a directory"},
    {"a FIFO",
     [](const TempDir& dir) {
       const std::string fifo = dir.file("fifo");
       EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
       return fifo;
     },
     "refused: it is a FIFO"},
    {"a device", [](const TempDir&) { return std::string("/dev/null"); },
     "refused: it is a character device"},
    {"a file with two hard links",
     [](const TempDir& dir) {
       const std::string file = dir.write("linked", "cat\n");
       EXPECT_EQ(::link(file.c_str(), dir.file("other-name").c_str()), 0);
       return file;
     },
     "refused: it has 2 hard links, which a rename would split"},
};

class PermutixInPlaceFault : public testing::TestWithParam<FaultCase> {};

// The others are still done: a good file named after the faulty one is
// edited, and the exit status is 2.
TEST_P(PermutixInPlaceFault, IsRefusedByNameAndTheRestIsDone) {
  const FaultCase& c = GetParam();
  TempDir dir("permutix-test");
  const std::string bad = c.make(dir);
  const std::string good = dir.write("good", "cat\n");
  const auto namesBefore = namesIn(dir.path());
  auto run = runPermutixBinary({"--in-place", bad, good, "--", "cat", "dog"}, BinaryStreams{}, 20);
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_EQ(run.errors, "permutix: " + bad + ": " + c.message + "\n" + good +
                            ": 1 replacements\n\n1 replacements made.");
  EXPECT_EQ(readFile(good), "dog\n");
  EXPECT_EQ(namesIn(dir.path()), namesBefore);
  if (fs::is_regular_file(bad)) {
    EXPECT_EQ(readFile(bad), "cat\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Table, PermutixInPlaceFault, testing::ValuesIn(kFaultCases));

// What an ordinary user may not do is refused, not done behind the mode:
// a read-only file, a file whose owner would change, a directory where no
// temporary file can be made.
TEST(PermutixInPlace, WhatTheUserMayNotDoIsRefused) {
  TempDir dir("permutix-test");
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
  const std::string readOnly = dir.write("read-only", "cat\n");
  ASSERT_EQ(::chown(readOnly.c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
  const std::string othersFile = dir.write("root's", "cat\n");  // root's, writable by all
  ASSERT_EQ(::chmod(othersFile.c_str(), 0666), 0);
  fs::create_directory(dir.path() / "locked");
  const std::string inLocked = dir.write("locked/file", "cat\n");
  ASSERT_EQ(::chown(inLocked.c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod((dir.path() / "locked").c_str(), 0555), 0);

  struct Refusal {
    std::string file;
    std::string error;
  };
  const Refusal refusals[] = {
      {readOnly, "refused: it may not be written: Permission denied"},
      {othersFile, "refused: its owner and group (0:0) cannot be kept: Operation not permitted"},
      {inLocked, "cannot make a temporary file in " + (dir.path() / "locked").string() +
                     ": Permission denied"},
  };
  for (const Refusal& r : refusals) {
    auto result = textkit_test::runUnprivileged([&] {
      permutix::InPlaceResult got = permutix::editInPlace(r.file, catToDog(), {});
      if (got.status != permutix::InPlaceStatus::failed || got.error != r.error) {
        std::fprintf(stderr, "%s: %s\n", r.file.c_str(), got.error.c_str());
        return false;
      }
      return true;
    });
    if (result == textkit_test::ChildResult::noUserChange) GTEST_SKIP() << "cannot become nobody";
    EXPECT_EQ(result, textkit_test::ChildResult::passed) << r.file;
    EXPECT_EQ(readFile(r.file), "cat\n") << r.file;
  }
  EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"locked", "read-only", "root's"}));
  EXPECT_EQ(namesIn(dir.path() / "locked"), std::vector<std::string>{"file"});
  ::chmod((dir.path() / "locked").c_str(), 0755);
}

// A small tmpfs that the edited file cannot fit twice into.
class SmallFileSystem {
 public:
  explicit SmallFileSystem(const TempDir& dir) : path_(dir.file("small")) {
    fs::create_directory(path_);
    mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", 0, "size=256k") == 0;
    why_ = std::strerror(errno);
  }
  ~SmallFileSystem() {
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  const std::string& why() const { return why_; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  bool mounted_ = false;
  std::string why_;
};

TEST(PermutixInPlace, AFullDiskLeavesTheFileAsItWas) {
  TempDir dir("permutix-test");
  SmallFileSystem small(dir);
  if (!small.mounted()) GTEST_SKIP() << "cannot mount a small tmpfs: " << small.why();
  std::string text;
  while (text.size() < 150 * 1024) text += "cat ";
  const std::string file = small.path() + "/big";
  writeFile(file, text);
  for (const char* pairs : {"", "--pairs"}) {
    std::vector<std::string> words = {"--in-place", file, "--", "cat", "tiger"};
    if (*pairs) words.insert(words.begin(), pairs);
    auto run = runPermutixBinary(words, BinaryStreams{});
    EXPECT_EQ(run.exitStatus, 2) << pairs;
    EXPECT_EQ(run.errors, "permutix: " + file +
                              ": write error: No space left on device\n\n0 replacements made.")
        << pairs;
    EXPECT_TRUE(readFile(file) == text) << pairs;
    EXPECT_EQ(namesIn(small.path()), std::vector<std::string>{"big"}) << pairs;
  }
}

// A signal while the temporary file is being written: the file stays as it
// was and no temporary file remains, on both roads (a named temporary file
// removed by the handler; an O_TMPFILE one that has no name even at SIGKILL).
TEST(PermutixInPlace, ASignalWhileWritingLeavesNothingBehind) {
  struct SignalCase {
    bool unnamed;
    int signal;
  };
  for (SignalCase c : {SignalCase{false, SIGTERM}, SignalCase{false, SIGINT},
                       SignalCase{false, SIGHUP}, SignalCase{true, SIGKILL}}) {
    TempDir dir("permutix-test");
    std::string text;
    while (text.size() < 1024 * 1024) text += "cat\n";
    const std::string file = dir.write("f", text);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      permutix::removeTempFilesOnSignals();
      permutix::InPlaceOptions options;
      options.allowUnnamedTemp = c.unnamed;
      options.blockSize = 4096;
      options.whileWriting = [&] { ::raise(c.signal); };
      permutix::editInPlace(file, catToDog(), options);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << "status " << status;
    EXPECT_TRUE(readFile(file) == text) << strsignal(c.signal);
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"f"}) << strsignal(c.signal);
  }
}

// ---- the leading words ------------------------------------------------------

struct WordsCase {
  const char* what;
  std::vector<std::string> words;  // @FILE@ stands for the file's path
  std::string content;             // of the file after the run
  int exitStatus;
  std::string errors;  // @FILE@ stands for the path; exact
};

void PrintTo(const WordsCase& c, std::ostream* out) { *out << c.what; }

const WordsCase kWordsCases[] = {
    {"-- can be searched for after the --",
     {"--in-place", "@FILE@", "--", "--", "+"},
     "a + b\\n",
     0,
     "@FILE@: 1 replacements\n\n1 replacements made."},
    {"the words in any order",
     {"--pairs", "--dry-run", "--in-place", "@FILE@", "--", "a", "b"},
     "a -- b\\n",
     0,
     "@FILE@: 1 replacements\n\n1 replacements would be made."},
    {"the strings are decoded after the --",
     {"--in-place", "@FILE@", "--", "\\92n", "\\t"},
     "a -- b\t",
     0,
     "@FILE@: 1 replacements\n\n1 replacements made."},
    {"--in-place with no FILE",
     {"--in-place", "--", "a", "b"},
     "a -- b\\n",
     1,
     "permutix: --in-place needs at least one FILE before --\nTry 'permutix --help' for more.\n"},
    {"--in-place without --",
     {"--in-place", "@FILE@", "a", "b"},
     "a -- b\\n",
     1,
     "permutix: --in-place needs the FILE names, then --, then the strings\n"
     "Try 'permutix --help' for more.\n"},
    {"--dry-run without --in-place",
     {"--dry-run", "a", "b"},
     "a -- b\\n",
     1,
     "permutix: --dry-run counts what --in-place would replace: it needs --in-place\n"
     "Try 'permutix --help' for more.\n"},
    {"an odd number of strings with --pairs",
     {"--pairs", "--in-place", "@FILE@", "--", "a", "b", "c"},
     "a -- b\\n",
     1,
     "permutix: --pairs takes its strings in pairs, SEARCH REPLACE [SEARCH REPLACE ...]: 3 "
     "strings given\nTry 'permutix --help' for more.\n"},
    {"three strings with --in-place alone",
     {"--in-place", "@FILE@", "--", "a", "b", "c"},
     "a -- b\\n",
     1,
     "permutix: --in-place takes two strings after --, SEARCH REPLACE (several pairs with "
     "--pairs): 3 strings given\nTry 'permutix --help' for more.\n"},
    {"an empty search string",
     {"--pairs", "--in-place", "@FILE@", "--", "a", "b", "\\0", "c"},
     "a -- b\\n",
     1,
     "permutix: the search string of pair 2 is empty\nTry 'permutix --help' for more.\n"},
    {"a missing quote", {"--in-place", "@FILE@", "--", "\"a", "b"}, "a -- b\\n", 1, "\nMissing \""},
};

class PermutixLeadingWords : public testing::TestWithParam<WordsCase> {};

TEST_P(PermutixLeadingWords, AreExactAndOnlyLeading) {
  const WordsCase& c = GetParam();
  TempDir dir("permutix-test");
  const std::string file = dir.write("my\\notes.txt", "a -- b\\n");
  auto replaceFile = [&](std::string text) {
    for (size_t at; (at = text.find("@FILE@")) != std::string::npos;) text.replace(at, 6, file);
    return text;
  };
  std::vector<std::string> words;
  for (const std::string& w : c.words) words.push_back(replaceFile(w));
  BinaryStreams streams;
  streams.input = "input that must stay unread";
  auto run = runPermutixBinary(words, streams);
  EXPECT_EQ(run.exitStatus, c.exitStatus);
  EXPECT_EQ(run.errors, replaceFile(c.errors));
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.inputOffset, 0) << "standard input was read";
  EXPECT_EQ(readFile(file), c.content) << "the raw name my\\notes.txt is the file";
}

INSTANTIATE_TEST_SUITE_P(Table, PermutixLeadingWords, testing::ValuesIn(kWordsCases));

// A file named "--" is given as ./--, and the words lead only at the start:
// later, or abbreviated, they are strings of the design's filter.
TEST(PermutixLeadingWords, ElsewhereAreStrings) {
  TempDir dir("permutix-test");
  dir.write("--", "x\n");
  auto named = runPermutixBinary({"--in-place", dir.path().string() + "/./--", "--", "x", "y"},
                                 BinaryStreams{});
  EXPECT_EQ(named.exitStatus, 0) << named.errors;
  EXPECT_EQ(readFile(dir.file("--")), "y\n");

  BinaryStreams streams;
  streams.input = "x --in-p";
  auto later = runPermutixBinary({"--pairs", "X"}, streams);
  EXPECT_EQ(later.exitStatus, 1) << "--pairs with one string";
  auto asString = runPermutixBinary({"--in-p", "Y"}, streams);
  EXPECT_EQ(asString.exitStatus, 0);
  EXPECT_EQ(asString.output, "x Y");
  auto second = runPermutixBinary({"x", "--pairs"}, streams);
  EXPECT_EQ(second.output, "--pairs --in-p");
}

}  // namespace
