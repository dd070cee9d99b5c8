// The installed input poll.
#include "base/poll.h"

thread_local constinit PollHook inputPoll = nullptr;
