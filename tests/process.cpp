// Child-process harness for engine tests.
#include "process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#ifndef QUORVEL_BINARY
#define QUORVEL_BINARY "build/quorvel"
#endif

static long long NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

static void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

static void RecordStatus(EngineProcess& engine, int status) {
  engine.exited = true;
  if (WIFEXITED(status))
    engine.exitStatus = WEXITSTATUS(status);
  else if (WIFSIGNALED(status))
    engine.exitStatus = 128 + WTERMSIG(status);
}

EngineProcess::~EngineProcess() {
  KillEngine(*this);
  CloseFd(toEngine);
  CloseFd(fromEngine);
}

static bool StartProgram(EngineProcess& engine, const std::string& workDir, const std::string& binary,
                         const std::vector<std::string>& arguments);

std::vector<std::string> EngineCommand() {
  const char* given = getenv("QUORVEL_ENGINE");
  if (given == nullptr || given[0] == 0) return {QUORVEL_BINARY};
  std::vector<std::string> words;
  std::istringstream text(given);
  std::string word;
  while (text >> word) {
    // The engine starts in its test's folder: a relative path is made whole.
    std::error_code error;
    if (word.find('/') != std::string::npos && std::filesystem::exists(word, error))
      word = std::filesystem::absolute(word, error).string();
    words.push_back(word);
  }
  return words;
}

std::string EngineFolderFile(const std::string& name) { return (EngineIsWindows() ? ".\\" : "./") + name; }

std::vector<std::string> EngineCommandWith(const std::string& exe) {
  std::vector<std::string> command = EngineCommand();
  for (std::string& word : command)
    if (word.size() > 12 && word.compare(word.size() - 12, 12, "/quorvel.exe") == 0) word = exe;
  return command;
}

bool EngineIsWindows() {
  for (const std::string& word : EngineCommand())
    if (word.size() > 4 && word.compare(word.size() - 4, 4, ".exe") == 0) return true;
  return false;
}

bool StartEngine(EngineProcess& engine, const std::string& workDir, const std::string& binary,
                 const std::string& argument) {
  std::vector<std::string> arguments;
  if (!argument.empty()) arguments.push_back(argument);
  return StartProgram(engine, workDir, binary, arguments);
}

bool StartEngineWithArguments(EngineProcess& engine, const std::string& workDir,
                              const std::vector<std::string>& arguments) {
  return StartProgram(engine, workDir, "", arguments);
}

// The build's engine would read the source tree's Quorvel.rc, found above
// its build folder (as for a person running a built engine), or else the
// shipped settings with their book. A test's engine gets settings of its
// own: an empty ~/.quorvel/Quorvel.rc in the work folder, its home (no book,
// no resignation, the default table), unless the test has put one there; a
// Quorvel.rc the test writes into the work folder comes first. (The Windows
// engine's user folder is wine's, which make test-windows gives an empty
// Quorvel.rc: tests/cross/wine-user-settings.sh.)
static void GiveEmptyUserSettings(const std::string& home) {
  const std::string folder = home + "/.quorvel";
  mkdir(folder.c_str(), 0755);
  const std::string settings = folder + "/Quorvel.rc";
  struct stat info;
  if (stat(settings.c_str(), &info) != 0) WriteTextFile(settings, "");
}

static bool StartWords(EngineProcess& engine, const std::string& workDir, std::vector<std::string> command,
                       const std::vector<std::string>& arguments, bool ownHome);

static bool StartProgram(EngineProcess& engine, const std::string& workDir, const std::string& binary,
                         const std::vector<std::string>& arguments) {
  return StartWords(engine, workDir, binary.empty() ? EngineCommand() : std::vector<std::string>{binary}, arguments,
                    binary.empty());
}

bool StartCommand(EngineProcess& engine, const std::string& workDir, const std::vector<std::string>& command) {
  return StartWords(engine, workDir, command, {}, false);
}

static bool StartWords(EngineProcess& engine, const std::string& workDir, std::vector<std::string> command,
                       const std::vector<std::string>& arguments, bool ownHome) {
  // A write to an engine that has already ended must fail, not kill the test.
  signal(SIGPIPE, SIG_IGN);
  if (command.empty()) return false;
  if (ownHome) GiveEmptyUserSettings(workDir);
  int input[2], output[2];
  if (pipe(input) != 0) return false;
  if (pipe(output) != 0) {
    close(input[0]);
    close(input[1]);
    return false;
  }
  pid_t pid = fork();
  if (pid < 0) {
    close(input[0]);
    close(input[1]);
    close(output[0]);
    close(output[1]);
    return false;
  }
  if (pid == 0) {
    dup2(input[0], 0);
    dup2(output[1], 1);
    dup2(output[1], 2);
    close(input[0]);
    close(input[1]);
    close(output[0]);
    close(output[1]);
    if (chdir(workDir.c_str()) != 0) _exit(126);
    // The build's engine gets the work folder as its home, so that no
    // ~/.quorvel of the machine reaches a test.
    if (ownHome) setenv("HOME", workDir.c_str(), 1);
    std::vector<char*> argv;
    for (std::string& word : command) argv.push_back(word.data());
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(command[0].c_str(), argv.data());
    _exit(127);
  }
  close(input[0]);
  close(output[1]);
  fcntl(input[1], F_SETFD, FD_CLOEXEC);
  fcntl(output[0], F_SETFD, FD_CLOEXEC);
  engine.pid = pid;
  engine.toEngine = input[1];
  engine.fromEngine = output[0];
  engine.pending.clear();
  engine.outputEnded = false;
  engine.exited = false;
  engine.exitStatus = -1;
  return true;
}

bool SendText(EngineProcess& engine, const std::string& text) {
  size_t sent = 0;
  while (sent < text.size()) {
    if (engine.toEngine < 0) return false;
    ssize_t n = write(engine.toEngine, text.data() + sent, text.size() - sent);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += (size_t)n;
  }
  return true;
}

bool SendLine(EngineProcess& engine, const std::string& text) { return SendText(engine, text + "\n"); }

// Reads what the engine has printed within waitMs into pending. False when
// nothing came (timeout or end of output).
static bool ReadSome(EngineProcess& engine, int waitMs) {
  if (engine.outputEnded || engine.fromEngine < 0) return false;
  struct pollfd p = {engine.fromEngine, POLLIN, 0};
  int ready = poll(&p, 1, waitMs < 0 ? 0 : waitMs);
  if (ready < 0) return errno == EINTR;
  if (ready == 0) return false;
  char chunk[4096];
  ssize_t n = read(engine.fromEngine, chunk, sizeof(chunk));
  if (n < 0) return errno == EINTR;
  if (n == 0) {
    engine.outputEnded = true;
    return false;
  }
  engine.pending.append(chunk, (size_t)n);
  return true;
}

bool ReadLine(EngineProcess& engine, std::string& line, int timeoutMs) {
  long long deadline = NowMs() + timeoutMs;
  for (;;) {
    size_t end = engine.pending.find('\n');
    if (end != std::string::npos) {
      line = engine.pending.substr(0, end);
      engine.pending.erase(0, end + 1);
      return true;
    }
    if (engine.outputEnded) {
      if (engine.pending.empty()) return false;
      line = engine.pending;
      engine.pending.clear();
      return true;
    }
    long long left = deadline - NowMs();
    if (left <= 0) return false;
    ReadSome(engine, (int)left);
  }
}

bool ReadUntil(EngineProcess& engine, const std::string& expected, std::vector<std::string>* skipped,
               int timeoutMs) {
  long long deadline = NowMs() + timeoutMs;
  std::string line;
  for (;;) {
    long long left = deadline - NowMs();
    if (left < 0 || !ReadLine(engine, line, (int)left)) return false;
    if (line == expected) return true;
    if (skipped != nullptr) skipped->push_back(line);
  }
}

std::vector<std::string> ReadAvailable(EngineProcess& engine, int waitMs) {
  long long deadline = NowMs() + waitMs;
  for (;;) {
    long long left = deadline - NowMs();
    if (left <= 0 || engine.outputEnded) break;
    ReadSome(engine, (int)left);
  }
  std::vector<std::string> lines;
  std::string line;
  while (engine.pending.find('\n') != std::string::npos && ReadLine(engine, line, 0)) lines.push_back(line);
  return lines;
}

void CloseInput(EngineProcess& engine) { CloseFd(engine.toEngine); }

bool WaitForExit(EngineProcess& engine, int timeoutMs) {
  if (engine.pid < 0) return engine.exited;
  long long deadline = NowMs() + timeoutMs;
  for (;;) {
    int status = 0;
    pid_t done = waitpid(engine.pid, &status, WNOHANG);
    if (done == engine.pid) {
      RecordStatus(engine, status);
      engine.pid = -1;
      // Collect what is still in the pipe.
      while (ReadSome(engine, 0)) {
      }
      return true;
    }
    if (NowMs() >= deadline) {
      KillEngine(engine);
      return false;
    }
    // Keep draining output so the engine never blocks on a full pipe.
    if (!ReadSome(engine, 20) && engine.outputEnded) usleep(5000);
  }
}

void KillEngine(EngineProcess& engine) {
  if (engine.pid < 0) return;
  kill(engine.pid, SIGKILL);
  int status = 0;
  while (waitpid(engine.pid, &status, 0) < 0 && errno == EINTR) {
  }
  RecordStatus(engine, status);
  engine.pid = -1;
}

bool RunUntilLine(const std::string& workDir, const std::string& input, const std::string& last,
                  std::vector<std::string>* output, int timeoutMs) {
  EngineProcess engine;
  if (!StartEngine(engine, workDir) || !SendText(engine, input)) return false;
  const bool found = ReadUntil(engine, last, output, timeoutMs);
  SendLine(engine, "quit");
  WaitForExit(engine);
  return found;
}

EngineRun RunEngine(const std::string& input, const std::string& workDir, int timeoutMs) {
  EngineRun run;
  EngineProcess engine;
  if (!StartEngine(engine, workDir)) return run;
  long long deadline = NowMs() + timeoutMs;
  size_t sent = 0;
  // Write the input and read the output together, so neither pipe can fill
  // up and stall the other side.
  while (engine.toEngine >= 0 && NowMs() < deadline) {
    if (sent == input.size()) {
      CloseInput(engine);
      break;
    }
    struct pollfd p[2] = {{engine.toEngine, POLLOUT, 0}, {engine.fromEngine, POLLIN, 0}};
    int ready = poll(p, engine.outputEnded ? 1 : 2, 50);
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    if (p[0].revents & (POLLERR | POLLHUP)) {
      CloseInput(engine);
      break;
    }
    if (p[0].revents & POLLOUT) {
      // At most one pipe page: a write the pipe has room for never blocks.
      size_t chunk = input.size() - sent < 512 ? input.size() - sent : 512;
      ssize_t n = write(engine.toEngine, input.data() + sent, chunk);
      if (n > 0)
        sent += (size_t)n;
      else if (n < 0 && errno != EINTR && errno != EAGAIN) {
        CloseInput(engine);
        break;
      }
    }
    if (!engine.outputEnded && (p[1].revents & (POLLIN | POLLHUP))) ReadSome(engine, 0);
  }
  CloseInput(engine);
  long long left = deadline - NowMs();
  run.timedOut = !WaitForExit(engine, left > 0 ? (int)left : 0);
  // Read the output to its end (a killed engine's pipe ends at once).
  while (ReadSome(engine, 1000)) {
  }
  run.output = engine.pending;
  run.exitStatus = engine.exitStatus;
  return run;
}
