// gui-pipes.exe PROGRAM [ARGUMENTS...]: starts a Windows program the way a
// Windows chess GUI starts an engine, its standard input and output on
// anonymous pipes of its own (CreatePipe), and relays between them and its
// own standard input and output. Under wine a program started straight from
// Linux gets Linux pipes instead, which answer no PeekNamedPipe; started
// through this one, quorvel.exe sees the pipes it sees under WinBoard, Arena
// or Cute Chess. The end of this one's input closes the program's input; it
// ends with the program's exit code, and the program is ended with it.
#include <windows.h>

#include <cstdio>
#include <string>

static HANDLE programInput = nullptr;  // the writing end of the program's input pipe

// Relays this program's standard input to the program's, then closes it.
static DWORD WINAPI RelayInput(void*) {
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  char chunk[4096];
  DWORD got = 0;
  while (ReadFile(in, chunk, sizeof chunk, &got, nullptr) && got > 0) {
    DWORD written = 0;
    if (!WriteFile(programInput, chunk, got, &written, nullptr) || written != got) break;
  }
  CloseHandle(programInput);
  return 0;
}

// One argument as the program's command line quotes it.
static std::string Quoted(const char* argument) {
  std::string quoted = "\"";
  for (const char* c = argument; *c; c++) {
    if (*c == '"') quoted += '\\';
    quoted += *c;
  }
  return quoted + "\"";
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: gui-pipes PROGRAM [ARGUMENTS...]\n");
    return 2;
  }
  SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
  HANDLE inputRead, outputRead, outputWrite;
  if (!CreatePipe(&inputRead, &programInput, &inherited, 0) || !CreatePipe(&outputRead, &outputWrite, &inherited, 0))
    return 3;
  SetHandleInformation(programInput, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(outputRead, HANDLE_FLAG_INHERIT, 0);

  std::string commandLine;
  for (int i = 1; i < argc; i++) {
    if (i > 1) commandLine += ' ';
    commandLine += Quoted(argv[i]);
  }
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = inputRead;
  startup.hStdOutput = outputWrite;
  startup.hStdError = outputWrite;
  PROCESS_INFORMATION program;
  // The program goes with this one: a job that ends its processes when its
  // last handle (this one's) closes.
  const HANDLE job = CreateJobObjectA(nullptr, nullptr);
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (job != nullptr) SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
  if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &program)) {
    fprintf(stderr, "gui-pipes: cannot start %s\n", argv[1]);
    return 4;
  }
  if (job != nullptr) AssignProcessToJobObject(job, program.hProcess);
  CloseHandle(inputRead);
  CloseHandle(outputWrite);
  CloseHandle(program.hThread);
  const HANDLE relay = CreateThread(nullptr, 0, RelayInput, nullptr, 0, nullptr);
  if (relay != nullptr) CloseHandle(relay);

  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  char chunk[4096];
  DWORD got = 0;
  while (ReadFile(outputRead, chunk, sizeof chunk, &got, nullptr) && got > 0) {
    DWORD written = 0;
    if (!WriteFile(out, chunk, got, &written, nullptr)) break;
  }
  WaitForSingleObject(program.hProcess, INFINITE);
  DWORD code = 1;
  GetExitCodeProcess(program.hProcess, &code);
  return (int)code;
}
