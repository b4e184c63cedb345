#include "lexomat/list_threads.h"

#include <poll.h>
#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "lexomat/document_split.h"
#include "lexomat/fast_reading.h"

namespace lexomat {

namespace {

// A part of the document and what is known at its start.
struct Part {
  std::vector<char> bytes;  // the part, then 16 readable bytes (readBlock)
  std::size_t length = 0;
  FastExtraction start;
  bool documentEnd = false;  // the document's last part
  std::uint64_t number = 0;
  // Counted apart (a limited table only).
  std::unique_ptr<WordTable> table;
  bool tableFull = false;
};

// A table for counting a part apart: hashed, limited like the whole.
std::unique_ptr<WordTable> partTable(int capacity) {
  auto t = std::make_unique<WordTable>();
  t->search = TableSearch::hashed;
  t->tableCapacity = capacity;
  return t;
}

// Counts one part into `t` from its known start; true when the table was
// full.
bool countPart(const std::array<std::uint8_t, 256>& acceptTable, const Part& part,
               WordTable& t) {
  FastReading r;
  startReading(r, acceptTable);
  r.extraction = part.start;
  readBlock(r, part.bytes.data(), part.length, t);
  if (part.documentEnd) {
    finishReading(r, t);
  } else if (!r.tableFull && recordBatch(t, r.batch) == RecordResult::tableFull) {
    r.tableFull = true;
  }
  return r.tableFull;
}

// The table without a limit, in shards that workers add their tables to
// side by side; each word lives in one shard.
constexpr std::size_t kShards = 64;
struct Shard {
  std::mutex lock;
  WordTable table;
};
struct ShardedTable {
  std::array<Shard, kShards> shards;
};

std::size_t shardOf(const std::string& text) {
  const std::uint64_t head = prefixKey(text);
  const std::uint64_t tail = text.size() > 8 ? prefixKey(std::string_view(text).substr(8)) : 0;
  return hashing::fold(head ^ (tail * hashing::kMultiplier), hashing::kMultiplier ^ text.size()) %
         kShards;
}

// Adds a worker's table to the shards, one shard at a time.
void addToShards(ShardedTable& sharded, const WordTable& from,
                 std::vector<std::vector<int>>& byShard) {
  byShard.resize(kShards);
  for (auto& entries : byShard) entries.clear();
  for (const IndexSlot& slot : from.index.slots)
    if (slot.entry != 0) byShard[shardOf(from.wordText[slot.entry])].push_back(static_cast<int>(slot.entry));
  for (std::size_t s = 0; s < kShards; ++s) {
    if (byShard[s].empty()) continue;
    std::lock_guard<std::mutex> hold(sharded.shards[s].lock);
    WordTable& into = sharded.shards[s].table;
    if (into.index.slots.empty()) reserveEntry(into.index, into.wordText);
    for (const int e : byShard[s]) {
      const std::string& text = from.wordText[e];
      const IndexSlot* src = findSlot(const_cast<WordIndex&>(from.index), from.wordText, text,
                                      hashWord(from.index, text));
      const WordHash hash = hashWord(into.index, text);
      if (IndexSlot* slot = findSlot(into.index, into.wordText, text, hash)) {
        slot->freq += src->freq;
        slot->wordCase = mergeCase(slot->wordCase, src->wordCase);
      } else {
        addHashedEntry(into, hash, std::string(text), src->wordCase).freq = src->freq;
      }
    }
  }
}

// The words a table has that `into` lacks.
int newWords(const WordTable& into, const WordTable& from) {
  if (into.index.slots.empty()) return from.uniqueWords;
  int n = 0;
  for (const IndexSlot& slot : from.index.slots) {
    if (slot.entry == 0) continue;
    const std::string& text = from.wordText[slot.entry];
    if (findSlot(const_cast<WordIndex&>(into.index), into.wordText, text,
                 hashWord(into.index, text)) == nullptr)
      ++n;
  }
  return n;
}

struct Run {
  const std::array<std::uint8_t, 256>* acceptTable = nullptr;
  bool limited = false;  // a table with a limit: parts added in order
  int capacity = INT_MAX;
  std::size_t maxAlive = 0;

  std::mutex lock;
  std::condition_variable changed;
  std::deque<std::unique_ptr<Part>> waiting;  // read, not yet counted
  std::map<std::uint64_t, std::unique_ptr<Part>> counted;  // limited: awaiting their turn
  std::size_t alive = 0;  // parts read and not yet done with
  bool closing = false;
  bool outOfMemory = false;

  ShardedTable* sharded = nullptr;
  std::size_t flushAt = std::size_t{1} << 16;  // a worker's table adds to the shards
};

void work(Run& run) {
  std::unique_ptr<WordTable> own;
  std::vector<std::vector<int>> byShard;
  try {
    for (;;) {
      std::unique_ptr<Part> part;
      {
        std::unique_lock<std::mutex> hold(run.lock);
        run.changed.wait(hold, [&] { return run.closing || !run.waiting.empty(); });
        if (run.waiting.empty()) break;
        part = std::move(run.waiting.front());
        run.waiting.pop_front();
      }
      if (run.limited) {
        part->table = partTable(run.capacity);
        part->tableFull = countPart(*run.acceptTable, *part, *part->table);
        std::lock_guard<std::mutex> hold(run.lock);
        run.counted[part->number] = std::move(part);
        run.changed.notify_all();
        continue;
      }
      if (!own) own = partTable(INT_MAX);
      countPart(*run.acceptTable, *part, *own);
      part.reset();
      if (static_cast<std::size_t>(own->uniqueWords) >= run.flushAt) {
        addToShards(*run.sharded, *own, byShard);
        // The word total goes with the shards too: kept in shard 0's table.
        {
          std::lock_guard<std::mutex> hold(run.sharded->shards[0].lock);
          run.sharded->shards[0].table.totalWords += own->totalWords;
        }
        own.reset();
      }
      std::lock_guard<std::mutex> hold(run.lock);
      --run.alive;
      run.changed.notify_all();
    }
    if (own) {
      addToShards(*run.sharded, *own, byShard);
      std::lock_guard<std::mutex> hold(run.sharded->shards[0].lock);
      run.sharded->shards[0].table.totalWords += own->totalWords;
    }
  } catch (const std::bad_alloc&) {
    std::lock_guard<std::mutex> hold(run.lock);
    run.outOfMemory = true;
    run.closing = true;
    run.waiting.clear();
    run.changed.notify_all();
  }
}

// Reads up to `want` bytes more into the part; 0 at the end, -1 on a
// failure (errno kept).
long readMore(int fd, Part& part, std::size_t want) {
  if (part.bytes.size() < part.length + want + 16) part.bytes.resize(part.length + want + 16);
  for (;;) {
    const ssize_t n = read(fd, part.bytes.data() + part.length, want);
    if (n >= 0) {
      part.length += static_cast<std::size_t>(n);
      return static_cast<long>(n);
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, -1) >= 0 || errno == EINTR) continue;
    }
    return -1;
  }
}

// Adds the counted parts that are next in document order to `t` (limited
// tables); true once the table is full, when reading stops.
bool addCountedInOrder(Run& run, std::uint64_t& next, WordTable& t,
                       std::unique_lock<std::mutex>& hold) {
  for (;;) {
    auto it = run.counted.find(next);
    if (it == run.counted.end()) return false;
    std::unique_ptr<Part> part = std::move(it->second);
    run.counted.erase(it);
    hold.unlock();
    bool full = false;
    if (part->tableFull || t.uniqueWords + newWords(t, *part->table) > run.capacity) {
      // The table fills inside this part: read it again on the table
      // itself, so that the same word finds it full.
      full = countPart(*run.acceptTable, *part, t);
    } else {
      addTable(t, *part->table);
    }
    part.reset();
    hold.lock();
    --run.alive;
    ++next;
    if (full) return true;
  }
}

// Every shard's entries into `t`, in alphabetical order.
void gatherShards(ShardedTable& sharded, WordTable& t) {
  t = WordTable{};
  t.search = TableSearch::hashed;
  t.tableCapacity = INT_MAX;
  for (Shard& shard : sharded.shards) {
    t.totalWords += shard.table.totalWords;
    shard.table.totalWords = 0;
    addTable(t, shard.table);
    shard.table = WordTable{};
  }
}

}  // namespace

int availableCores() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return n;
  }
  const unsigned n = std::thread::hardware_concurrency();
  return n > 0 ? static_cast<int>(n) : 1;
}

FailureCode readDocumentThreaded(int fd, const std::array<std::uint8_t, 256>& acceptTable,
                                 WordTable& t, const ThreadedOptions& options,
                                 int* readError,
                                 const std::function<void(std::uint64_t)>& bytesRead) {
  if (options.threads <= 1 || !caseRuleIsOrderFree())
    return readDocumentFast(fd, acceptTable, t, readError, bytesRead);
  try {
    Run run;
    run.acceptTable = &acceptTable;
    run.capacity = t.tableCapacity;
    run.limited = t.tableCapacity != INT_MAX;
    run.maxAlive = static_cast<std::size_t>(options.threads) * 2 + 2;
    std::unique_ptr<ShardedTable> sharded;
    if (!run.limited) {
      sharded = std::make_unique<ShardedTable>();
      run.sharded = sharded.get();
      // A table already holding words (several documents) goes in first.
      std::vector<std::vector<int>> byShard;
      if (t.uniqueWords > 0 || t.totalWords > 0) {
        addToShards(*sharded, t, byShard);
        sharded->shards[0].table.totalWords += t.totalWords;
      }
    }
    const FastAccept accept = fastAccept(acceptTable);
    std::vector<std::thread> workers;
    for (int i = 0; i < options.threads; ++i) workers.emplace_back(work, std::ref(run));

    FailureCode code = kInputPastEnd;
    std::uint64_t total = 0;
    std::uint64_t number = 0;
    std::uint64_t nextToAdd = 0;
    bool full = false;
    auto part = std::make_unique<Part>();
    const std::size_t size = options.partBytes < 64 ? 64 : options.partBytes;
    for (;;) {
      // Read a part's worth (more when no place to cut has been found yet).
      const std::size_t goal = part->length + size;
      long got = 1;
      while (part->length < goal && got > 0) got = readMore(fd, *part, goal - part->length);
      if (got < 0) {
        if (readError != nullptr) *readError = errno;
        code = failureForReadErrno(errno);
      }
      const bool atEnd = got <= 0;
      // Nothing after a Ctrl-Z counts: this is the last part.
      const bool ctrlZ = std::memchr(part->bytes.data(), 26, part->length) != nullptr;
      std::unique_ptr<Part> rest;
      if (!atEnd && !ctrlZ) {
        FastExtraction state;
        const std::size_t cut = lastSplit(part->bytes.data(), part->length, accept, state);
        if (cut == 0) continue;  // no place to cut yet: read on into this part
        rest = std::make_unique<Part>();
        rest->bytes.resize(part->length - cut + size + 16);
        std::memcpy(rest->bytes.data(), part->bytes.data() + cut, part->length - cut);
        rest->length = part->length - cut;
        rest->start = state;
        part->length = cut;
      }
      part->documentEnd = atEnd && code == kInputPastEnd;
      if (ctrlZ) part->documentEnd = true;
      part->number = number++;
      total += part->length;
      {
        std::unique_lock<std::mutex> hold(run.lock);
        run.waiting.push_back(std::move(part));
        ++run.alive;
        run.changed.notify_all();
        for (;;) {
          if (run.limited && !full) full = addCountedInOrder(run, nextToAdd, t, hold);
          if (full || run.outOfMemory || run.alive < run.maxAlive) break;
          run.changed.wait(hold);
        }
      }
      if (bytesRead) bytesRead(total + (rest ? rest->length : 0));
      if (full || run.outOfMemory || !rest) break;
      part = std::move(rest);
    }
    // The last parts.
    {
      std::unique_lock<std::mutex> hold(run.lock);
      if (full) run.waiting.clear();
      run.closing = true;
      run.changed.notify_all();
      while (run.limited && !full && !run.outOfMemory && nextToAdd < number) {
        full = addCountedInOrder(run, nextToAdd, t, hold);
        if (!full && nextToAdd < number) run.changed.wait(hold);
      }
    }
    for (std::thread& w : workers) w.join();
    if (run.outOfMemory) return kOutOfMemory;
    if (!run.limited) gatherShards(*sharded, t);
    if (full) return kTableFull;
    return code;
  } catch (const std::bad_alloc&) {
    return kOutOfMemory;
  } catch (const std::system_error&) {
    // No threads to be had: one reads.
    return readDocumentFast(fd, acceptTable, t, readError, bytesRead);
  }
}

}  // namespace lexomat
