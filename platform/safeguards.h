// Include last in every .cpp of the game. Poisons calls the project forbids:
// unbounded string copies and formats (use plat::CopyString, plat::FormatTo)
// and glibc's rand (use crt_rand, or the rule generators). Anything included
// after this header may not use them either, so it must stay last.
#pragma once

#pragma GCC poison sprintf vsprintf strcpy strcat gets
#pragma GCC poison rand srand
