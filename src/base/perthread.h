// Per-thread variables: the state of which every search thread keeps its
// own copy (the game record, the attack maps, the search's counters, killers
// and history). They are declared PER_THREAD and reached only through
// ThisThread(variable), which gives the running thread's copy; the search
// touches them at every node. Uses nothing else.
//
// On Linux a PER_THREAD variable is a thread_local one, reached in one
// instruction. mingw-w64's GCC has no native thread_local: each access is a
// call into its runtime's emulation, which made the Windows engine two and a
// half times slower. There the variables lie in the executable's own
// thread-local block (the section .tls, which the C runtime opens with its
// _tls_start), which the system copies for every thread as it starts;
// ThisThread finds the running thread's copy from the thread's environment
// block, as Windows' own compilers do. The variable's name then
// stands for the first values only: a use outside ThisThread would share
// them between the threads (the test PerThread.EveryUseGoesThroughThisThread
// looks for one).
#pragma once

#ifdef _WIN32
#define PER_THREAD __attribute__((section(".tls$QUORVEL")))
// The executable's index among the modules with thread-local blocks.
extern "C" const unsigned long _tls_index;

template <typename T>
inline __attribute__((always_inline)) T& ThisThread(T& variable) {
  // The thread's table of thread-local blocks (its environment block's
  // ThreadLocalStoragePointer), the same for the whole life of the thread.
  char** blocks;
  asm("movq %%gs:0x58, %0" : "=r"(blocks));
  // The variable's place in the block: its offset in the section .tls, which
  // the linker writes into the instruction.
  unsigned offset;
  asm("movl $%c1@secrel32, %0" : "=r"(offset) : "i"(&variable));
  return *(T*)(blocks[_tls_index] + offset);
}
#else
#define PER_THREAD thread_local
template <typename T>
inline T& ThisThread(T& variable) {
  return variable;
}
#endif
