// Runs the engine binary as a child process with pipes, for tests that talk
// to it as an interface would. Every wait has a timeout and a child that
// outlives it is killed, so a test never hangs.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "folders.h"

// A running engine. stderr is merged into stdout, so sanitizer reports show
// up in what the test reads.
struct EngineProcess {
  pid_t pid = -1;
  int toEngine = -1;    // the engine's standard input
  int fromEngine = -1;  // its standard output and error
  std::string pending;  // output read but not yet returned as lines
  bool outputEnded = false;
  bool exited = false;
  int exitStatus = -1;  // exit code, or 128 + signal number
  ~EngineProcess();     // kills a child that is still running
};

// The engine the process tests start unless one is given: the command in the
// environment variable QUORVEL_ENGINE when it is set (words separated by
// blanks, such as "tools/wine-run build-win/quorvel.exe" to test the Windows
// build under wine), else the build's binary (QUORVEL_BINARY).
std::vector<std::string> EngineCommand();
// Whether that engine is a Windows program (its command names a .exe).
bool EngineIsWindows();
// Skips the running test, with the reason, when the engine is the Windows
// build: for what only the Linux build has (its installed layout, its own
// build by make, the user folder per test).
#define SKIP_FOR_WINDOWS_ENGINE(reason) \
  if (EngineIsWindows()) GTEST_SKIP() << "not for the Windows engine: " << (reason)

// A file of the working folder as the engine under test names it ("./name",
// the Windows engine ".\\name").
std::string EngineFolderFile(const std::string& name);
// EngineCommand() with the Windows engine's quorvel.exe replaced by exe (a
// copy of it elsewhere).
std::vector<std::string> EngineCommandWith(const std::string& exe);

// Starts the engine (EngineCommand() unless binary is given) in workDir, with
// one command-line argument when argument is not empty. The build's engine
// runs with workDir as HOME, where it finds an empty ~/.quorvel/Quorvel.rc
// (made unless the test made one): no settings of the source tree or the
// machine reach a test. A given binary keeps the test process's HOME.
bool StartEngine(EngineProcess& engine, const std::string& workDir, const std::string& binary = "",
                 const std::string& argument = "");
// Starts the given command (program and arguments) in workDir, as StartEngine
// starts a given binary.
bool StartCommand(EngineProcess& engine, const std::string& workDir, const std::vector<std::string>& command);
// Starts the build's engine as StartEngine does, with the given arguments.
bool StartEngineWithArguments(EngineProcess& engine, const std::string& workDir,
                              const std::vector<std::string>& arguments);
// Sends text followed by "\n" (the text may carry its own "\r").
bool SendLine(EngineProcess& engine, const std::string& text);
// Sends raw bytes.
bool SendText(EngineProcess& engine, const std::string& text);
// Next output line (without "\n"), waiting at most timeoutMs. False on
// timeout or at end of output.
bool ReadLine(EngineProcess& engine, std::string& line, int timeoutMs = 10000);
// Reads lines until one equals expected; the lines before it go to skipped.
bool ReadUntil(EngineProcess& engine, const std::string& expected, std::vector<std::string>* skipped = nullptr,
               int timeoutMs = 10000);
// Every output line that arrives within waitMs (to check for silence).
std::vector<std::string> ReadAvailable(EngineProcess& engine, int waitMs);
// Closes the engine's standard input (end of input).
void CloseInput(EngineProcess& engine);
// Waits for the engine to end; kills it after timeoutMs. Output that arrives
// meanwhile is kept in pending. True when it ended by itself.
bool WaitForExit(EngineProcess& engine, int timeoutMs = 10000);
void KillEngine(EngineProcess& engine);

struct EngineRun {
  std::string output;  // everything the engine printed
  int exitStatus = -1;
  bool timedOut = false;
};

// Starts the engine in workDir, sends input, and collects the output lines
// up to one that equals last (waiting at most timeoutMs) into output; then
// sends "quit" and waits for the end. False when last never came. For runs
// that "quit" waiting in the input would cut short.
bool RunUntilLine(const std::string& workDir, const std::string& input, const std::string& last,
                  std::vector<std::string>* output, int timeoutMs = 60000);

// One-shot: start the engine in workDir, send input, close its input, collect
// all output until it exits (killed after timeoutMs).
EngineRun RunEngine(const std::string& input, const std::string& workDir, int timeoutMs = 20000);
