// Vastrim2: the base game. Every start-up step is the shell's.
#include "shell/program_main.h"
#include "platform/safeguards.h"

int main(int argc, char** argv) { return RunProgram(Edition::Base, argc, argv); }
