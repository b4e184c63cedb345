// Threads kept between readings: a run puts its job on as many different
// threads of the team as asked, none of them the caller's, all at once, and
// returns only when each has finished; run after run on the same threads.
// And a reading on a team's threads gives the table a reading on threads of
// its own gives, one document after another.
#include "lexomat/words/worker_team.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "random_document.h"
#include "table_listing.h"

namespace lexomat {
namespace {

// Counts the threads that took the job; each waits until `count` have come
// (so they run at once) or a few seconds have passed.
struct Meeting {
  std::mutex lock;
  std::condition_variable arrived;
  std::set<std::thread::id> threads;
  int calls = 0;
  bool allMet = true;
  void attend(std::size_t count) {
    std::unique_lock<std::mutex> hold(lock);
    ++calls;
    threads.insert(std::this_thread::get_id());
    arrived.notify_all();
    if (!arrived.wait_for(hold, std::chrono::seconds(10), [&] { return threads.size() >= count; }))
      allMet = false;
  }
};

TEST(WorkerTeam, ARunTakesThatManyThreadsAtOnceAndWaitsForThemAll) {
  WorkerTeam team(6);
  ASSERT_EQ(team.size(), 6);
  std::set<std::thread::id> seenOverAll;
  // count asked | threads that take the job
  const std::vector<std::pair<int, std::size_t>> cases = {{1, 1}, {6, 6}, {3, 3}, {9, 6}, {2, 2}};
  for (const auto& [asked, count] : cases) {
    const std::size_t taken = count;  // a lambda may not name a binding (clang 14)
    for (int round = 0; round < 50; ++round) {
      Meeting m;
      std::atomic<int> finished{0};
      team.run(asked, [&] {
        m.attend(taken);
        finished.fetch_add(1);
      });
      // Every job has returned by the time run does.
      EXPECT_EQ(finished.load(), static_cast<int>(taken)) << asked << " asked";
      EXPECT_EQ(m.calls, static_cast<int>(taken)) << asked << " asked";
      EXPECT_EQ(m.threads.size(), taken) << asked << " asked: one thread took it twice";
      EXPECT_TRUE(m.allMet) << asked << " asked: not all at once";
      EXPECT_EQ(m.threads.count(std::this_thread::get_id()), 0u);
      seenOverAll.insert(m.threads.begin(), m.threads.end());
    }
  }
  // The same six threads all along.
  EXPECT_EQ(seenOverAll.size(), 6u);
  int calls = 0;
  team.run(0, [&] { ++calls; });
  EXPECT_EQ(calls, 0);
}

TEST(WorkerTeam, ReadingsOnATeamGiveTheTablesOfReadingsOnTheirOwnThreads) {
  WorkerTeam team(4);
  std::mt19937 rng(5);
  for (int round = 0; round < 12; ++round) {
    testing::DocumentShape shape;
    shape.vocabulary = 50 + static_cast<int>(rng() % 2000);
    shape.words = 500 + static_cast<int>(rng() % 10000);
    shape.oddBytes = round % 2 == 0;
    const std::string doc = testing::randomDocument(rng, shape);
    const AcceptTable accept = testing::acceptTableWith(round % 3 == 0 ? "" : "'-.", false);
    const int capacity = round % 3 == 1 ? 40 + static_cast<int>(rng() % 400) : INT_MAX;
    const int threads = 2 + round % 4;  // 5: more than the team has
    const std::size_t part = 128 + rng() % 3000;
    const int ownWords = 1 + static_cast<int>(rng() % 300);
    const std::size_t sortApart = round % 2 == 0 ? 1 : kSortApartFrom;
    const auto own = testing::threadedListing(doc, accept, capacity, threads, part, ownWords,
                                              std::size_t{64} << 20, sortApart);
    EXPECT_EQ(testing::threadedListing(doc, accept, capacity, threads, part, ownWords,
                                       std::size_t{64} << 20, sortApart, &team),
              own)
        << "round " << round;
    EXPECT_EQ(own, testing::fastListing(doc, accept, capacity)) << "round " << round;
  }
}

}  // namespace
}  // namespace lexomat
