// The filters against streams that misbehave the way real ones do: short
// reads and writes, interruptions, failures, and a reader on the other side
// waiting for each line. The single-pair filter and the pairs filter (given
// the same one pair) share their reading and writing, and both are run.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "permutix/filter.h"
#include "permutix/pairs_filter.h"
#include "permutix_reference.h"

namespace {

using permutix::FilterSettings;
using permutix::FilterStatus;
using permutix::FilterStreams;

// Runs the single-pair filter, or the pairs filter with the same pair.
permutix::FilterOutcome runEither(const FilterSettings& settings, const FilterStreams& streams,
                                  bool throughPairs = false) {
  if (!throughPairs) return permutix::runFilter(settings, streams);
  const permutix::SearchPair pair{settings.searchStr, settings.replaceStr};
  permutix::PairsSettings pairs;
  pairs.pairs = std::span(&pair, 1);
  pairs.blockSize = settings.blockSize;
  return permutix::runPairsFilter(pairs, streams);
}

constexpr bool kBothFilters[] = {false, true};

// A scripted input (each entry: bytes for one read, or an errno to fail
// with) and an output that takes at most `mostPerWrite` bytes a call and
// fails with `writeErrors` in turn before that.
struct ScriptedStreams {
  struct Read {
    std::string bytes;
    int error = 0;
  };
  std::deque<Read> reads;
  std::deque<int> writeErrors;  // 0: accept
  size_t mostPerWrite = SIZE_MAX;
  std::string output;
  int readCalls = 0;
  std::vector<size_t> outputAtEachRead;  // output.size() when each read began

  FilterStreams streams() {
    FilterStreams s;
    s.readInput = [this](char* buffer, size_t capacity, size_t* got, int* error) {
      ++readCalls;
      outputAtEachRead.push_back(output.size());
      *got = 0;
      if (reads.empty()) return true;
      Read& next = reads.front();
      if (next.error != 0) {
        *error = next.error;
        reads.pop_front();
        return false;
      }
      size_t take = std::min(capacity, next.bytes.size());
      std::memcpy(buffer, next.bytes.data(), take);
      next.bytes.erase(0, take);
      if (next.bytes.empty()) reads.pop_front();
      *got = take;
      return true;
    };
    s.writeOutput = [this](const iovec* pieces, int count, size_t* put, int* error) {
      if (!writeErrors.empty()) {
        int writeError = writeErrors.front();
        writeErrors.pop_front();
        if (writeError != 0) {
          *error = writeError;
          return false;
        }
      }
      size_t room = mostPerWrite;
      size_t written = 0;
      for (int i = 0; i < count && room > 0; ++i) {
        size_t take = std::min(room, pieces[i].iov_len);
        output.append(static_cast<const char*>(pieces[i].iov_base), take);
        room -= take;
        written += take;
      }
      *put = written;
      return true;
    };
    return s;
  }
};

TEST(FilterStreams, InterruptedReadsAndWritesAndShortWritesLoseNothing) {
  for (bool throughPairs : kBothFilters) {
    SCOPED_TRACE(throughPairs ? "the pairs filter" : "the single-pair filter");
    ScriptedStreams io;
    io.reads = {{"one two "}, {"", EINTR}, {"two three"}, {"", EINTR}, {" two"}};
    io.writeErrors = {EINTR, 0, EINTR};
    io.mostPerWrite = 3;
    auto outcome = runEither(FilterSettings{"two", "2", 4}, io.streams(), throughPairs);
    EXPECT_EQ(outcome.status, FilterStatus::completed);
    EXPECT_EQ(outcome.replaceTally, 3u);
    EXPECT_EQ(io.output, "one 2 2 three 2");
  }
}

TEST(FilterStreams, AFailedWriteEndsTheRunAtOnce) {
  for (bool throughPairs : kBothFilters) {
    SCOPED_TRACE(throughPairs ? "the pairs filter" : "the single-pair filter");
    ScriptedStreams io;
    io.reads = {{"abc"}, {"abc"}, {"abc"}};
    io.writeErrors = {0, ENOSPC};
    auto outcome = runEither(FilterSettings{"b", "x", 3}, io.streams(), throughPairs);
    EXPECT_EQ(outcome.status, FilterStatus::writeFailed);
    EXPECT_EQ(outcome.errorNumber, ENOSPC);
    EXPECT_EQ(io.output, "axc");
    EXPECT_EQ(io.readCalls, 2) << "nothing is read after the failure";
  }
}

TEST(FilterStreams, AFailedWriteAtTheEndIsAFailureToo) {
  for (bool throughPairs : kBothFilters) {
    SCOPED_TRACE(throughPairs ? "the pairs filter" : "the single-pair filter");
    ScriptedStreams io;
    io.reads = {{"xxa"}};  // "a" is held back until the end: it could begin "ab"
    io.writeErrors = {0, EIO};
    auto outcome = runEither(FilterSettings{"ab", "", 8}, io.streams(), throughPairs);
    EXPECT_EQ(outcome.status, FilterStatus::writeFailed);
    EXPECT_EQ(outcome.errorNumber, EIO);
  }
}

TEST(FilterStreams, AWriterThatMakesNoProgressIsAFailureNotAHang) {
  for (bool throughPairs : kBothFilters) {
    SCOPED_TRACE(throughPairs ? "the pairs filter" : "the single-pair filter");
    ScriptedStreams io;
    io.reads = {{"abc"}};
    io.mostPerWrite = 0;
    auto outcome = runEither(FilterSettings{"b", "x"}, io.streams(), throughPairs);
    EXPECT_EQ(outcome.status, FilterStatus::writeFailed);
  }
}

TEST(FilterStreams, AFailedReadWritesEverythingReadFirst) {
  for (bool throughPairs : kBothFilters) {
    SCOPED_TRACE(throughPairs ? "the pairs filter" : "the single-pair filter");
    ScriptedStreams io;
    io.reads = {{"xaby"}, {"za"}, {"", EIO}, {"never read"}};
    auto outcome = runEither(FilterSettings{"ab", "Q", 16}, io.streams(), throughPairs);
    EXPECT_EQ(outcome.status, FilterStatus::readFailed);
    EXPECT_EQ(outcome.errorNumber, EIO);
    EXPECT_EQ(outcome.replaceTally, 1u);
    EXPECT_EQ(io.output, "xQyza") << "the held-back 'a' is input that was read";
  }
}

// A reader on the other side of a pipe sees each line's result before the
// filter waits for the next line; only a tail that could begin an occurrence
// waits.
TEST(FilterStreams, OutputIsWrittenBeforeEachRead) {
  ScriptedStreams io;
  io.reads = {{"cat dog\n"}, {"dog cat\n"}, {"hot d"}, {"og\n"}};
  auto outcome = runEither(FilterSettings{"dog", "DOG"}, io.streams());
  EXPECT_EQ(outcome.status, FilterStatus::completed);
  EXPECT_EQ(io.output, "cat DOG\nDOG cat\nhot DOG\n");
  std::vector<size_t> expected = {0, 8, 16, 20, 24};
  EXPECT_EQ(io.outputAtEachRead, expected)
      << "before each read everything settled is out; only \"d\" waited";
}

// Dense short searches, whose output is made many positions at a time, to
// an output that takes little at a time or fails part way: nothing is lost
// or written twice, and a failure ends the run with what was written before
// it a true beginning of the output.
TEST(FilterStreams, DenseShortPairsThroughShortAndFailedWrites) {
  std::string input;
  for (int i = 0; input.size() < 300000; ++i) input += "ab a bb aab "[i % 12];
  const std::vector<std::pair<std::string, std::string>> pairs = {
      {"ab", ""}, {"a", "1234"}, {"b", "x"}};
  const std::vector<permutix::SearchPair> searchPairs = {{pairs[0].first, pairs[0].second},
                                                         {pairs[1].first, pairs[1].second},
                                                         {pairs[2].first, pairs[2].second}};
  const auto want = permutix::referencePairs(input, pairs);
  struct Case {
    const char* what;
    size_t mostPerWrite;
    std::deque<int> writeErrors;
    FilterStatus status;
  };
  const Case cases[] = {
      {"short writes", 777, {}, FilterStatus::completed},
      {"a write that fails part way", SIZE_MAX, {0, 0, ENOSPC}, FilterStatus::writeFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedStreams io;
    io.reads = {{input}};
    io.mostPerWrite = c.mostPerWrite;
    io.writeErrors = c.writeErrors;
    permutix::PairsSettings settings;
    settings.pairs = searchPairs;
    const auto outcome = permutix::runPairsFilter(settings, io.streams());
    EXPECT_EQ(outcome.status, c.status);
    if (c.status == FilterStatus::completed) {
      EXPECT_EQ(io.output, want.output);
      EXPECT_EQ(outcome.replaceTally, want.replaceTally);
    } else {
      EXPECT_EQ(outcome.errorNumber, ENOSPC);
      EXPECT_LT(io.output.size(), want.output.size());
      EXPECT_EQ(io.output, want.output.substr(0, io.output.size()));
    }
  }
}

}  // namespace
