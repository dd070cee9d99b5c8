// Folders, files and environment variables for tests, on every platform the
// unit tests are built for (Linux, and Windows under wine).
#pragma once

#include <string>
#include <vector>

// A fresh folder under the system's temporary folder, removed with
// everything in it at the end of its scope.
struct TempDir {
  std::string path;
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string File(const std::string& name) const { return path + "/" + name; }
};

// Writes text to a file (for Quorvel.rc and other inputs of a test).
void WriteTextFile(const std::string& fileName, const std::string& text);
// Whole contents of a file; empty when it cannot be read.
std::string ReadTextFile(const std::string& fileName);
// Splits text at LF into lines without their LF (a last unterminated piece
// counts as a line).
std::vector<std::string> SplitLines(const std::string& text);

// The working folder for the scope of one test: the given one from the
// start, the earlier one again at the end.
struct WorkingFolder {
  std::string saved;
  explicit WorkingFolder(const std::string& path);
  ~WorkingFolder();
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;
};

// An environment variable set (or, with unset, removed) for the scope of one
// test, and restored at its end.
struct EnvironmentVariable {
  std::string name, saved;
  bool wasSet = false;
  EnvironmentVariable(const std::string& variable, const std::string& value, bool unset = false);
  ~EnvironmentVariable();
  EnvironmentVariable(const EnvironmentVariable&) = delete;
  EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;
};

// The variable that names the folder holding the engine's user folder (HOME,
// on Windows APPDATA), and that user folder inside the given one
// (home/.quorvel, on Windows appData\Quorvel).
extern const char* const USER_FOLDER_VARIABLE;
std::string UserFolderIn(const std::string& home);
// A file of the working folder as the engine names it ("./name", on Windows
// ".\name").
std::string WorkingFolderFile(const std::string& name);
