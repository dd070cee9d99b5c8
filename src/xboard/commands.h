// The xboard/console interpreter: xboard protocol and game commands, and
// the console tools. Uses the console tools, the driver core and every
// layer below them.
#pragma once

// The interpreter's loop: plays, ponders or analyses when a search is due,
// otherwise waits for and runs the next command, until "quit", "exit" or
// the end of input (then 0). Returns 1 when it reads "uci": the process is
// to become a UCI engine.
int RunXboard();

// Executes (or puts back) the oldest line of the input ring. 0 when the
// ring is empty, else 1.
int InterpretCommand();
// The command words the interpreter knows, the console tools' included,
// into words (at most most); returns how many it put there.
int InterpreterCommandWords(const char** words, int most);

// The commands that must act as soon as a search reads them, however many
// lines wait before them: "?", "stop", "force" and "quit" stop the search
// at once, and "quit" ends the engine's runs. Returns 0 for any other line,
// 1 when the line must still be queued for the rest of its work ("force",
// and "quit" for its reply in its turn), 2 when it has done all of it.
// queueable is 0 when the line cannot be queued now (the ring is full):
// then "quit" does all its work at once.
int TakeUrgentEffect(const char* line, int queueable);
