// The process-wide state of the engine as start-up leaves it. The test entry
// sets it before every test, so that each test starts from the same state
// whatever ran before it in the process and in whatever order
// (--gtest_shuffle); a test's own fixture then changes what it needs.
#pragma once

void ResetEngineState();
