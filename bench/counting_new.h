// Every allocation of a benchmark program that links counting_new.cpp is
// counted, so the program can show that a warm path allocates nothing.
#pragma once

namespace qvbench {

// The number of calls of the program's operator new so far.
unsigned long AllocationCount();

}  // namespace qvbench
