// Preloaded into the real program by lexomat_alloc_failures.sh: the C
// library's allocations, counted from the start of main, fail at the one
// numbered in TEXTKIT_FAIL_ALLOC_AT (1 for the first; with
// TEXTKIT_FAIL_ALLOC_ON set, that one and every one after it). At the end of
// main the number made is written to the file named in
// TEXTKIT_ALLOC_COUNT_FILE, so that a script knows how many there are to
// fail in turn. Allocations before main (the loader's, the C++ runtime's)
// are never failed: the program cannot meet them.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
}

namespace {

std::atomic<bool> armed{false};
std::atomic<long> made{0};
long failAt = 0;
bool failOn = false;

// True when this allocation is to fail.
bool failsNow() {
  if (!armed.load(std::memory_order_relaxed)) return false;
  const long n = made.fetch_add(1, std::memory_order_relaxed) + 1;
  if (failAt <= 0 || (failOn ? n < failAt : n != failAt)) return false;
  errno = ENOMEM;
  return true;
}

using MainFunction = int (*)(int, char**, char**);
MainFunction realMain = nullptr;

int countedMain(int argc, char** argv, char** envp) {
  if (const char* at = std::getenv("TEXTKIT_FAIL_ALLOC_AT")) failAt = std::atol(at);
  failOn = std::getenv("TEXTKIT_FAIL_ALLOC_ON") != nullptr;
  const char* countFile = std::getenv("TEXTKIT_ALLOC_COUNT_FILE");
  armed = true;
  const int status = realMain(argc, argv, envp);
  armed = false;
  if (countFile != nullptr) {
    char text[32];
    int n = 0;
    long v = made.load();
    char digits[32];
    do digits[n++] = static_cast<char>('0' + v % 10);
    while ((v /= 10) > 0);
    for (int i = 0; i < n; ++i) text[i] = digits[n - 1 - i];
    text[n] = '\n';
    const int fd = open(countFile, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0) {
      if (write(fd, text, static_cast<std::size_t>(n + 1)) < 0) {
      }
      close(fd);
    }
  }
  return status;
}

}  // namespace

extern "C" {

void* malloc(std::size_t n) { return failsNow() ? nullptr : __libc_malloc(n); }
void* calloc(std::size_t n, std::size_t size) {
  return failsNow() ? nullptr : __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t n) {
  // realloc(p, 0) frees; nothing to fail.
  if (n == 0 || !failsNow()) return __libc_realloc(p, n);
  return nullptr;
}
void* memalign(std::size_t alignment, std::size_t n) {
  return failsNow() ? nullptr : __libc_memalign(alignment, n);
}
void* aligned_alloc(std::size_t alignment, std::size_t n) { return memalign(alignment, n); }
int posix_memalign(void** out, std::size_t alignment, std::size_t n) {
  if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
  void* p = memalign(alignment, n);
  if (p == nullptr) return ENOMEM;
  *out = p;
  return 0;
}

// The C library's entry to main, taken over so that counting starts there.
int __libc_start_main(MainFunction main, int argc, char** argv, void (*init)(), void (*fini)(),
                      void (*rtldFini)(), void* stackEnd) {
  using Start = int (*)(MainFunction, int, char**, void (*)(), void (*)(), void (*)(), void*);
  const auto start = reinterpret_cast<Start>(dlsym(RTLD_NEXT, "__libc_start_main"));
  realMain = main;
  return start(countedMain, argc, argv, init, fini, rtldFini, stackEnd);
}
}
