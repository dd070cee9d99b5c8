// Checks on the files that console commands read and write.
#pragma once

#include <cstdio>

// What the system says of files and folders (NameStatus, UserFolder,
// BinaryFolder, the folder separator) is in the platform's contract.
#include "base/platform.h"

// 1 when name is an existing regular file (links followed), 0 when nothing
// of that name can be found, -1 when it is something else: a directory, a
// device, a pipe.
int RegularFileStatus(const char* name);
// 1 when name can be created or replaced as a regular file: nothing of that
// name exists yet, or a regular file does. A device, a directory or a pipe
// of that name is refused, so that no command writes into one.
int IsWritableName(const char* name);
// Closes a file that was written and tells whether every write reached it;
// on a failure it prints "Error: writing %s failed.\n" with the name.
// Returns 1 when all went well.
int CloseWrittenFile(FILE* file, const char* name);

constexpr int PATH_SIZE = 4096;

// folder, the separator and name into path of PATH_SIZE bytes; 0 when the
// whole name does not fit.
int JoinPath(char* path, const char* folder, const char* name);
// name in the working folder, written as the engine shows it ("./name", or
// ".\\name" on Windows), into path of PATH_SIZE bytes.
void WorkingFolderPath(char* path, const char* name);

// The settings file Quorvel.rc, the first that exists of the candidates
// below for the running binary. Its name goes into path of PATH_SIZE bytes;
// 0 when there is none.
int FindSettingsFile(char* path);
// The same for a binary in binaryFolder (nullptr when its place is unknown).
int FindSettingsFileFor(const char* binaryFolder, char* path);

// The names Quorvel.rc is looked for under, in order, for a binary in
// binaryFolder (nullptr when unknown): the working folder's ("./Quorvel.rc"),
// the user's (UserFolder), the one beside the binary (on Windows, where a
// user unpacks quorvel.exe, before the user's), the one in the folder above
// it (a build folder inside the source tree), and the installed default
// (PREFIX/share/games/quorvel/Quorvel.rc for a binary in PREFIX/games). At
// most most names go into candidates; returns how many.
constexpr int SETTINGS_CANDIDATES = 5;
int SettingsFileCandidates(const char* binaryFolder, char (*candidates)[PATH_SIZE], int most);
