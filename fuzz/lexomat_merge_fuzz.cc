// lexomat --merge over any partial table (list_partial.h, list_merge.h):
// the parser of tables that come from other cores, other machines and any
// job runner, so from anything at all.
//
// Input layout: [0] flags, then the table's text. Flags: bit 0, the table
// comes through a pipe (read once, its faults found while merging) rather
// than from a regular file (checked whole before the first line is
// written); bit 1, the alphabetical listing is written rather than another
// partial table.
//
// What must hold, beside no crash and no hang:
//   - a failure says why on standard error, and a success merging into a
//     partial table says nothing;
//   - a table a regular file merges is merged alike through a pipe, with
//     the same output and status;
//   - a merged partial table is a fixed point: merged again it comes out
//     byte for byte the same;
//   - the table merged with a copy of itself has every count doubled: its
//     total line says twice the words and as many different ones.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "lexomat/listing/list_merge.h"
#include "lexomat/listing/list_partial.h"

namespace {

// A regular file holding `bytes`, named by a path the merge can open.
struct MemoryFile {
  int fd = -1;
  explicit MemoryFile(std::string_view bytes) {
    fd = memfd_create("table", MFD_CLOEXEC);
    FUZZ_CHECK(fd >= 0);
    for (std::size_t done = 0; done < bytes.size();) {
      const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
      FUZZ_CHECK(n > 0);
      done += static_cast<std::size_t>(n);
    }
  }
  ~MemoryFile() { close(fd); }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  std::string path() const { return "/proc/self/fd/" + std::to_string(fd); }
  std::string contents() const {
    std::string bytes;
    char block[4096];
    for (off_t at = 0;;) {
      const ssize_t n = pread(fd, block, sizeof block, at);
      FUZZ_CHECK(n >= 0);
      if (n == 0) return bytes;
      bytes.append(block, static_cast<std::size_t>(n));
      at += n;
    }
  }
};

struct Merged {
  int status = 0;
  std::string out;
  std::string err;
};

// Merges `tables`, each a regular file, or the first through a pipe.
Merged merge(const std::vector<std::string_view>& tables, bool firstThroughPipe, bool partial) {
  std::vector<std::unique_ptr<MemoryFile>> files;
  lexomat::MergeOptions options;
  options.partial = partial;
  int pipeEnds[2] = {-1, -1};
  for (std::size_t i = 0; i < tables.size(); ++i) {
    if (i == 0 && firstThroughPipe) {
      // The fuzzer's inputs fit in a pipe's buffer, so it is written whole
      // before the merge reads it.
      FUZZ_CHECK(pipe2(pipeEnds, O_CLOEXEC) == 0);
      std::string_view rest = tables[0];
      while (!rest.empty()) {
        const ssize_t n = write(pipeEnds[1], rest.data(), rest.size());
        FUZZ_CHECK(n > 0);
        rest.remove_prefix(static_cast<std::size_t>(n));
      }
      close(pipeEnds[1]);
      options.inputs.push_back("-");
      continue;
    }
    files.push_back(std::make_unique<MemoryFile>(tables[i]));
    options.inputs.push_back(files.back()->path());
  }
  const MemoryFile out("");
  const MemoryFile err("");
  Merged merged;
  merged.status = lexomat::runMerge(options, {pipeEnds[0] >= 0 ? pipeEnds[0] : -1, out.fd, err.fd});
  if (pipeEnds[0] >= 0) close(pipeEnds[0]);
  merged.out = out.contents();
  merged.err = err.contents();
  return merged;
}

// The numbers of a partial table's last line.
lexomat::PartialTotals totalsOf(const std::string& table) {
  FUZZ_CHECK(!table.empty() && table.back() == '\n');
  const std::size_t start = table.rfind('\n', table.size() - 2);
  const std::string_view last = std::string_view(table).substr(start + 1, table.size() - start - 2);
  lexomat::PartialTotals totals;
  FUZZ_CHECK(lexomat::parsePartialEnd(last, totals));
  return totals;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 60000) return 0;
  const bool throughPipe = (data[0] & 1) != 0;
  const bool partial = (data[0] & 2) == 0;
  const std::string_view table(reinterpret_cast<const char*>(data) + 1, size - 1);

  const Merged once = merge({table}, false, partial);
  FUZZ_CHECK(once.status == lexomat::kListDone || !once.err.empty());
  if (once.status == lexomat::kListDone && partial) FUZZ_CHECK(once.err.empty());

  if (throughPipe) {
    const Merged piped = merge({table}, true, partial);
    FUZZ_CHECK(piped.status == lexomat::kListDone || !piped.err.empty());
    if (once.status == lexomat::kListDone) {
      FUZZ_CHECK(piped.status == once.status);
      FUZZ_CHECK(piped.out == once.out);
    }
    return 0;
  }
  if (!partial || once.status != lexomat::kListDone) return 0;

  FUZZ_CHECK(merge({once.out}, false, true).out == once.out);

  const lexomat::PartialTotals single = totalsOf(once.out);
  // Doubled, a total past half of what a count holds is refused.
  if (single.totalWords > UINT64_MAX / 2) return 0;
  const Merged twice = merge({table, table}, false, true);
  FUZZ_CHECK(twice.status == lexomat::kListDone);
  const lexomat::PartialTotals doubled = totalsOf(twice.out);
  FUZZ_CHECK(doubled.totalWords == 2 * single.totalWords);
  FUZZ_CHECK(doubled.uniqueWords == single.uniqueWords);
  return 0;
}
