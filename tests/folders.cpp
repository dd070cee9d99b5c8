// Folders, files and environment variables for tests.
#include "folders.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

// Creates a new folder in the system's temporary directory, named with a random number, and tries
// up to 100 names because create_directory returns false when the name is taken. If there is no
// temporary directory or every attempt fails, path stays empty.
TempDir::TempDir() {
  std::error_code error;
  const std::filesystem::path base = std::filesystem::temp_directory_path(error);
  if (error) return;
  std::random_device random;
  for (int attempt = 0; attempt < 100; attempt++) {
    const std::filesystem::path candidate = base / ("quorvel-test-" + std::to_string(random()));
    if (std::filesystem::create_directory(candidate, error)) {
      path = candidate.generic_string();
      return;
    }
  }
}

// An empty path means no folder was made. Removal errors are ignored so the destructor never
// throws.
TempDir::~TempDir() {
  if (path.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

void WriteTextFile(const std::string& fileName, const std::string& text) {
  // Binary mode writes "\n" unchanged on every platform.
  std::ofstream out(fileName, std::ios::binary);
  out << text;
}

// A file that cannot be opened reads as an empty string.
std::string ReadTextFile(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// Splits only on '\n', so a final newline adds no empty line: "a\n\nb\n" gives {"a", "", "b"}, and
// "" gives no lines.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

WorkingFolder::WorkingFolder(const std::string& path) {
  std::error_code error;
  // If the current folder cannot be read, saved stays empty and the destructor leaves the folder
  // as it is.
  saved = std::filesystem::current_path(error).string();
  std::filesystem::current_path(path, error);
}

WorkingFolder::~WorkingFolder() {
  std::error_code error;
  if (!saved.empty()) std::filesystem::current_path(saved, error);
}

// A null value removes the variable. On Windows, setting an empty value through _putenv_s removes
// it.
static void SetVariable(const std::string& name, const std::string* value) {
#ifdef _WIN32
  _putenv_s(name.c_str(), value != nullptr ? value->c_str() : "");
#else
  if (value != nullptr)
    setenv(name.c_str(), value->c_str(), 1);
  else
    unsetenv(name.c_str());
#endif
}

EnvironmentVariable::EnvironmentVariable(const std::string& variable, const std::string& value, bool unset)
    : name(variable) {
  // Records whether the variable was set and its value, so the destructor can restore the value or
  // remove the variable again.
  const char* now = getenv(name.c_str());
  wasSet = now != nullptr;
  if (wasSet) saved = now;
  SetVariable(name, unset ? nullptr : &value);
}

EnvironmentVariable::~EnvironmentVariable() { SetVariable(name, wasSet ? &saved : nullptr); }

#ifdef _WIN32
const char* const USER_FOLDER_VARIABLE = "APPDATA";
std::string UserFolderIn(const std::string& home) { return home + "\\Quorvel"; }
std::string WorkingFolderFile(const std::string& name) { return ".\\" + name; }
#else
const char* const USER_FOLDER_VARIABLE = "HOME";
std::string UserFolderIn(const std::string& home) { return home + "/.quorvel"; }
std::string WorkingFolderFile(const std::string& name) { return "./" + name; }
#endif
