#include "lexomat/words/threaded_reading.h"

#include <malloc.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/io.h"
#include "lexomat/words/document_split.h"
#include "lexomat/words/fast_reading.h"
#include "lexomat/words/plain_reading.h"
#include "lexomat/words/unicode_fast_reading.h"
#include "lexomat/words/worker_threads.h"

namespace lexomat {

namespace {

// A part of the document and what is known at its start.
struct Part {
  std::vector<char> bytes;  // the part, then 16 readable bytes (readBlock)
  std::size_t length = 0;
  FastExtraction start;
  // On the plain steps: `start` is still to be found, from the line before
  // the part, by the worker that counts it (settleStart), not while it
  // holds the reading.
  bool startFromLine = false;
  std::string startLine;
  bool documentEnd = false;  // the document's last part
  bool readFailed = false;   // ended by a read of the document that failed
  std::size_t document = 0;  // which of the run's documents it is of
  std::uint64_t number = 0;  // in the order of all the run's parts
  // A limited table: the part counted apart, until its turn to be added.
  std::unique_ptr<WordTable> table;
  bool tableFull = false;
  // Where each slot of `table` has its word in the run's table (nullptr:
  // not there), so that a part whose words are all known is added without
  // looking one up. Made when the part is added the long way; valid while
  // neither index has moved (cleared when `table` is made afresh).
  std::vector<IndexSlot*> links;
  const IndexSlot* linkedInto = nullptr;
  std::size_t linkedIntoSize = 0;
  // What its reading noted (fast_reading.h).
  bool sawUtf8Letter = false;
  bool ctrlZBeforeEnd = false;
  bool reachedCtrlZ = false;  // its reading came to the Ctrl-Z that ends it
  std::uint64_t pieces = 0;   // read in its last counting (the dots)
};

// A table for counting a part apart: hashed, limited like the whole, with
// the run's seed. Its index starts at the size that holds `capacity` words,
// or the words of `bytes` bytes (a word and a blank each), if either is
// less than the first size of a table; it grows as any index, should more
// come.
std::unique_ptr<WordTable> partTable(int capacity, std::uint64_t seed,
                                     std::size_t bytes = SIZE_MAX) {
  auto t = std::make_unique<WordTable>();
  t->search = TableSearch::hashed;
  t->tableCapacity = capacity;
  const std::size_t words = std::min(static_cast<std::size_t>(capacity), bytes / 2 + 1);
  seedIndex(t->index, seed,
            words < kFirstIndexSize / 2 ? std::bit_ceil(std::max<std::size_t>(2 * words, 16))
                                        : kFirstIndexSize);
  return t;
}

// Counts one part into `t` from its known start, noting what its reading
// saw in the part; true when the table was full. On the fast road, or on
// the plain steps by `plain` where given (which note nothing). The fast
// road's reading is the worker's `room`, made at its first part and
// started afresh for each (a worker reads many small parts of a small
// document, or of many documents).
bool countPart(const AcceptTable& acceptTable, const PlainRules* plain, Part& part, WordTable& t,
               bool countPieces, std::unique_ptr<FastReading>& room, WordBatch* overflow = nullptr,
               const std::function<void(WordBatch&)>& spill = {}) {
  if (plain != nullptr) {
    part.pieces = 0;
    std::function<void()> afterPiece;
    if (countPieces) afterPiece = [&part] { ++part.pieces; };
    const FailureCode code = countUnicodePart(*plain, part.bytes.data(), part.length, part.start,
                                              part.readFailed, t, afterPiece);
    return code == kTableFull;
  }
  if (!room) room = std::make_unique<FastReading>();
  FastReading* const r = room.get();
  startReading(*r, acceptTable);
  r->extraction = part.start;
  part.pieces = 0;
  r->afterPiece = nullptr;
  if (countPieces) r->afterPiece = [&part] { ++part.pieces; };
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
  std::uint64_t seed = 0;  // of every shard; a shard takes room once used
};

// A shard about to take words: its index made at its first use, and small,
// growing with the words that come, so that a document of few different
// words never pays for 64 indexes of a table's first size.
constexpr std::size_t kFirstShardSize = 16;
WordTable& shardTable(ShardedTable& sharded, std::size_t s) {
  WordTable& t = sharded.shards[s].table;
  if (t.index.slots.empty()) {
    if (t.uniqueWords == 0)
      seedIndex(t.index, sharded.seed, kFirstShardSize);
    else
      readyIndex(t);  // given back by a gathering that ran short of memory
  }
  return t;
}

// Adds a worker's table to the shards, one shard at a time. Every table
// of the run shares one seed, so a word's hash value, made from its slot's
// keys, picks its shard (by the top bits) and its place within it.
void addToShards(ShardedTable& sharded, const WordTable& from,
                 std::vector<std::vector<const IndexSlot*>>& byShard) {
  byShard.resize(kShards);
  for (auto& slots : byShard) slots.clear();
  for (const IndexSlot& slot : from.index.slots)
    if (slot.text != 0) byShard[slotHash(from.index, slot, from.wordText) >> 58].push_back(&slot);
  for (std::size_t s = 0; s < kShards; ++s) {
    if (byShard[s].empty()) continue;
    std::lock_guard<std::mutex> hold(sharded.shards[s].lock);
    WordTable& into = shardTable(sharded, s);
    for (const IndexSlot* src : byShard[s]) {
      const std::string_view text = slotText(*src, from.wordText);
      const WordHash hash = slotKeys(from.index, *src, from.wordText);
      const std::uint64_t freq = slotFrequency(from, *src);
      if (IndexSlot* slot = probeSlot(into.index, into.wordText, hash.value, hash.head, hash.tail,
                                      hash.length, text)) {
        addSlotFrequency(into, *slot, freq);
        slot->wordCase = mergeCase(slot->wordCase, src->wordCase);
      } else {
        setSlotFrequency(into, addHashedEntry(into, hash, text, src->wordCase), freq);
      }
      // Each shard's total grows with the occurrences it takes, so that
      // the totals stay those of the words in the shards even when memory
      // runs out halfway (a table without a limit never fills: its
      // totalWords is the sum of its frequencies).
      into.totalWords += freq;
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
    recordBatch(shardTable(sharded, s), out.toShard[s]);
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

// What is known of one document of the run. The reading fills in the
// first fields under Run::reading, the workers the notes under Run::lock.
struct DocumentState {
  bool opened = false;
  FailureCode code = kInputPastEnd;  // the end, or the read that failed
  int readError = 0;
  bool ctrlZSeen = false;
  bool moreAfterCtrlZ = false;  // the file goes on past the part with the Ctrl-Z
  // Where it began, when it is a regular file that can be read again from
  // there (after a shortage of memory); -1 otherwise.
  off_t startOffset = -1;
  // The notes of its parts that count.
  bool sawUtf8Letter = false;
  bool ctrlZBeforeEnd = false;
  bool reachedCtrlZ = false;
};

// The bytes read past the last part's cut: the next part's beginning.
struct Carry {
  std::vector<char> bytes;
  std::size_t length = 0;
  FastExtraction start;
  bool startFromLine = false;  // as Part's
  std::string startLine;
};

struct Run {
  const DocumentList* documents = nullptr;
  std::vector<DocumentState>* states = nullptr;  // one for each document
  const AcceptTable* acceptTable = nullptr;
  FastAccept accept;
  const PlainRules* plain = nullptr;  // the parts read on the plain steps
  bool limited = false;               // a table with a limit: parts added in order
  int capacity = INT_MAX;
  std::size_t partBytes = 0;
  std::size_t holdBytes = 0;
  int ownWords = 0;
  bool keepWords = false;           // a part's table keeps its words for the next part
  std::uint64_t seed = 0;           // of every table of the run
  WordTable* table = nullptr;       // the run's (a limited one: parts go in in order)
  ShardedTable* sharded = nullptr;  // a table without a limit: the shared words
  const std::function<void(std::uint64_t)>* bytesRead = nullptr;
  const std::function<void(std::uint64_t)>* afterPieces = nullptr;  // none: not counted
  std::mutex piecesTold;                        // held by the thread telling of pieces
  std::atomic<std::uint64_t> piecesWaiting{0};  // counted, not yet told of

  // The reading, one worker at a time. There is no reading thread: a
  // worker that needs a part reads it, so the bytes in memory are the
  // parts being counted and no thread waits for another to read.
  std::mutex reading;
  std::size_t nextDocument = 0;  // the next to open
  int fd = -1;                   // the document being read, if any
  std::size_t document = 0;      // its number
  Carry carry;
  bool noMoreParts = false;  // the last document read, or one held too long
  std::uint64_t partsTaken = 0;
  std::string splitLine;              // the line before a cut the plain steps found
  std::uint64_t total = 0;            // bytes of the parts taken (and of earlier runs)
  bool readAlone = false;             // a part found no place to cut: `held`, read on one thread
  std::unique_ptr<Part> held;         // of `document`, which stays open
  std::atomic<bool> stopping{false};  // the table filled, or memory ran out

  // Adding parts in order (a limited table), and the run's notes. A
  // counted part waits in `counted` for its turn with its table; the worker
  // goes on with another part's room, of at most `maxParts`.
  std::mutex lock;
  std::condition_variable roomFreed;
  std::map<std::uint64_t, std::unique_ptr<Part>> counted;
  std::vector<std::unique_ptr<Part>> spare;
  std::size_t partsMade = 0;
  std::size_t maxParts = 0;
  bool adding = false;  // a worker is adding the counted parts in order
  std::uint64_t nextToAdd = 0;
  // Parts counted (a limited table: added to it), for a document that is
  // opened only after every part before it (roomFreed tells of more).
  std::uint64_t partsCounted = 0;
  bool full = false;
  std::size_t fullIn = 0;  // the document where the table filled
  bool outOfMemory = false;
  std::size_t outOfMemoryIn = SIZE_MAX;  // the first document a worker ran short in
  // A table without a limit: the workers' own tables, kept when memory
  // runs out before they reach the shards (room for one each, made first).
  std::vector<std::unique_ptr<WordTable>> leftOver;

  Run() = default;
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;
  // A document left open: the table filled or memory ran short in it, or
  // it was held and read to its end on one thread.
  ~Run() {
    if (fd >= 0) documents->close(document, fd);
  }
};

// Tells of the pieces of a part that counts. A worker that finds another
// telling leaves its pieces to it and goes back to counting; whatever is
// left when the workers are done is told at the end (tellPiecesLeft).
void tellPieces(Run& run, const Part& part) {
  if (run.afterPieces == nullptr || part.pieces == 0) return;
  run.piecesWaiting += part.pieces;
  while (run.piecesWaiting.load() > 0) {
    std::unique_lock<std::mutex> hold(run.piecesTold, std::try_to_lock);
    if (!hold.owns_lock()) return;
    if (const std::uint64_t n = run.piecesWaiting.exchange(0); n > 0) (*run.afterPieces)(n);
  }
}

void tellPiecesLeft(Run& run) {
  if (run.afterPieces == nullptr) return;
  if (const std::uint64_t n = run.piecesWaiting.exchange(0); n > 0) (*run.afterPieces)(n);
}

// Notes what the reading of a part that counts saw (under Run::lock).
void notePart(Run& run, const Part& part) {
  DocumentState& d = (*run.states)[part.document];
  d.sawUtf8Letter |= part.sawUtf8Letter;
  d.ctrlZBeforeEnd |= part.ctrlZBeforeEnd;
  d.reachedCtrlZ |= part.reachedCtrlZ;
}

// Notes a part counted into a table without a limit.
void notePartCounted(Run& run, const Part& part) {
  {
    std::lock_guard<std::mutex> hold(run.lock);
    notePart(run, part);
    ++run.partsCounted;
  }
  run.roomFreed.notify_all();  // a reading may wait to open a document
}

// The read position of a regular file, which can be read again from
// there; -1 for anything else (a pipe, a terminal).
off_t rereadablePosition(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return lseek(fd, 0, SEEK_CUR);
}

// Room in the part for `want` bytes more, and sixteen past them.
std::span<char> roomFor(Part& part, std::size_t want) {
  if (part.bytes.size() < part.length + want + 16) part.bytes.resize(part.length + want + 16);
  return {part.bytes.data() + part.length, want};
}

// Waits, with the reading held, until every part taken is counted; false
// when the table filled or memory ran short meanwhile, and the reading
// stops before the next document.
bool partsTakenCounted(Run& run) {
  std::unique_lock<std::mutex> hold(run.lock);
  run.roomFreed.wait(
      hold, [&] { return run.partsCounted == run.partsTaken || run.full || run.outOfMemory; });
  return !run.full && !run.outOfMemory;
}

// The state a part begins in, where it is still to be found from the line
// before it (the plain steps). Throws std::bad_alloc when memory runs out.
void settleStart(const Run& run, Part& part) {
  if (!part.startFromLine) return;
  part.start = plainStateAfterLine(*run.plain, part.startLine);
  part.startFromLine = false;
}

// Reads the next part into `part`: the bytes the last one left over, then
// a part's worth, cut at the last place where the state is known (read on
// while there is none). False when there is no part to count.
bool takePart(Run& run, Part& part) {
  std::lock_guard<std::mutex> hold(run.reading);
  if (run.noMoreParts || run.stopping.load()) return false;
  // Between documents: on to the next that opens, from a fresh state.
  while (run.fd < 0) {
    if (run.nextDocument == run.documents->count) {
      run.noMoreParts = true;
      return false;
    }
    const std::size_t d = run.nextDocument++;
    // A FIFO without a writer would block the open for ever, and a pipe or
    // terminal read ahead would lose its bytes: such a document is opened
    // only where one thread would open it.
    const auto& opensAhead = run.documents->opensAhead;
    if (opensAhead && !opensAhead(d) && !partsTakenCounted(run)) {
      run.noMoreParts = true;
      return false;
    }
    const int fd = run.documents->open(d);
    (*run.states)[d].opened = fd >= 0;
    if (fd < 0) continue;
    (*run.states)[d].startOffset = rereadablePosition(fd);
    run.fd = fd;
    run.document = d;
    run.carry.length = 0;
    run.carry.start = FastExtraction{};
    run.carry.startFromLine = false;
  }
  DocumentState& doc = (*run.states)[run.document];
  part.document = run.document;
  Carry& carry = run.carry;
  if (part.bytes.size() < carry.length + run.partBytes + 16)
    part.bytes.resize(carry.length + run.partBytes + 16);
  if (carry.length > 0) std::memcpy(part.bytes.data(), carry.bytes.data(), carry.length);
  part.length = carry.length;
  part.start = carry.start;
  part.startFromLine = carry.startFromLine;
  if (carry.startFromLine) part.startLine.swap(carry.startLine);
  part.documentEnd = false;
  part.readFailed = false;
  carry.length = 0;
  // Bytes of the part already looked at for a Ctrl-Z and a place to cut:
  // a part that grows is not looked at again from its start.
  std::size_t looked = 0;
  for (;;) {
    const std::size_t goal = part.length + run.partBytes;
    std::size_t got = 1;
    bool failed = false;
    while (part.length < goal && got > 0) {
      int error = 0;
      if (!base::readSome(run.fd, roomFor(part, goal - part.length), &got, &error)) {
        doc.readError = error;
        doc.code = failureForReadErrno(error);
        failed = true;
        break;
      }
      part.length += got;
    }
    // Nothing after a Ctrl-Z counts: this is the document's last part
    // (today's rules read on).
    doc.ctrlZSeen = run.plain == nullptr &&
                    std::memchr(part.bytes.data() + looked, 26, part.length - looked) != nullptr;
    if (failed || got == 0 || doc.ctrlZSeen) {
      part.documentEnd = doc.ctrlZSeen || doc.code == kInputPastEnd;
      part.readFailed = !part.documentEnd;
      if (doc.ctrlZSeen) doc.moreAfterCtrlZ = moreInFile(run.fd);
      run.documents->close(run.document, run.fd);
      run.fd = -1;
      break;
    }
    // The plain steps over the line before a cut take longer than finding
    // it: they are left to the worker that counts the next part.
    FastExtraction state;
    const std::size_t cut =
        run.plain != nullptr
            ? lastPlainSplitLine(part.bytes.data(), part.length, *run.plain, run.splitLine, looked)
            : lastSplit(part.bytes.data(), part.length, run.accept, state, looked);
    if (cut == 0) {
      looked = part.length;  // no place to cut yet: read on into this part
      if (part.length < run.holdBytes) continue;
      // Held long enough: once the parts before it are counted, the rest
      // is read on one thread from this part's start.
      run.readAlone = true;
      run.noMoreParts = true;  // the documents after it wait for the next run
      settleStart(run, part);
      run.held = std::make_unique<Part>(std::move(part));
      return false;
    }
    carry.length = part.length - cut;
    if (carry.bytes.size() < carry.length) carry.bytes.resize(carry.length);
    if (carry.length > 0) std::memcpy(carry.bytes.data(), part.bytes.data() + cut, carry.length);
    carry.start = state;
    carry.startFromLine = run.plain != nullptr;
    if (carry.startFromLine) carry.startLine.swap(run.splitLine);
    part.length = cut;
    break;
  }
  part.number = run.partsTaken++;
  run.total += part.length;
  if (*run.bytesRead) (*run.bytesRead)(run.total + carry.length);
  return true;
}

// Empties a part's table for the next part. Where a word's first
// occurrence and its repeats meet alike from the undecided state (its
// mergeCase with any state is that state), the words stay in it, counted
// 0 times, so that the next part finds most of its words in place instead
// of storing them again; addTableWithin passes over them. They take room,
// so a part table that filled, or grew large, is made afresh.
void emptyPartTable(Part& part, bool keepWords, int capacity, std::uint64_t seed) {
  std::unique_ptr<WordTable>& t = part.table;
  if (!t || !keepWords || t->index.slots.size() > (std::size_t{1} << 16)) {
    t = partTable(capacity, seed, part.length);
    part.links.clear();
    return;
  }
  for (IndexSlot& slot : t->index.slots) {
    slot.count = 0;
    slot.wordCase = kUndecidedWord;
  }
  std::fill(t->wordFreq.begin(), t->wordFreq.end(), 0);
  t->totalWords = 0;
}

// True when the undecided state is neutral to mergeCase, so that a word
// counted 0 times can wait in a table for its first occurrence.
bool undecidedIsNeutral() {
  for (CaseState s : {kCommonWord, kProperWord, kUndecidedWord})
    if (mergeCase(kUndecidedWord, s) != s) return false;
  return true;
}

// Adds a part's table to the run's through its links, when every word the
// part counted is linked (so none is new and the limit cannot be reached);
// false, with nothing changed, otherwise.
bool addLinked(WordTable& t, Part& part) {
  const WordTable& from = *part.table;
  const auto& slots = from.index.slots;
  if (part.links.size() != slots.size() || part.linkedInto != t.index.slots.data() ||
      part.linkedIntoSize != t.index.slots.size())
    return false;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    if (slots[i].text == 0 || slotFrequency(from, slots[i]) == 0) continue;
    if (part.links[i] == nullptr) return false;
    // The run's table was last touched by another core: its slots are
    // fetched ahead, many at once.
    __builtin_prefetch(part.links[i], 1);
  }
  for (std::size_t i = 0; i < slots.size(); ++i) {
    if (slots[i].text == 0) continue;
    const std::uint64_t freq = slotFrequency(from, slots[i]);
    if (freq == 0) continue;
    IndexSlot& there = *part.links[i];
    addSlotFrequency(t, there, freq);
    there.wordCase = mergeCase(there.wordCase, slots[i].wordCase);
  }
  t.totalWords += from.totalWords;
  return true;
}

// Links every word of the part's table to its slot in the run's table
// (the two share one seed, so the hash values come from the slots' keys).
void linkPart(WordTable& t, Part& part) {
  const WordTable& from = *part.table;
  const auto& slots = from.index.slots;
  part.links.assign(slots.size(), nullptr);
  for (std::size_t i = 0; i < slots.size(); ++i) {
    const IndexSlot& slot = slots[i];
    if (slot.text == 0) continue;
    const WordHash keys = slotKeys(from.index, slot, from.wordText);
    part.links[i] = probeSlot(t.index, t.wordText, keys.value, keys.head, keys.tail, keys.length,
                              slotText(slot, from.wordText));
  }
  part.linkedInto = t.index.slots.data();
  part.linkedIntoSize = t.index.slots.size();
}

// Hands a part counted apart over, to be added to the run's limited table
// in its turn: the worker that hands over the next part in order adds it
// and every counted one after it, the others go on at once. Returns the
// room for the next part, once there is some; nullptr when the reading
// stops (the table is full). A part read again on the table takes the
// worker's `reading`.
std::unique_ptr<Part> handOver(Run& run, std::unique_ptr<Part> part,
                               std::unique_ptr<FastReading>& reading) {
  std::unique_lock<std::mutex> hold(run.lock);
  run.counted[part->number] = std::move(part);
  if (!run.adding) {
    run.adding = true;
    for (;;) {
      const auto it = run.counted.find(run.nextToAdd);
      if (it == run.counted.end() || run.full || run.outOfMemory) break;
      std::unique_ptr<Part> next = std::move(it->second);
      run.counted.erase(it);
      hold.unlock();
      // Its turn: no other worker touches the table meanwhile.
      bool full = false;
      try {
        if (!next->tableFull && addLinked(*run.table, *next)) {
          // Only words the table knows: added through the links.
        } else if (!next->tableFull && addTableWithin(*run.table, *next->table, run.capacity)) {
          // Added the long way: the next time through links. Linking only
          // speeds the next part up, so a shortage there costs nothing.
          try {
            linkPart(*run.table, *next);
          } catch (const std::bad_alloc&) {
            next->links.clear();
          }
        } else {
          // The table fills inside this part: read it again on the table
          // itself, so that the same word finds it full.
          full = countPart(*run.acceptTable, run.plain, *next, *run.table,
                           run.afterPieces != nullptr, reading);
        }
      } catch (const std::bad_alloc&) {
        // addTableWithin changes nothing when it fails; the table holds the
        // parts before this one (and what the reading again counted).
        hold.lock();
        run.outOfMemory = true;
        run.outOfMemoryIn = std::min(run.outOfMemoryIn, next->document);
        run.stopping = true;
        break;
      }
      // In document order: only the worker adding parts tells of them.
      tellPieces(run, *next);
      hold.lock();
      notePart(run, *next);
      ++run.nextToAdd;
      ++run.partsCounted;
      if (full) {
        run.full = true;
        run.fullIn = next->document;
        run.stopping = true;
      }
      run.spare.push_back(std::move(next));  // its room made at the start
    }
    run.adding = false;
    run.roomFreed.notify_all();
  }
  run.roomFreed.wait(hold, [&] {
    return !run.spare.empty() || run.partsMade < run.maxParts || run.full || run.outOfMemory;
  });
  if (run.full || run.outOfMemory) return nullptr;
  if (!run.spare.empty()) {
    std::unique_ptr<Part> room = std::move(run.spare.back());
    run.spare.pop_back();
    return room;
  }
  ++run.partsMade;
  return std::make_unique<Part>();
}

void work(Run& run) {
  std::unique_ptr<Part> part;
  std::size_t document = SIZE_MAX;  // of the last part taken
  std::unique_ptr<WordTable> own;
  std::unique_ptr<Outgoing> outgoing;
  std::unique_ptr<WordBatch> overflow;
  std::unique_ptr<FastReading> reading;  // the room of this worker's readings
  std::vector<std::vector<const IndexSlot*>> byShard;
  try {
    part = std::make_unique<Part>();
    while (takePart(run, *part)) {
      document = part->document;
      settleStart(run, *part);
      if (run.limited) {
        emptyPartTable(*part, run.keepWords && !part->tableFull, run.capacity, run.seed);
        part->tableFull = countPart(*run.acceptTable, run.plain, *part, *part->table,
                                    run.afterPieces != nullptr, reading);
        part = handOver(run, std::move(part), reading);
        if (!part) break;
        continue;
      }
      if (run.plain != nullptr) {
        // The plain steps count every word into the worker's own table,
        // which goes to the shards at the end.
        if (!own) own = partTable(INT_MAX, run.seed);
        countPart(*run.acceptTable, run.plain, *part, *own, run.afterPieces != nullptr, reading);
        tellPieces(run, *part);
        notePartCounted(run, *part);
        continue;
      }
      if (!own) {
        own = partTable(run.ownWords, run.seed);
        overflow = std::make_unique<WordBatch>();
        startBatch(*overflow);
      }
      countPart(*run.acceptTable, nullptr, *part, *own, run.afterPieces != nullptr, reading,
                overflow.get(), [&](WordBatch& b) {
                  // Made at the first word that does not fit: a document of few
                  // different words never needs it.
                  if (!outgoing) outgoing = std::make_unique<Outgoing>();
                  sendToShards(*run.sharded, b, *outgoing, false);
                });
      tellPieces(run, *part);
      notePartCounted(run, *part);
    }
    if (own) {
      if (overflow && overflow->count > 0 && !outgoing) outgoing = std::make_unique<Outgoing>();
      if (outgoing) sendToShards(*run.sharded, *overflow, *outgoing, true);
      // From here on its words go into the shards: none of it is kept.
      const std::unique_ptr<WordTable> handed = std::move(own);
      addToShards(*run.sharded, *handed, byShard);
    }
  } catch (const std::bad_alloc&) {
    run.stopping = true;
    std::lock_guard<std::mutex> hold(run.lock);
    run.outOfMemory = true;
    run.outOfMemoryIn = std::min(run.outOfMemoryIn, document);
    // What this worker counted on its own and had not yet handed to the
    // shards: a reading that cannot be done again lists it. Its words are
    // in no shard (they go in all at once, at the end), so nothing is
    // counted twice.
    if (own && run.leftOver.size() < run.leftOver.capacity())
      run.leftOver.push_back(std::move(own));
    run.roomFreed.notify_all();
  }
}

// The size of a part: a few MiB in all, between 128 KiB and 1 MiB a part,
// so that memory does not grow with the number of cores. A limited table's
// parts are added one after another in turn, so its parts are larger
// (fewer of them): that step stays short.
constexpr std::size_t kBytesInFlight = std::size_t{2} << 20;
constexpr std::size_t kBytesInFlightLimited = std::size_t{5} << 19;  // 2.5 MiB
// Parts counted apart that may wait for their turn (a limited table)
// beyond the one each worker holds.
constexpr std::size_t kPartsWaiting = 3;
// The workers' own tables (a table without a limit) hold about this many
// words in all, whatever the number of workers, and each at least the
// fewest: every one lives until the reading ends, beside the shards at
// their fullest. At 32768 words each, fifteen workers' tables were 24 MiB
// of a million-word document's peak (1.53x one thread's); at 8192 each the
// reading was no slower in paired runs, the shards taking a few more words.
constexpr std::size_t kOwnWordsInAll = std::size_t{1} << 17;
constexpr int kFewestOwnWords = 1 << 12;
int ownWordsEach(int most, int workers) {
  const auto share = static_cast<int>(
      std::bit_floor(kOwnWordsInAll / static_cast<std::size_t>(std::max(workers, 1))));
  return std::max(1, std::min(most, std::max(kFewestOwnWords, share)));
}
// The C library gives every thread that allocates a heap of its own by
// default and keeps what each one frees for it: with a few words to count,
// those heaps were a megabyte of the peak (a third of one thread's whole
// peak). Two heaps shared by all the workers cost no time measured, also
// with a million different words, where the workers allocate most.
constexpr int kWorkerHeaps = 2;
// Except on the plain steps (--unicode): ICU's word-break step grows its
// vectors by realloc on every run of letters of the scripts written
// without spaces, which the per-thread cache never serves, so workers
// sharing two heaps waited for each other's locks (2355 waits on eight
// threads for 20 MiB of Japanese, against 4 on one). There each worker
// has a heap of its own.
int workerHeaps(bool plainSteps, int workers) {
  return plainSteps ? std::max(workers + 1, kWorkerHeaps) : kWorkerHeaps;
}
constexpr int kLimitedMmapThreshold = 16 << 10;

// True when the process runs under a limit on its address space.
bool addressSpaceLimited() {
  struct rlimit limit;
  return getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
}
std::size_t partSize(const ThreadedOptions& options, bool limited) {
  if (options.partBytes != 0) return std::max<std::size_t>(options.partBytes, 64);
  const std::size_t each = (limited ? kBytesInFlightLimited : kBytesInFlight) /
                           static_cast<std::size_t>(options.threads);
  return std::clamp(each, std::size_t{128} << 10, std::size_t{1} << 20);
}

// Every shard's entries into `t`, numbered in alphabetical order.
void gatherShards(ShardedTable& sharded, WordTable& t, const ThreadedOptions& options) {
  std::vector<WordTable*> tables;
  for (Shard& shard : sharded.shards) tables.push_back(&shard.table);
  gatherTables(tables, t, options.threads, options.sortApartFrom, options.team);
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

namespace {

// What readDocumentThreaded gives for one document of the run; `filledHere`:
// the table filled in it.
DocumentOutcome outcomeOf(const DocumentState& d, bool filledHere) {
  DocumentOutcome o;
  o.opened = d.opened;
  o.code = filledHere ? kTableFull : d.code;
  o.notes.readError = d.readError;
  o.notes.sawUtf8Letter = d.sawUtf8Letter;
  // A table that filled before the Ctrl-Z was reached leaves it unread.
  o.notes.ctrlZBeforeEnd =
      d.ctrlZBeforeEnd || (d.ctrlZSeen && (!filledHere || d.reachedCtrlZ) && d.moreAfterCtrlZ);
  return o;
}

// A reading from a document's start that tells of its pieces one by one.
ReadingResumed fromTheStart(const std::function<void(std::uint64_t)>& afterPieces) {
  ReadingResumed from;
  if (afterPieces) from.afterPiece = [&afterPieces] { afterPieces(1); };
  return from;
}

// A document read on from `from` on this thread: on the fast road, or on
// the plain steps by `plain` where given.
FailureCode resumeDocument(int fd, const AcceptTable& acceptTable, const PlainRules* plain,
                           WordTable& t, const ReadingResumed& from, ReadingNotes* notes,
                           const std::function<void(std::uint64_t)>& bytesRead) {
  if (plain != nullptr) return resumeDocumentUnicode(fd, *plain, t, from, notes, bytesRead);
  return resumeDocumentFast(fd, acceptTable, t, from, notes, bytesRead);
}

// The documents from `from` on, each read alone on this thread.
// `startOffsets`, when given: where each document began in an earlier
// reading, for those opened again (-1: not opened before).
std::size_t readEachAlone(const DocumentList& documents, std::size_t from,
                          const AcceptTable& acceptTable, const PlainRules* plain, WordTable& t,
                          std::vector<DocumentOutcome>& outcomes, std::uint64_t bytesBefore,
                          const std::function<void(std::uint64_t)>& bytesRead,
                          const std::function<void(std::uint64_t)>& afterPieces,
                          const std::vector<off_t>* startOffsets = nullptr) {
  for (std::size_t d = from; d < documents.count; ++d) {
    DocumentOutcome& o = outcomes.emplace_back();
    const int fd = documents.open(d);
    o.opened = fd >= 0;
    if (!o.opened) continue;
    const off_t start = startOffsets != nullptr ? (*startOffsets)[d] : -1;
    if (start >= 0 && lseek(fd, start, SEEK_SET) != start) {
      documents.close(d, fd);
      o.code = kOutOfMemory;  // read again for want of memory, and cannot be
      return d;
    }
    std::uint64_t here = 0;
    o.code = resumeDocument(fd, acceptTable, plain, t, fromTheStart(afterPieces), &o.notes,
                            [&](std::uint64_t n) {
                              here = n;
                              if (bytesRead) bytesRead(bytesBefore + n);
                            });
    documents.close(d, fd);
    bytesBefore += here;
    if (o.code == kTableFull || o.code == kOutOfMemory) return d;
  }
  return documents.count;
}

// The documents read in runs of the threads, a limited table's parts added
// in document order.
std::size_t readInRuns(const DocumentList& documents, const AcceptTable& acceptTable, WordTable& t,
                       const ThreadedOptions& options, std::vector<DocumentOutcome>& outcomes,
                       const std::function<void(std::uint64_t)>& bytesRead) {
  outcomes.clear();
  std::size_t from = 0;  // the first document of the run under way
  try {
    // Every outcome's room at once: none is refused on the way.
    outcomes.reserve(documents.count);
    std::uint64_t bytesBefore = 0;
    PlainRules plainRules;
    plainRules.acceptTable = acceptTable;
    plainRules.unicode = true;
    plainRules.excludeDigits = options.excludeDigits;
    const PlainRules* plain = options.unicode ? &plainRules : nullptr;
    const bool team = options.team != nullptr;
    const int workers = team ? std::min(options.threads, options.team->size()) : options.threads;
    if (workers <= 1 || !caseRuleIsOrderFree())
      return readEachAlone(documents, 0, acceptTable, plain, t, outcomes, 0, bytesRead,
                           options.afterPieces);
    // A run ends at the last document, or where the table fills or memory
    // runs short; or it holds a part with no place to cut, and that
    // document is read to its end on this thread before the next run
    // takes up the documents after it.
    // Where the documents of a run that ran short of memory began, for one
    // thread to read them again (made here: it is needed after the run).
    std::vector<off_t> startOffsets(documents.count, -1);
    bool readAgain = false;
    while (from < documents.count) {
      std::vector<DocumentState> states(documents.count);
      Run run;
      run.documents = &documents;
      run.states = &states;
      run.nextDocument = from;
      run.total = bytesBefore;
      run.acceptTable = &acceptTable;
      run.accept = fastAccept(acceptTable);
      run.plain = plain;
      run.capacity = t.tableCapacity;
      run.limited = t.tableCapacity != INT_MAX;
      run.keepWords = undecidedIsNeutral();
      run.partBytes = partSize(options, run.limited);
      run.holdBytes = options.holdBytes;
      run.ownWords = ownWordsEach(options.ownWords, workers);
      run.table = &t;
      run.bytesRead = &bytesRead;
      if (options.afterPieces) run.afterPieces = &options.afterPieces;
      readyIndex(t);  // the seed, or the index put in order gave back
      run.seed = t.index.seed;
      std::unique_ptr<ShardedTable> sharded;
      if (!run.limited) {
        sharded = std::make_unique<ShardedTable>();
        sharded->seed = run.seed;
        for (Shard& shard : sharded->shards) shard.table.index.seed = run.seed;
        run.sharded = sharded.get();
        // A table already holding words (an earlier run) goes in first.
        std::vector<std::vector<const IndexSlot*>> byShard;
        if (t.uniqueWords > 0 || t.totalWords > 0) addToShards(*sharded, t, byShard);
        run.leftOver.reserve(static_cast<std::size_t>(workers));
      }
      // A limited table that was empty can be made empty again for one
      // thread to read the documents anew after a shortage.
      const bool startedEmpty = t.uniqueWords == 0 && t.totalWords == 0;
      // Each worker's part, and a few more for parts waiting for their turn
      // (a limited table), so that one slow part holds up no other worker.
      run.partsMade = static_cast<std::size_t>(options.threads);
      run.maxParts = run.partsMade + kPartsWaiting;
      run.spare.reserve(run.maxParts);
#ifdef M_ARENA_MAX
      // Each further heap reserves 64 MiB of address space for good: under
      // a limit on it, that room would be gone for the table (and for one
      // thread reading again after a shortage), so the workers share the
      // main heap.
      mallopt(M_ARENA_MAX, addressSpaceLimited() ? 1 : workerHeaps(plain != nullptr, workers));
#endif
#ifdef M_MMAP_THRESHOLD
      // Likewise the C library's rule of taking blocks up to the largest
      // one freed yet from the heap, which keeps what they leave between
      // them: under a limit, every block from 16 KiB on is mapped on its
      // own and its room given back when it is freed (the threads then
      // list a million-word document in the address space one thread
      // needs; from 256 KiB on they needed an eighth more).
      if (addressSpaceLimited()) mallopt(M_MMAP_THRESHOLD, kLimitedMmapThreshold);
#endif
      if (team) {
        options.team->run(workers, [&run] { work(run); });
      } else {
        // Fewer threads to be had (no memory for one more, or the system's
        // limit): those there are read. None: one reads.
        WorkerThreads threads;
        for (int i = 0; i < workers; ++i)
          if (!startWorker(threads, [&run] { work(run); })) break;
        if (threads.started.empty())
          return readEachAlone(documents, from, acceptTable, plain, t, outcomes, bytesBefore,
                               bytesRead, options.afterPieces);
        joinWorkers(threads);
      }
      tellPiecesLeft(run);
      const std::size_t stop = run.outOfMemoryIn != SIZE_MAX ? run.outOfMemoryIn : from;
      bool shortOfMemory = run.outOfMemory && !run.full;
      if (!shortOfMemory && !run.limited) {
        try {
          gatherShards(*sharded, t, options);
        } catch (const std::bad_alloc&) {
          shortOfMemory = true;  // `t` is as it was
        }
      }
      if (shortOfMemory) {
        // Where every document of the run can be read again from where it
        // began, and the table is as it was before them (one without a
        // limit keeps its words apart from the shards until they are
        // gathered; a limited one that was empty is emptied again), one
        // thread, which needs the least, reads them anew once all the
        // threads held is given back.
        bool again = !run.limited || startedEmpty;
        for (std::size_t d = from; d < documents.count; ++d) {
          if (states[d].opened && states[d].startOffset < 0) again = false;
          startOffsets[d] = states[d].startOffset;
        }
        if (again) {
          readAgain = true;
          break;  // the run and all it holds given back first
        }
        // Nothing can list the whole documents: what was counted is.
        if (!run.limited) {
          try {
            std::vector<std::vector<const IndexSlot*>> byShard;
            for (const std::unique_ptr<WordTable>& own : run.leftOver)
              addToShards(*sharded, *own, byShard);
            gatherShards(*sharded, t, options);
          } catch (const std::bad_alloc&) {
            // `t` is as it was.
          }
        }
        for (std::size_t d = from; d <= stop; ++d) outcomes.push_back(outcomeOf(states[d], false));
        outcomes.back().code = kOutOfMemory;
        return stop;
      }
      const std::size_t end = run.full        ? run.fullIn
                              : run.readAlone ? run.document
                                              : documents.count;
      for (std::size_t d = from; d < end; ++d) outcomes.push_back(outcomeOf(states[d], false));
      if (run.full) {
        outcomes.push_back(outcomeOf(states[end], true));
        return end;
      }
      if (!run.readAlone) return documents.count;
      // Every part before the held one is in the table: go on from its start.
      const Part& held = *run.held;
      ReadingResumed resumed = fromTheStart(options.afterPieces);
      resumed.start = held.start;
      resumed.bytes = held.bytes.data();
      resumed.length = held.length;
      resumed.bytesBefore = run.total;
      std::uint64_t reached = run.total + held.length;
      ReadingNotes rest;
      DocumentOutcome& o = outcomes.emplace_back(outcomeOf(states[end], false));
      o.code = resumeDocument(run.fd, acceptTable, plain, t, resumed, &rest, [&](std::uint64_t n) {
        reached = n;
        if (bytesRead) bytesRead(n);
      });
      o.notes.readError = rest.readError;
      o.notes.sawUtf8Letter = o.notes.sawUtf8Letter || rest.sawUtf8Letter;
      o.notes.ctrlZBeforeEnd = rest.ctrlZBeforeEnd;
      if (o.code == kTableFull || o.code == kOutOfMemory) return end;
      from = end + 1;
      bytesBefore = reached;
    }
    if (!readAgain) return documents.count;
    if (t.tableCapacity != INT_MAX) {
      // A limited table that was empty: empty again (made before the old
      // one goes, so a shortage here leaves what was counted).
      WordTable empty;
      empty.search = TableSearch::hashed;
      empty.tableCapacity = t.tableCapacity;
      seedIndex(empty.index, t.index.seed);
      t = std::move(empty);
    }
    malloc_trim(0);  // the heap's free top back, for the one thread's room
    outcomes.resize(from);
    return readEachAlone(documents, from, acceptTable, plain, t, outcomes, bytesBefore, bytesRead,
                         options.afterPieces, &startOffsets);
  } catch (const std::bad_alloc&) {
    // The outcomes have their room: none of this allocates.
    if (outcomes.size() > from) outcomes.resize(from);
    while (outcomes.size() < from) outcomes.emplace_back();
    DocumentOutcome& o = outcomes.emplace_back();
    o.opened = true;
    o.code = kOutOfMemory;
    return from;
  }
}

}  // namespace

std::size_t readDocumentsThreaded(const DocumentList& documents, const AcceptTable& acceptTable,
                                  WordTable& table, const ThreadedOptions& options,
                                  std::vector<DocumentOutcome>& outcomes,
                                  const std::function<void(std::uint64_t)>& bytesRead) {
  const int capacity = table.tableCapacity;
  const int workers =
      options.team != nullptr ? std::min(options.threads, options.team->size()) : options.threads;
  // The dots are told once for each piece: a reading that might be made
  // again tells none twice, so with them the limit is kept from the start.
  if (capacity == INT_MAX || capacity < options.unlimitedFrom || workers <= 1 ||
      options.afterPieces || table.uniqueWords != 0 || table.totalWords != 0 ||
      !caseRuleIsOrderFree())
    return readInRuns(documents, acceptTable, table, options, outcomes, bytesRead);
  // Where each document began, for reading it again. One that cannot be
  // (a pipe, a terminal) ends the reading without a limit before it is
  // read: the documents are then read with the limit from the first.
  std::vector<off_t> starts;
  std::vector<bool> opened;
  // The table read again into, made first: the first reading's words are
  // then never left with the limit behind them.
  WordTable empty;
  try {
    starts.assign(documents.count, -1);
    opened.assign(documents.count, false);
    empty.search = TableSearch::hashed;
    empty.tableCapacity = capacity;
    reserveEntry(empty.index, empty.wordText);
  } catch (const std::bad_alloc&) {
    return readInRuns(documents, acceptTable, table, options, outcomes, bytesRead);
  }
  bool abandoned = false;
  DocumentList recorded = documents;
  recorded.open = [&](std::size_t d) {
    if (abandoned) return -1;
    // Not opened at all where it is known not to be a regular file: a FIFO
    // opened here and closed again would cut its writer off.
    if (!opened[d] && documents.opensAhead && !documents.opensAhead(d)) {
      abandoned = true;
      return -1;
    }
    const int fd = documents.open(d);
    if (fd < 0) return fd;
    // Opened again after a shortage: where it began is known already.
    if (!opened[d]) starts[d] = rereadablePosition(fd);
    opened[d] = true;
    if (starts[d] < 0) {
      documents.close(d, fd);
      abandoned = true;
      return -1;
    }
    return fd;
  };
  table.tableCapacity = INT_MAX;
  std::size_t stop = 0;
  try {
    stop = readInRuns(recorded, acceptTable, table, options, outcomes, bytesRead);
  } catch (...) {
    table.tableCapacity = capacity;
    throw;
  }
  table.tableCapacity = capacity;
  const bool shortOfMemory = !outcomes.empty() && outcomes.back().code == kOutOfMemory;
  if (!abandoned && !shortOfMemory && table.uniqueWords <= capacity) return stop;
  // More words than the limit: the table fills somewhere, at the word that
  // a reading in order finds it full; or memory ran short where the limit
  // might have let the reading end. Read again with the limit.
  table = std::move(empty);
  malloc_trim(0);  // the first reading's room back before the second's
  DocumentList again = documents;
  again.open = [&](std::size_t d) {
    const int fd = documents.open(d);
    if (fd >= 0 && starts[d] >= 0 && lseek(fd, starts[d], SEEK_SET) != starts[d]) {
      documents.close(d, fd);
      return -1;
    }
    return fd;
  };
  return readInRuns(again, acceptTable, table, options, outcomes, bytesRead);
}

FailureCode readDocumentThreaded(int fd, const AcceptTable& acceptTable, WordTable& table,
                                 const ThreadedOptions& options, ReadingNotes* notes,
                                 const std::function<void(std::uint64_t)>& bytesRead) {
  try {
    DocumentList one;
    one.count = 1;
    one.open = [fd](std::size_t) { return fd; };
    one.close = [](std::size_t, int) {};  // the caller's to close
    std::vector<DocumentOutcome> outcomes;
    readDocumentsThreaded(one, acceptTable, table, options, outcomes, bytesRead);
    if (notes != nullptr) *notes = outcomes.front().notes;
    return outcomes.front().code;
  } catch (const std::bad_alloc&) {
    return kOutOfMemory;
  }
}

}  // namespace lexomat
