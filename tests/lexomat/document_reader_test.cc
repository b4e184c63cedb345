#include "lexomat/words/document_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "temp_files.h"
#include "word_fixture.h"

namespace lexomat {
namespace {

using namespace std::string_literals;

std::vector<std::string> piecesOf(const std::string& bytes, std::size_t blockSize,
                                  bool unicode = false) {
  DocumentReader r;
  r.blockSize = blockSize;
  r.unicode = unicode;
  adoptDocument(r, testing::memoryDocument(bytes));
  std::vector<std::string> pieces;
  std::string piece;
  FailureCode code;
  while ((code = readPiece(r, piece)) == kNoFailure) pieces.push_back(piece);
  EXPECT_EQ(code, kInputPastEnd);
  // Once ended, it stays ended.
  EXPECT_EQ(readPiece(r, piece), kInputPastEnd);
  closeDocument(r);
  return pieces;
}

struct PieceCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> pieces;
};

TEST(ReadPiece, CutsLinesIntoPieces) {
  // 255 is the longest piece. A line of just that length fills the piece before its line end is
  // seen, so the CR LF after it gives an empty piece of its own; without a line end no empty piece
  // follows.
  const std::string s255(255, 'x');
  // Cut at 255 and 510, this gives pieces of 255, 255 and 90 characters. The change from a to b at
  // 300 falls inside the second piece, so lost or repeated characters show.
  const std::string s600 = std::string(300, 'a') + std::string(300, 'b');
  // Literals with NULs carry the s suffix, because a plain literal would be cut at its first NUL
  // when turned into a string. Those with Ctrl-Z are split after \x1a, because the c or b that
  // follows is a hex digit and would be read as part of the escape.
  const std::vector<PieceCase> cases = {
      {"empty document", "", {}},
      {"line feeds", "one\ntwo\n", {"one", "two"}},
      {"carriage returns", "one\rtwo\r", {"one", "two"}},
      {"CR LF taken together", "one\r\ntwo\r\n", {"one", "two"}},
      {"LF CR is two line ends", "one\n\rtwo", {"one", "", "two"}},
      {"middle line empty", "a\n\nb\n", {"a", "", "b"}},
      {"last line unfinished", "a\nlast", {"a", "last"}},
      {"NULs dropped", "\0a\0b\0\n\0"s, {"ab"}},
      {"NULs take no room", std::string(255, 'n') + "\0"s + "m", {std::string(255, 'n'), "m"}},
      {"Ctrl-Z ends the document",
       "a\nb\x1a"
       "c\nd\n",
       {"a", "b"}},
      {"Ctrl-Z at a line start",
       "a\n\x1a"
       "b\n",
       {"a"}},
      {"600 characters",
       s600 + "\n",
       {s600.substr(0, 255), s600.substr(255, 255), s600.substr(510)}},
      {"exactly 255 characters", s255 + "\r\nz\n", {s255, "", "z"}},
      {"255 without a line end", s255, {s255}},
      {"tabs, controls and high bytes kept", "a\tb\x01\x7f\xe9\xff\n", {"a\tb\x01\x7f\xe9\xff"}},
  };
  // Block boundaries fall everywhere with tiny blocks, CR | LF included.
  for (std::size_t blockSize :
       {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{1} << 18}) {
    // The same pieces must come out at every block size. With blocks of one byte CR and LF arrive
    // in separate reads, so the reader has to remember the CR; with 262144 bytes each case fits in
    // one block.
    for (const PieceCase& c : cases)
      EXPECT_EQ(piecesOf(c.bytes, blockSize), c.pieces) << c.name << ", blocks of " << blockSize;
  }
}

using OpenDocument = testing::TempFiles;

// The reader takes ordinary bytes many at a time: each byte that needs a
// decision is found at every place within those runs, whatever the block.
TEST(ReadPiece, FindsEveryByteThatEndsARunWhereverItStands) {
  struct StopCase {
    std::string stop;
    bool unicode;
    // The pieces of k 'a's, the byte, then 'b's to 19 bytes in all.
    std::vector<std::string> (*pieces)(const std::string& a, const std::string& b);
  };
  using V = std::vector<std::string>;
  const std::vector<StopCase> cases = {
      {"\n", false,
       [](const std::string& a, const std::string& b) {
         return V{a, b};
       }},
      {"\r", false,
       [](const std::string& a, const std::string& b) {
         return V{a, b};
       }},
      {"\n", true,
       [](const std::string& a, const std::string& b) {
         return V{a, b};
       }},
      {"\r", true,
       [](const std::string& a, const std::string& b) {
         return V{a, b};
       }},
      {"\0"s, false, [](const std::string& a, const std::string& b) { return V{a + b}; }},
      {"\0"s, true, [](const std::string& a, const std::string& b) { return V{a + b}; }},
      {"\x1a", false,
       [](const std::string& a, const std::string&) { return a.empty() ? V{} : V{a}; }},
      {"\x1a", true, [](const std::string& a, const std::string& b) { return V{a + "\x1a" + b}; }},
      {"\xc3\xa9", false,
       [](const std::string& a, const std::string& b) { return V{a + "\xc3\xa9" + b}; }},
      {"\xc3\xa9", true,
       [](const std::string& a, const std::string& b) { return V{a + "\xc3\xa9" + b}; }},
  };
  for (const StopCase& c : cases)
    for (std::size_t k = 0; k < 19; ++k)
      for (const std::size_t block : {std::size_t{1}, std::size_t{7}, std::size_t{64}}) {
        const std::string a(k, 'a');
        const std::string b(19 - k, 'b');
        EXPECT_EQ(piecesOf(a + c.stop + b, block, c.unicode), c.pieces(a, b))
            << "byte " << static_cast<int>(static_cast<unsigned char>(c.stop[0])) << " at " << k
            << ", block " << block << (c.unicode ? ", --unicode" : "");
      }
}

TEST_F(OpenDocument, NameFailuresAreSorted) {
  const std::string doc = file("doc.txt", "words\n");
  // A symbolic link that points to itself can never be resolved, so opening it fails with ELOOP.
  ASSERT_EQ(symlink((dir + "/loop").c_str(), (dir + "/loop").c_str()), 0);
  struct OpenCase {
    std::string name;
    FailureCode code;
  };
  // The 300-character name is over the usual limit of 255 for one path component, so it fails for
  // its length and not because the file is missing.
  const std::vector<OpenCase> cases = {
      {dir + "/missing.txt", kFileNotFound},
      {dir + "/no-such-dir/doc.txt", kFileNotFound},
      {doc + "/doc.txt", kFileNotFound},  // a file where a directory should be
      {dir, kBadFileName},
      {"", kBadFileName},
      {dir + "/" + std::string(300, 'n'), kBadFileName},
      {dir + "/loop", kBadFileName},
  };
  for (const OpenCase& c : cases) {
    DocumentReader r;
    EXPECT_EQ(openDocument(r, c.name), c.code) << c.name;
    // A failed open must leave no descriptor behind, which is why these readers are not closed.
    EXPECT_EQ(r.fd, -1) << c.name;
    EXPECT_EQ(failureKind(c.code), FailureKind::nameFailure);
  }
  DocumentReader r;
  ASSERT_EQ(openDocument(r, doc), kNoFailure);
  std::string piece;
  EXPECT_EQ(readPiece(r, piece), kNoFailure);
  EXPECT_EQ(piece, "words");
  // A document already open stays open; naming another is a problem.
  EXPECT_EQ(openDocument(r, doc), kFileAlreadyOpen);
  closeDocument(r);
}

TEST_F(OpenDocument, UnreadableFileIsANameFailure) {
  // Root can open a file whatever its mode bits say, so the failure expected here would not occur.
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not stop root";
  const std::string secret = file("secret.txt", "hidden\n");
  ASSERT_EQ(chmod(secret.c_str(), 0), 0);
  DocumentReader r;
  EXPECT_EQ(openDocument(r, secret), kBadFileNumber);
}

TEST_F(OpenDocument, RelativeNamesAreUsedAsTyped) {
  file("here.txt", "x\n");
  // The working directory belongs to the whole process, so the old one is saved here and restored
  // before the results are judged.
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(chdir(dir.c_str()), 0);
  DocumentReader plain, spaced;
  // The codes are only stored at this point; a fatal check here would leave the test with the
  // process still in the temporary directory.
  const FailureCode plainCode = openDocument(plain, "here.txt");
  const FailureCode spacedCode = openDocument(spaced, " here.txt");
  ASSERT_EQ(chdir(old), 0);
  EXPECT_EQ(plainCode, kNoFailure);
  EXPECT_EQ(spacedCode, kFileNotFound);  // the blank is part of the name
  closeDocument(plain);
}

TEST(FailureCodes, ErrnoMapping) {
  struct ErrnoCase {
    int err;
    FailureCode code;
    FailureKind kind;
  };
  // The codes are written as numbers, not names, so a changed constant is noticed as well as a
  // changed mapping. Several errno values share a code, and the kind is then worked out from the
  // code alone.
  const std::vector<ErrnoCase> cases = {
      {ENOENT, FailureCode{53}, FailureKind::nameFailure},
      {ENOTDIR, FailureCode{53}, FailureKind::nameFailure},
      {EISDIR, FailureCode{64}, FailureKind::nameFailure},
      {ENAMETOOLONG, FailureCode{64}, FailureKind::nameFailure},
      {ELOOP, FailureCode{64}, FailureKind::nameFailure},
      {EACCES, FailureCode{52}, FailureKind::nameFailure},
      {EPERM, FailureCode{52}, FailureKind::nameFailure},
      {ENOMEDIUM, FailureCode{71}, FailureKind::driveFailure},
      {ENODEV, FailureCode{71}, FailureKind::driveFailure},
      {ENXIO, FailureCode{71}, FailureKind::driveFailure},
      {ENOMEM, FailureCode{7}, FailureKind::problem},
      {EIO, FailureCode{57}, FailureKind::problem},
      {EMFILE, FailureCode{67}, FailureKind::problem},
  };
  for (const ErrnoCase& c : cases) {
    EXPECT_EQ(failureForOpenErrno(c.err), c.code) << c.err;
    EXPECT_EQ(failureKind(c.code), c.kind) << c.err;
  }
  EXPECT_EQ(failureForReadErrno(EIO), FailureCode{57});
  EXPECT_EQ(failureForReadErrno(ENOMEM), FailureCode{7});
  EXPECT_EQ(failureKind(kInputPastEnd), FailureKind::endOfDocument);
  // No errno in the table above leads to 76, so its kind is checked directly.
  EXPECT_EQ(failureKind(FailureCode{76}), FailureKind::nameFailure);
  for (FailureCode other :
       {kTableFull, kFileAlreadyOpen, kOutOfMemory, FailureCode{14}, FailureCode{72}})
    EXPECT_EQ(failureKind(other), FailureKind::problem) << other;
}

TEST_F(OpenDocument, ReadErrorIsAProblem) {
  // read(2) on a directory fails: the reading ends with a device error.
  DocumentReader r;
  // The descriptor is opened here and adopted because openDocument refuses a directory by name,
  // and the error would then never reach readPiece.
  adoptDocument(r, open(dir.c_str(), O_RDONLY | O_DIRECTORY));
  std::string piece;
  EXPECT_EQ(readPiece(r, piece), kDeviceIoError);
  closeDocument(r);
}

TEST(ReadPiece, ScreenIsBroughtUpToDateBeforeWaitingOnAPipe) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // The data is in the pipe before the first read, so that read has no reason to wait.
  ASSERT_EQ(write(fds[1], "first\n", 6), 6);
  DocumentReader r;
  adoptDocument(r, fds[0]);
  int waits = 0;
  // The pipe is empty when the reader comes back for more: the hook runs,
  // and here it is the writer that supplies the rest.
  r.beforeWait = [&] {
    ++waits;
    // Guards against a second call of the hook, which would otherwise write to a closed
    // descriptor.
    if (fds[1] >= 0) {
      EXPECT_EQ(write(fds[1], "second", 6), 6);
      // Closing the write end is what lets the reader see the end of the document. "second" has no
      // line end, so with the pipe still open the reader would wait for more, and this single
      // thread could not supply it.
      close(fds[1]);
      fds[1] = -1;
    }
  };
  std::string piece;
  EXPECT_EQ(readPiece(r, piece), kNoFailure);
  EXPECT_EQ(piece, "first");
  EXPECT_EQ(waits, 0);  // data was there: no wait
  EXPECT_EQ(readPiece(r, piece), kNoFailure);
  EXPECT_EQ(piece, "second");
  // Still 1 although the reader also had to meet the end of the pipe to finish this piece: a
  // closed pipe is ready at once and does not count as a wait.
  EXPECT_EQ(waits, 1);
  EXPECT_EQ(readPiece(r, piece), kInputPastEnd);
  closeDocument(r);
}

}  // namespace
}  // namespace lexomat
