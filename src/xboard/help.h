// "help" for a person at the console: the commands of the xboard/console
// interpreter, one line each in groups, and more about one of them. No
// interface sends it, and nothing else changes for one that does not.
// Uses the standard library only.
#pragma once

// "help" alone lists the commands; "help WORD" says more about the command
// WORD (any of its names).
void PrintHelp(const char* word);

// Whether the help knows the command word (a test checks that every
// command of the interpreter is in it).
int HelpKnows(const char* word);
