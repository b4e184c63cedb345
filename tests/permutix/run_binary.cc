#include "run_binary.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace permutix_test {

namespace {

// Tests write into pipes whose reader, permutix, may have failed and gone;
// that must fail the test, not kill the whole test program.
const bool kSigpipeIgnoredHere = [] {
  ::signal(SIGPIPE, SIG_IGN);
  return true;
}();

}  // namespace

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void writeFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  ASSERT_TRUE(out.good()) << "cannot write " << path;
}

std::string permutixPath() { return PERMUTIX_BINARY; }

pid_t startPermutixBinary(const std::vector<std::string>& words, int inputFd, int outputFd,
                          int errorFd, bool sigpipeIgnored) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  int wanted[3] = {inputFd, outputFd, errorFd};
  for (int target = 0; target < 3; ++target) {
    if (wanted[target] == -1)
      posix_spawn_file_actions_addclose(&actions, target);
    else if (wanted[target] != target)
      posix_spawn_file_actions_adddup2(&actions, wanted[target], target);
  }
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  if (!sigpipeIgnored) sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  sigset_t noneBlocked;
  sigemptyset(&noneBlocked);
  posix_spawnattr_setsigmask(&attributes, &noneBlocked);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  // SIGPIPE is ignored here, and an ignored signal stays ignored across
  // exec; SETSIGDEF puts it back to its default unless the test wants it
  // ignored.
  std::string path = permutixPath();
  std::vector<char*> argv;
  argv.push_back(path.data());
  std::vector<std::string> copies(words);
  for (std::string& word : copies) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  int error = posix_spawn(&pid, path.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) {
    ADD_FAILURE() << "cannot start " << path << ": " << std::strerror(error);
    return -1;
  }
  return pid;
}

int waitWithDeadline(pid_t pid, int deadlineSeconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(deadlineSeconds);
  for (;;) {
    int status = 0;
    pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) return status;
    if (done < 0 && errno != EINTR) {
      ADD_FAILURE() << "waitpid: " << std::strerror(errno);
      return -1;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      ADD_FAILURE() << "permutix did not end within " << deadlineSeconds << " s";
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

BinaryRun runPermutixBinary(const std::vector<std::string>& words, const BinaryStreams& streams,
                            int deadlineSeconds) {
  BinaryRun run;
  textkit_test::TempDir dir("permutix-test");
  int inputFd = streams.inputFd;
  if (inputFd == -2) {
    writeFile(dir.file("input"), streams.input);
    inputFd = ::open(dir.file("input").c_str(), O_RDONLY | O_CLOEXEC);
  }
  int outputFd = streams.outputFd;
  if (outputFd == -2)
    outputFd = ::open(dir.file("output").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  int errorFd = ::open(dir.file("errors").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);

  pid_t pid = startPermutixBinary(words, inputFd, outputFd, errorFd, streams.sigpipeIgnored);
  int status = pid > 0 ? waitWithDeadline(pid, deadlineSeconds) : -1;
  if (status != -1 && WIFEXITED(status)) run.exitStatus = WEXITSTATUS(status);
  if (status != -1 && WIFSIGNALED(status)) run.killedBy = WTERMSIG(status);

  if (streams.inputFd == -2) {
    run.inputOffset = ::lseek(inputFd, 0, SEEK_CUR);
    ::close(inputFd);
  }
  if (streams.outputFd == -2) {
    ::close(outputFd);
    run.output = readFile(dir.file("output"));
  }
  ::close(errorFd);
  run.errors = readFile(dir.file("errors"));
  return run;
}

}  // namespace permutix_test
