// Checks on the files that console commands read and write.
#pragma once

#include <cstdio>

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

// The user's own folder for settings and logs, ~/.quorvel (from HOME), into
// path of PATH_SIZE bytes. 0 when HOME is not set or the name is too long.
// With create, the folder is made when it is missing.
int UserFolder(char* path, int create);

// The settings file Quorvel.rc, the first that exists of the candidates
// below for the running binary. Its name goes into path of PATH_SIZE bytes;
// 0 when there is none.
int FindSettingsFile(char* path);
// The same for a binary at binaryPath (nullptr when its place is unknown).
int FindSettingsFileFor(const char* binaryPath, char* path);

// The names Quorvel.rc is looked for under, in order, for a binary at
// binaryPath (nullptr when unknown): the working folder's ("./Quorvel.rc"),
// the user's (~/.quorvel/Quorvel.rc), the one beside the binary, the one in
// the folder above it (a build folder inside the source tree), and the
// installed default (PREFIX/share/games/quorvel/Quorvel.rc for a binary in
// PREFIX/games). At most most names go into candidates; returns how many.
constexpr int SETTINGS_CANDIDATES = 5;
int SettingsFileCandidates(const char* binaryPath, char (*candidates)[PATH_SIZE], int most);
