// What the target machine does in one instruction, where the portable code
// takes another way without it. Chosen by the compiler, as base/perthread.h
// is.
#pragma once

// A 64 x 64 -> 128-bit multiply: one instruction on x86-64 and ARM64. In
// WebAssembly a 128-bit product is a call into the compiler's runtime, and
// a 64-bit remainder is one instruction.
#if defined(__x86_64__) || defined(__aarch64__)
inline constexpr bool WIDE_MULTIPLY = true;
#else
inline constexpr bool WIDE_MULTIPLY = false;
#endif
