// What the engine needs of the system, and nothing else: standard input and
// output, files and folders, memory and threads. Every platform gives each
// function and constant below; the portable code calls only these (and the
// C and C++ libraries), never the system itself.
//
// The files that give them, chosen in cmake/sources.cmake and nowhere else:
//
//   Linux     platform_posix.cpp  + platform_linux.cpp
//   browser   platform_posix.cpp  + platform_emscripten.cpp (WebAssembly,
//             with its JavaScript half platform_emscripten.js)
//   Windows   platform_windows.cpp
//
// platform_posix.cpp holds what Linux and the browser share: threads, file
// status, the user's folder, the process id and the standard output calls
// that are the same on both. Each of the others holds only what its
// platform does its own way. (base/perthread.h, which the search reaches at
// every node, chooses its per-thread storage inline, by the compiler.)
#pragma once

#include <cstddef>
#include <cstdint>

// Standard input.

// Whether standard input holds something to read, without waiting: 0 when
// nothing is waiting, otherwise a positive count. The end of input (a pipe
// closed by the writer) and a query that fails count as waiting, so that
// the next read meets them. A console counts as waiting once a whole line
// has been typed.
int StandardInputWaiting();
// Reads what standard input holds into buffer (at most size bytes), waiting
// when nothing is there yet. The number of bytes read; 0 at the end of
// input, -1 after an error.
int ReadStandardInput(char* buffer, int size);

// Standard output.

// Standard input and output carry their bytes as they are: a line ends in
// LF as it is written, CR LF read is left to the readers (Windows' text mode
// would write CR LF and take Ctrl-Z for the end of input). Called first
// thing at start-up.
void SetUpStandardStreams();
// From here on (1 returned) everything written to standard output, by any
// routine of the C library, reaches sink in order instead of the output;
// 0 when it cannot be diverted (the output then stays as it is).
int DivertStandardOutput(void (*sink)(const char* data, size_t size));
// Returns once everything written to standard output so far has reached the
// sink of the diversion (or the output, when none is on).
void FlushStandardOutput();
// Calls deliver with the data once everything written to standard output
// before has reached the sink of the diversion: at once on Linux, in the
// browser and without a diversion, later on Windows (the diversion's reader
// does, and the call does not wait for it).
void DeliverInOrder(void (*deliver)(const char* data, size_t size), const char* data, size_t size);
// Ends the diversion (after a FlushStandardOutput).
void EndStandardOutputDiversion();
// Writes the bytes to the output that standard output had before any
// diversion, all of them unless it fails.
void WriteStandardOutput(const char* data, size_t size);
// The running process's id.
long long ProcessId();

// Files and folders.

// What a name stands for: nothing (NAME_MISSING), a regular file
// (NAME_REGULAR, its size in *size when size is not nullptr), something else
// (NAME_OTHER: a folder, a device, a pipe), or what cannot be told
// (NAME_UNKNOWN: no permission to look, a name the system refuses).
constexpr int NAME_MISSING = 0;
constexpr int NAME_REGULAR = 1;
constexpr int NAME_OTHER = 2;
constexpr int NAME_UNKNOWN = 3;
int NameStatus(const char* name, long long* size);
// The separator of folder names: '\\' on Windows, '/' elsewhere.
extern const char folderSeparator;
// The user's own folder for settings and logs, into path of PATH_SIZE bytes
// (base/files.h): ~/.quorvel (from HOME), or on Windows Quorvel in the
// application-data folder (from APPDATA). 0 when the variable is not set or
// the name is too long. With create, the folder is made when it is missing.
int UserFolder(char* path, int create);
// The folder of the running binary, into path of PATH_SIZE bytes; 0 when the
// system does not tell (in the browser the engine is no file).
int BinaryFolder(char* path);
// The platform keeps a program's settings beside it (Windows: the folder a
// user unpacks quorvel.exe into) and looks there before the user's folder.
extern const int settingsBesideBinaryFirst;

// Memory and threads.

// A block of memory for a large table, of whole 2 MB pages where the system
// can back it with large pages; nullptr when there is not enough memory.
// FreeTableMemory gives it back (nullptr is ignored).
void* AllocateTableMemory(size_t bytes);
void FreeTableMemory(void* block);
// Starts a thread running body(argument) on a stack of stackBytes; its
// handle, or 0 when it cannot be started (always in the browser's
// one-thread build). JoinThread waits for its end.
uintptr_t StartThread(void (*body)(void*), void* argument, size_t stackBytes);
void JoinThread(uintptr_t thread);
