// The configuration file Quorvel.rc: one setting a line, a keyword of the
// table of settings (driver/options.h) and its value.
// Part of the driver core: uses the base, the board and the search layers.
#pragma once

#include <cstdio>

// Reads the settings file, the first Quorvel.rc of the working folder,
// ~/.quorvel, the binary's folder, the folder above it and the installed
// default (see FindSettingsFile), and says in a comment line which one it
// read, or that there was none: then the settings are those of the shipped
// Quorvel.rc (ApplyShippedSettings). 0 when a file was read, 1 otherwise.
int ReadConfig();
// The settings of the shipped Quorvel.rc: hash 64, resign 1000, kibitz off,
// and its book, Debian's gnuchess-book, when that file is on the machine
// (else no book, and nothing said about one).
void ApplyShippedSettings();
// The name of the settings file read at start-up; empty when none was.
extern char settingsFile[];
// Applies one setting as its line in Quorvel.rc does (a keyword of the
// table of settings, driver/options.h, and a value), with the same messages
// for bad values. "hash" only sets the size of the table allocated next.
void ApplySetting(const char* keyword, const char* value);
// Applies every line of an open configuration text (the body of ReadConfig).
void ReadConfigLines(FILE* file);
