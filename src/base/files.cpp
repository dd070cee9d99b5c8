// Checks on the files that console commands read and write, and where the
// settings file is looked for. What the system says of a name, the user's
// folder and the binary's own folder come from the platform's file.
#include "base/files.h"

#include <cstring>

int RegularFileStatus(const char* name) {
  switch (NameStatus(name, nullptr)) {
    case NAME_REGULAR: return 1;
    case NAME_OTHER: return -1;
    default: return 0;
  }
}

int IsWritableName(const char* name) {
  const int status = NameStatus(name, nullptr);
  return status == NAME_MISSING || status == NAME_REGULAR ? 1 : 0;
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

int JoinPath(char* path, const char* folder, const char* name) {
  const int written = snprintf(path, PATH_SIZE, "%s%c%s", folder, folderSeparator, name);
  return written > 0 && written < PATH_SIZE;
}

void WorkingFolderPath(char* path, const char* name) {
  if (!JoinPath(path, ".", name)) path[0] = 0;
}

// The installed default settings beside the running binary: PREFIX/games/
// quorvel reads PREFIX/share/games/quorvel/Quorvel.rc.
static int InstalledSettingsFile(char* path) {
  char folder[PATH_SIZE];
  if (!BinaryFolder(folder)) return 0;
  // One step up from the binary's folder.
  char* separator = strrchr(folder, folderSeparator);
  if (separator == nullptr) return 0;
  *separator = 0;
  static const char* const PARTS[] = {"share", "games", "quorvel", "Quorvel.rc"};
  for (const char* part : PARTS) {
    if (!JoinPath(path, folder, part)) return 0;
    memcpy(folder, path, strlen(path) + 1);
  }
  return 1;
}

// folder/name into path when it is a regular file.
static int SettingsIn(char* path, const char* folder, const char* name) {
  return JoinPath(path, folder, name) && RegularFileStatus(path) == 1;
}

int FindSettingsFile(char* path) {
  static const char* const NAME = "Quorvel.rc";
  if (RegularFileStatus(NAME) == 1) {
    WorkingFolderPath(path, NAME);
    return 1;
  }
  char folder[PATH_SIZE];
  if (settingsBesideBinaryFirst && BinaryFolder(folder) && SettingsIn(path, folder, NAME)) return 1;
  if (UserFolder(folder, 0) && SettingsIn(path, folder, NAME)) return 1;
  if (InstalledSettingsFile(path) && RegularFileStatus(path) == 1) return 1;
  path[0] = 0;
  return 0;
}
