// Test entry: the engine's tables are built once per test process, every
// test starts from the engine's start-up state, and standard output is
// unbuffered as in the engine, so captured output is whole.
#include <gtest/gtest.h>

#include <cstdio>

#include "base/output.h"
#include "board/tables.h"
#include "engine_state.h"

namespace {

// Sets the process-wide state before each test.
struct EngineStateListener : testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { ResetEngineState(); }
};

}  // namespace

int main(int argc, char** argv) {
  SetUpStandardStreams();
  setvbuf(stdout, nullptr, _IONBF, 0);
  testing::InitGoogleTest(&argc, argv);
  // The engine's start-up list, as far as the tests need it.
  InitTables();
  testing::UnitTest::GetInstance()->listeners().Append(new EngineStateListener);
  return RUN_ALL_TESTS();
}
