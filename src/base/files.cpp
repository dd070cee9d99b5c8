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

// Cuts the last name off a folder ("/a/b/c" becomes "/a/b", "/a" becomes ""
// for the root folder). 0 when the path names no folder above.
static int CutLastName(char* path) {
  char* separator = strrchr(path, folderSeparator);
  if (separator == nullptr) return 0;
  *separator = 0;
  return 1;
}

static const char* const SETTINGS_NAME = "Quorvel.rc";

// Adds folder/name to the candidates unless they are full or the name is too
// long for a path.
static void AddCandidate(char (*candidates)[PATH_SIZE], int& count, int most, const char* folder, const char* name) {
  if (count < most && JoinPath(candidates[count], folder, name)) count++;
}

int SettingsFileCandidates(const char* binaryFolder, char (*candidates)[PATH_SIZE], int most) {
  int count = 0;
  if (most > 0) {
    WorkingFolderPath(candidates[0], SETTINGS_NAME);
    if (candidates[0][0] != 0) count++;
  }
  const bool binaryKnown = binaryFolder != nullptr && strlen(binaryFolder) < PATH_SIZE;
  // Where a user unpacks the engine comes before the user's folder on a
  // platform that keeps settings beside the program.
  if (binaryKnown && settingsBesideBinaryFirst) AddCandidate(candidates, count, most, binaryFolder, SETTINGS_NAME);
  char folder[PATH_SIZE];
  if (UserFolder(folder, 0)) AddCandidate(candidates, count, most, folder, SETTINGS_NAME);
  if (!binaryKnown) return count;
  if (!settingsBesideBinaryFirst) AddCandidate(candidates, count, most, binaryFolder, SETTINGS_NAME);
  // The folder above the binary's: a build folder inside the source tree
  // (source/build/quorvel) finds source/Quorvel.rc.
  strcpy(folder, binaryFolder);
  if (!CutLastName(folder)) return count;
  AddCandidate(candidates, count, most, folder, SETTINGS_NAME);
  // Installed as PREFIX/games/quorvel: PREFIX/share/games/quorvel/Quorvel.rc.
  static const char* const PARTS[] = {"share", "games", "quorvel"};
  char installed[PATH_SIZE];
  for (const char* part : PARTS) {
    if (!JoinPath(installed, folder, part)) return count;
    strcpy(folder, installed);
  }
  AddCandidate(candidates, count, most, folder, SETTINGS_NAME);
  return count;
}

int FindSettingsFileFor(const char* binaryFolder, char* path) {
  char candidates[SETTINGS_CANDIDATES][PATH_SIZE];
  const int count = SettingsFileCandidates(binaryFolder, candidates, SETTINGS_CANDIDATES);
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
  char folder[PATH_SIZE];
  return FindSettingsFileFor(BinaryFolder(folder) ? folder : nullptr, path);
}
