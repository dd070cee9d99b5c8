// The installed input poll.
#include "base/poll.h"

PER_THREAD constinit PollHook inputPoll = nullptr;
int (*inputWaitingHook)() = nullptr;
