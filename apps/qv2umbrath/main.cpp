// QV2Umbrath: the expansion. Every start-up step is the shell's.
#include "shell/program_main.h"
#include "platform/safeguards.h"

int main(int argc, char** argv) { return RunProgram(Edition::Expansion, argc, argv); }
