// "option" lines and "setoption" of the UCI front end. Uses the base and
// the driver core's table of settings.
#pragma once

// The options with their defaults (not their current values): the rc
// file's hash size, book and level as they were when UCI began.
void SendOptions();
void CommandSetOption(const char* args);
