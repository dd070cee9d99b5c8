// Captures what a piece of engine code prints on standard output.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "base/output.h"

// (On Windows what the engine writes to a diverted standard output reaches
// the output through a reader thread: the flush waits for it.)
template <typename F>
std::string CaptureOutput(F&& body) {
  testing::internal::CaptureStdout();
  body();
  FlushStandardOutput();
  return testing::internal::GetCapturedStdout();
}
