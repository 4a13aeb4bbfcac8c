// The body of both programs' main: sets the edition, reads the programs' own
// options, chooses the window and device backends, runs WinMain and closes
// the window backend. Returns the process's exit code.
#pragma once

#include "core/edition.h"

int RunProgram(Edition edition, int argc, char** argv);
