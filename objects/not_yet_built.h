// The body of a game-model operation whose rules come with a later package.
//
// Such an operation logs "not yet built: <name>" as a debug error and
// answers none (null, 0, false); no rule may rely on its answer and no test
// reaches one. Its body sits in the unit where the real one will go, so the
// later package replaces it in place.
#pragma once

void ReportNotYetBuilt(const char* name);
