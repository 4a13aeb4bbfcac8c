// How the computer empires choose the next improvement of each colony
// (ChooseColonyProject), where it goes on the surface, whether they buy or
// lease it, and what it replaces when no free tile suits it. Three choosers
// serve the seven classes:
//   - the scored chooser: General, and Vorkash, Diplomat and Crazy with the
//     differences their ScoredProjectRules name;
//   - the quota chooser: MorVane and MinorRace;
//   - the first-fit chooser: the plain empire (pirates, the monster race).
//
// Property reads: every chooser reads the improvement records' rule
// integers by id (the database's rule rows) in its per-colony loops; the
// by-name form is kept as the reference the tests and the benchmark compare
// it with, and both give the same choices.
//
// Threads: the AI worker (or the main thread in synchronous mode) inside
// the production phase, under the game-state lock the round holds for the
// empire. Each colony's surface is used only under its planet's lock
// (classPlanet::SurfaceAccess). Every draw comes from the round's crt_rand
// stream; the choosers change the own colonies, their surfaces and the own
// treasury and leases.
#pragma once

#include "platform/win_types.h"

class classCivilization;

enum class PropertyReads { ById, ByName };

// The chooser of each class (slot 10).
enum class ProjectChooser { General, Vorkash, Diplomat, Crazy, MorVane, MinorRace, FirstFit };

// One turn of colony projects for the empire by the chooser given, with the
// property reads given. The classes' ChooseColonyProject read by id.
void RunColonyProjects(classCivilization& civ, ProjectChooser chooser, PropertyReads reads);
