// Checks on the files that console commands read and write.
#include "base/files.h"

#include <sys/stat.h>

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

int RegularFileStatus(const char* name) {
  struct stat info;
  if (stat(name, &info) != 0) return 0;
  return S_ISREG(info.st_mode) ? 1 : -1;
}

int IsWritableName(const char* name) {
  struct stat info;
  if (stat(name, &info) != 0) return errno == ENOENT ? 1 : 0;
  return S_ISREG(info.st_mode) ? 1 : 0;
}

int CloseWrittenFile(FILE* file, const char* name) {
  const bool failed = ferror(file) != 0;
  const bool closeFailed = fclose(file) != 0;
  if (failed || closeFailed) {
    printf("Error: writing %s failed.\n", name);
    return 0;
  }
  return 1;
}

int UserFolder(char* path, int create) {
  const char* home = getenv("HOME");
  if (home == nullptr || home[0] == 0) return 0;
  int length = snprintf(path, PATH_SIZE, "%s/.quorvel", home);
  if (length < 0 || length >= PATH_SIZE) return 0;
  if (create) mkdir(path, 0755);
  return 1;
}

// The running binary's own path into path of PATH_SIZE bytes; 0 when the
// system does not tell it.
static int OwnBinaryPath(char* path) {
  ssize_t length = readlink("/proc/self/exe", path, PATH_SIZE - 1);
  if (length <= 0) return 0;
  path[length] = 0;
  return 1;
}

// Cuts the last name off a path ("/a/b/c" becomes "/a/b", "/a" becomes ""
// for the root folder). 0 when the path names no folder.
static int CutLastName(char* path) {
  char* slash = strrchr(path, '/');
  if (slash == nullptr) return 0;
  *slash = 0;
  return 1;
}

static const char* const SETTINGS_NAME = "Quorvel.rc";

// Adds folder/rest to the candidates unless they are full or the name is
// too long for a path.
static void AddCandidate(char (*candidates)[PATH_SIZE], int& count, int most, const char* folder, const char* rest) {
  if (count >= most) return;
  int written = snprintf(candidates[count], PATH_SIZE, "%s/%s", folder, rest);
  if (written > 0 && written < PATH_SIZE) count++;
}

int SettingsFileCandidates(const char* binaryPath, char (*candidates)[PATH_SIZE], int most) {
  int count = 0;
  AddCandidate(candidates, count, most, ".", SETTINGS_NAME);
  char folder[PATH_SIZE];
  if (UserFolder(folder, 0)) AddCandidate(candidates, count, most, folder, SETTINGS_NAME);
  if (binaryPath == nullptr || strlen(binaryPath) >= PATH_SIZE) return count;
  // The binary's folder, and the one above it: a build folder inside the
  // source tree (source/build/quorvel) finds source/Quorvel.rc.
  strcpy(folder, binaryPath);
  if (!CutLastName(folder)) return count;
  AddCandidate(candidates, count, most, folder, SETTINGS_NAME);
  if (!CutLastName(folder)) return count;
  AddCandidate(candidates, count, most, folder, SETTINGS_NAME);
  // Installed as PREFIX/games/quorvel: PREFIX/share/games/quorvel/Quorvel.rc.
  AddCandidate(candidates, count, most, folder, "share/games/quorvel/Quorvel.rc");
  return count;
}

int FindSettingsFileFor(const char* binaryPath, char* path) {
  char candidates[SETTINGS_CANDIDATES][PATH_SIZE];
  const int count = SettingsFileCandidates(binaryPath, candidates, SETTINGS_CANDIDATES);
  for (int i = 0; i < count; i++) {
    if (RegularFileStatus(candidates[i]) == 1) {
      strcpy(path, candidates[i]);
      return 1;
    }
  }
  path[0] = 0;
  return 0;
}

int FindSettingsFile(char* path) {
  char binary[PATH_SIZE];
  return FindSettingsFileFor(OwnBinaryPath(binary) ? binary : nullptr, path);
}
