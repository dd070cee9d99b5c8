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

// The installed default settings beside the running binary: PREFIX/games/
// quorvel reads PREFIX/share/games/quorvel/Quorvel.rc.
static int InstalledSettingsFile(char* path) {
  char binary[PATH_SIZE];
  ssize_t length = readlink("/proc/self/exe", binary, sizeof binary - 1);
  if (length <= 0) return 0;
  binary[length] = 0;
  // Two steps up from the binary: its folder, then that folder's parent.
  for (int up = 0; up < 2; up++) {
    char* slash = strrchr(binary, '/');
    if (slash == nullptr) return 0;
    *slash = 0;
  }
  int written = snprintf(path, PATH_SIZE, "%s/share/games/quorvel/Quorvel.rc", binary);
  return written > 0 && written < PATH_SIZE;
}

int FindSettingsFile(char* path) {
  static const char* const NAME = "Quorvel.rc";
  if (RegularFileStatus(NAME) == 1) {
    snprintf(path, PATH_SIZE, "./%s", NAME);
    return 1;
  }
  char folder[PATH_SIZE];
  if (UserFolder(folder, 0)) {
    int written = snprintf(path, PATH_SIZE, "%s/%s", folder, NAME);
    if (written > 0 && written < PATH_SIZE && RegularFileStatus(path) == 1) return 1;
  }
  if (InstalledSettingsFile(path) && RegularFileStatus(path) == 1) return 1;
  path[0] = 0;
  return 0;
}
