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
  // What its reading noted (fast_reading.h).
  bool sawUtf8Letter = false;
  bool ctrlZBeforeEnd = false;
  bool reachedCtrlZ = false;  // its reading came to the Ctrl-Z that ends it
};

// A table for counting a part apart: hashed, limited like the whole, with
// the run's seed.
std::unique_ptr<WordTable> partTable(int capacity, std::uint64_t seed) {
  auto t = std::make_unique<WordTable>();
  t->search = TableSearch::hashed;
  t->tableCapacity = capacity;
  seedIndex(t->index, seed);
  return t;
}

// Counts one part into `t` from its known start, noting what its reading
// saw in the part; true when the table was full.
bool countPart(const AcceptTable& acceptTable, Part& part,
               WordTable& t, WordBatch* overflow = nullptr,
               const std::function<void(WordBatch&)>& spill = {}) {
  auto r = std::make_unique<FastReading>();
  startReading(*r, acceptTable);
  r->extraction = part.start;
  r->overflow = overflow;
  r->spill = spill;
  readBlock(*r, part.bytes.data(), part.length, t);
  if (part.documentEnd)
    finishReading(*r, t);
  else
    flushReading(*r, t);
  part.sawUtf8Letter = r->sawUtf8Letter;
  part.ctrlZBeforeEnd = r->ctrlZBeforeEnd;
  part.reachedCtrlZ = r->ended;
  return r->tableFull;
}

// The table without a limit, in shards that workers add their tables to
// side by side; each word lives in one shard.
constexpr std::size_t kShards = 64;
struct Shard {
  std::mutex lock;
  WordTable table = [] {
    WordTable t;
    t.search = TableSearch::hashed;
    t.tableCapacity = INT_MAX;
    return t;
  }();
};
struct ShardedTable {
  std::array<Shard, kShards> shards;
};

// Adds a worker's table to the shards, one shard at a time. Every table
// of the run shares one seed, so a word's hash value, made from its slot's
// keys, picks its shard (by the top bits) and its place within it.
void addToShards(ShardedTable& sharded, const WordTable& from,
                 std::vector<std::vector<const IndexSlot*>>& byShard) {
  byShard.resize(kShards);
  for (auto& slots : byShard) slots.clear();
  for (const IndexSlot& slot : from.index.slots)
    if (slot.entry != 0)
      byShard[slotHash(from.index, slot, from.wordText) >> 58].push_back(&slot);
  for (std::size_t s = 0; s < kShards; ++s) {
    if (byShard[s].empty()) continue;
    std::lock_guard<std::mutex> hold(sharded.shards[s].lock);
    WordTable& into = sharded.shards[s].table;
    for (const IndexSlot* src : byShard[s]) {
      const std::string& text = from.wordText[src->entry];
      const WordHash hash{src->head, src->tail, slotHash(from.index, *src, from.wordText),
                          src->length};
      if (IndexSlot* slot = probeSlot(into.index, into.wordText, hash.value, hash.head,
                                      hash.tail, hash.length,
                                      hash.length <= 16 ? std::string_view() : text)) {
        slot->freq += src->freq;
        slot->wordCase = mergeCase(slot->wordCase, src->wordCase);
      } else {
        addHashedEntry(into, hash, std::string(text), src->wordCase).freq = src->freq;
      }
    }
  }
}

// A worker's words on their way to the shards, a batch per shard.
struct Outgoing {
  std::array<WordBatch, kShards> toShard;
  Outgoing() {
    for (WordBatch& b : toShard) startBatch(b);
  }
};

// Sends the overflow's words to their shards (by the top bits of their
// hash values, which recordBatch made with the run's seed); a shard's batch
// is counted once it is large enough, or at once with `all`.
void sendToShards(ShardedTable& sharded, WordBatch& overflow, Outgoing& out, bool all) {
  const auto count = [&](std::size_t s) {
    std::lock_guard<std::mutex> hold(sharded.shards[s].lock);
    recordBatch(sharded.shards[s].table, out.toShard[s]);
  };
  for (std::size_t i = 0; i < overflow.count; ++i) {
    const BatchWord& w = overflow.words[i];
    const std::size_t s = w.hash >> 58;
    copyWord(out.toShard[s], overflow, w);
    if (out.toShard[s].count >= 2 * kBatchWords) count(s);
  }
  overflow.count = 0;
  overflow.arena.clear();
  if (all)
    for (std::size_t s = 0; s < kShards; ++s)
      if (out.toShard[s].count > 0) count(s);
}

struct Run {
  const AcceptTable* acceptTable = nullptr;
  bool limited = false;  // a table with a limit: parts added in order
  int capacity = INT_MAX;
  std::size_t maxAlive = 0;

  std::mutex lock;
  std::condition_variable workToDo;  // the workers wait on it
  std::condition_variable changed;   // the reading waits on it
  std::vector<std::unique_ptr<Part>> spare;  // done with, their room kept
  std::deque<std::unique_ptr<Part>> waiting;  // read, not yet counted
  std::map<std::uint64_t, std::unique_ptr<Part>> counted;  // limited: awaiting their turn
  std::size_t alive = 0;  // parts read and not yet done with
  bool closing = false;
  bool outOfMemory = false;
  // The notes of the parts that count.
  bool sawUtf8Letter = false;
  bool ctrlZBeforeEnd = false;
  bool reachedCtrlZ = false;

  ShardedTable* sharded = nullptr;
  std::uint64_t seed = 0;  // of every table of the run
  int ownWords = 0;
};

void work(Run& run) {
  std::unique_ptr<WordTable> own;
  std::unique_ptr<Outgoing> outgoing;
  std::unique_ptr<WordBatch> overflow;
  std::vector<std::vector<const IndexSlot*>> byShard;
  try {
    for (;;) {
      std::unique_ptr<Part> part;
      {
        std::unique_lock<std::mutex> hold(run.lock);
        run.workToDo.wait(hold, [&] { return run.closing || !run.waiting.empty(); });
        if (run.waiting.empty()) break;
        part = std::move(run.waiting.front());
        run.waiting.pop_front();
      }
      if (run.limited) {
        part->table = partTable(run.capacity, run.seed);
        part->tableFull = countPart(*run.acceptTable, *part, *part->table);
        std::lock_guard<std::mutex> hold(run.lock);
        run.counted[part->number] = std::move(part);
        run.changed.notify_all();
        continue;
      }
      if (!own) {
        own = partTable(run.ownWords, run.seed);
        overflow = std::make_unique<WordBatch>();
        startBatch(*overflow);
      }
      countPart(*run.acceptTable, *part, *own, overflow.get(), [&](WordBatch& b) {
        // Made at the first word that does not fit: a document of few
        // different words never needs it.
        if (!outgoing) outgoing = std::make_unique<Outgoing>();
        sendToShards(*run.sharded, b, *outgoing, false);
      });
      part->table.reset();
      std::lock_guard<std::mutex> hold(run.lock);
      --run.alive;
      run.sawUtf8Letter |= part->sawUtf8Letter;
      run.ctrlZBeforeEnd |= part->ctrlZBeforeEnd;
      run.reachedCtrlZ |= part->reachedCtrlZ;
      run.spare.push_back(std::move(part));
      run.changed.notify_all();
    }
    if (own) {
      if (overflow->count > 0 && !outgoing) outgoing = std::make_unique<Outgoing>();
      if (outgoing) sendToShards(*run.sharded, *overflow, *outgoing, true);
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
    run.workToDo.notify_all();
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
    if (part->tableFull || !addTableWithin(t, *part->table, run.capacity)) {
      // The table fills inside this part: read it again on the table
      // itself, so that the same word finds it full.
      full = countPart(*run.acceptTable, *part, t);
    }
    part->table.reset();
    hold.lock();
    run.sawUtf8Letter |= part->sawUtf8Letter;
    run.ctrlZBeforeEnd |= part->ctrlZBeforeEnd;
    run.reachedCtrlZ |= part->reachedCtrlZ;
    run.spare.push_back(std::move(part));
    --run.alive;
    ++next;
    if (full) return true;
  }
}

// Every shard's entries into `t`, numbered in alphabetical order.
void gatherShards(ShardedTable& sharded, WordTable& t, const ThreadedOptions& options) {
  std::vector<WordTable*> tables;
  for (Shard& shard : sharded.shards) tables.push_back(&shard.table);
  gatherTables(tables, t, options.threads, options.sortApartFrom);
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

FailureCode readDocumentThreaded(int fd, const AcceptTable& acceptTable,
                                 WordTable& t, const ThreadedOptions& options,
                                 ReadingNotes* notes,
                                 const std::function<void(std::uint64_t)>& bytesRead) {
  if (options.threads <= 1 || !caseRuleIsOrderFree())
    return readDocumentFast(fd, acceptTable, t, notes, bytesRead);
  try {
    Run run;
    run.acceptTable = &acceptTable;
    run.capacity = t.tableCapacity;
    run.limited = t.tableCapacity != INT_MAX;
    run.maxAlive = static_cast<std::size_t>(options.threads) + 1;
    run.ownWords = options.ownWords < 1 ? 1 : options.ownWords;
    if (t.index.slots.empty()) reserveEntry(t.index, t.wordText);  // the seed
    run.seed = t.index.seed;
    std::unique_ptr<ShardedTable> sharded;
    if (!run.limited) {
      sharded = std::make_unique<ShardedTable>();
      run.sharded = sharded.get();
      for (Shard& shard : sharded->shards) seedIndex(shard.table.index, run.seed);
      // A table already holding words (several documents) goes in first.
      std::vector<std::vector<const IndexSlot*>> byShard;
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
    bool ctrlZSeen = false;
    auto part = std::make_unique<Part>();
    const std::size_t size = options.partBytes < 64 ? 64 : options.partBytes;
    // Bytes of the part already looked at for a Ctrl-Z and a place to cut:
    // a part that grows is not looked at again from its start.
    std::size_t looked = 0;
    bool readAlone = false;
    for (;;) {
      // Read a part's worth (more when no place to cut has been found yet).
      const std::size_t goal = part->length + size;
      long got = 1;
      while (part->length < goal && got > 0) got = readMore(fd, *part, goal - part->length);
      if (got < 0) {
        if (notes != nullptr) notes->readError = errno;
        code = failureForReadErrno(errno);
      }
      const bool atEnd = got <= 0;
      // Nothing after a Ctrl-Z counts: this is the last part.
      const bool ctrlZ = ctrlZSeen = ctrlZSeen || std::memchr(part->bytes.data() + looked, 26,
                                                              part->length - looked) != nullptr;
      std::unique_ptr<Part> rest;
      if (!atEnd && !ctrlZ) {
        FastExtraction state;
        const std::size_t cut =
            lastSplit(part->bytes.data(), part->length, accept, state, looked);
        if (cut == 0) {
          looked = part->length;  // no place to cut yet: read on into this part
          if (part->length < options.holdBytes) continue;
          readAlone = true;  // held long enough: this thread reads the rest
          break;
        }
        looked = 0;
        {
          std::lock_guard<std::mutex> hold(run.lock);
          if (!run.spare.empty()) {
            rest = std::move(run.spare.back());
            run.spare.pop_back();
          }
        }
        if (!rest) rest = std::make_unique<Part>();
        if (rest->bytes.size() < part->length - cut + size + 16)
          rest->bytes.resize(part->length - cut + size + 16);
        rest->tableFull = false;
        rest->documentEnd = false;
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
        run.workToDo.notify_one();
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
      run.workToDo.notify_all();
      while (run.limited && !full && !run.outOfMemory && nextToAdd < number) {
        full = addCountedInOrder(run, nextToAdd, t, hold);
        if (!full && nextToAdd < number) run.changed.wait(hold);
      }
    }
    for (std::thread& w : workers) w.join();
    if (run.outOfMemory) return kOutOfMemory;
    if (notes != nullptr) {
      notes->sawUtf8Letter = run.sawUtf8Letter;
      // A table that filled before the Ctrl-Z was reached leaves it unread.
      notes->ctrlZBeforeEnd =
          run.ctrlZBeforeEnd || (ctrlZSeen && (!full || run.reachedCtrlZ) && moreInFile(fd));
    }
    if (!run.limited) gatherShards(*sharded, t, options);
    if (full) return kTableFull;
    if (readAlone) {
      // Every part before the held one is in the table: go on from its start.
      const ReadingResumed from{part->start, part->bytes.data(), part->length, total};
      ReadingNotes rest;
      code = resumeDocumentFast(fd, acceptTable, t, from, &rest, bytesRead);
      if (notes != nullptr) {
        notes->readError = rest.readError;
        notes->sawUtf8Letter = notes->sawUtf8Letter || rest.sawUtf8Letter;
        notes->ctrlZBeforeEnd = rest.ctrlZBeforeEnd;
      }
    }
    return code;
  } catch (const std::bad_alloc&) {
    return kOutOfMemory;
  } catch (const std::system_error&) {
    // No threads to be had: one reads.
    return readDocumentFast(fd, acceptTable, t, notes, bytesRead);
  }
}

}  // namespace lexomat
