// Marks along one start, for the start-up benchmark (bench/startup_compare.sh). With
// BAUDORA_STARTUP_TRACE=1 in the environment, the first mark of each name is written to stderr as
// "startup NAME CPU MS": CPU, the processor time the process has used so far (which a busy machine
// does not inflate), and MS, the steady clock (CLOCK_MONOTONIC on Linux), both in milliseconds.
// Without it a mark costs a test of a flag.
#pragma once

namespace startup_trace {

// `what` must be a string literal: marks are told apart by its address.
void Mark(const char* what);

}  // namespace startup_trace
