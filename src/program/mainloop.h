// The main loop: the first command chooses the protocol front end.
#pragma once

// Runs until "quit", "exit" or the end of standard input.
void MainLoop();
