// The Rovere Zavozuz senate's yearly assembly as game rules: which issue
// is put to the vote, which options it offers, how the computer empires
// vote, how the votes are counted, and what a passed resolution does to the
// law table, the empires, the planets, the treasuries, the relations, the
// technologies and the trade routes. The voting window drives these
// functions and shows the record; nothing here draws or plays a sound.
//
// Ownership: the record borrows nothing for longer than a call. The issue is
// the galaxy's (its definitions live as long as the game), the planet and
// the candidate are named by index and slot and looked up when used, so a
// record that outlives an object does not dangle.
//
// Randomness: every draw takes crt_rand of the calling thread; the voting
// runs on the main thread, so the draws are the game's rule stream.
//
// Threads: main thread, under the game-state lock when a window calls a
// function that changes the game (ChooseIssue raises a planet's class,
// CloseAssembly applies the resolution).
#pragma once

#include <string>

#include "platform/win_types.h"

class classCivilization;
class classGalaxy;
class classRZIssueType;

// How an issue is voted on, by its attribute.
enum RZVoteKind : LONG {
  RZ_VOTE_BY_OPTION = 1,  // the issue's six options
  RZ_VOTE_BY_EMPIRE = 2,  // one option per member empire
  RZ_VOTE_NONE = 3,       // nothing to choose
};

struct RZVoter {
  LONG slot = -1;
  LONG choice = -1;  // option index; -1 while it has not voted
  LONG votes = -1;
};

struct RZOption {
  std::string text;
  LONG value = -1;
  LONG total = -1;
};

struct RZAssembly {
  // The local empire and at most twelve computer empires vote, so an
  // assembly voted by empire has at most thirteen options.
  static constexpr int MAX_VOTERS = 13;
  static constexpr int MAX_OPTIONS = 13;
  // The draws of ChooseIssue before it gives up: with only issues about a
  // free planet and no such planet left, drawing again would never end.
  static constexpr int MAX_ISSUE_DRAWS = 100;
  // The draws of the friendly and the relation votes before the last one
  // stands.
  static constexpr int MAX_FRIEND_DRAWS = 100;

  LONG finished = 0;
  LONG voterCount = 0;
  RZVoter local;
  RZVoter voters[MAX_VOTERS];
  const classRZIssueType* issue = nullptr;  // the galaxy's
  RZOption options[MAX_OPTIONS];
  LONG optionCount = 0;
  LONG voteKind = RZ_VOTE_BY_OPTION;
  LONG candidate = -1;  // slot of the empire an attribute-31 issue is about
  LONG planet = -1;     // planet-table index of an attribute-11 issue's planet
  LONG winner = -1;
  LONG winnerTotal = -1;
};

// An empire's votes in the senate: its accumulated influence, never below 0.
LONG RZVotesOf(const classCivilization* civ);
// RZ_VOTE_BY_EMPIRE for attributes 6, 8, 11, 13, 20 and 21, RZ_VOTE_NONE for
// 10, RZ_VOTE_BY_OPTION for every other.
LONG RZVoteKindOf(LONG attribute);

// A new assembly: the local empire with its votes and no choice, and every
// other living major empire the local empire has met as a voter, in slot
// order. No issue, options, planet, candidate or winner yet.
void ResetAssembly(RZAssembly& assembly, classGalaxy& galaxy);
// Draws the issue (at most MAX_ISSUE_DRAWS tries). An issue about a free
// planet needs an unowned planet of class 0..4 on the map and raises its
// class to 8..12 at once; an issue about an empire takes ChooseCandidate.
// False (logged) when the galaxy has no issues or no draw gave one.
bool ChooseIssue(RZAssembly& assembly, classGalaxy& galaxy);
// The living major empire, among the local one and those it has met, with
// the largest economic plus military share; ties keep the lower slot, and
// slot 0 stands when no sum is above 0.
LONG ChooseCandidate(classGalaxy& galaxy);
// The options of the issue by its vote kind, every total 0.
void BuildOptions(RZAssembly& assembly, classGalaxy& galaxy);

// The five draws the computer voters choose with; each answers an option
// index, or -1 when no option can be chosen that way.
LONG VoteForNonZeroOption(const RZAssembly& assembly);
LONG VoteForZeroOption(const RZAssembly& assembly);
LONG VoteForFriendlyEmpire(const RZAssembly& assembly, const classCivilization& voter);
LONG VoteForOwnEmpire(const RZAssembly& assembly, const classCivilization& voter);
LONG VoteByRelation(const RZAssembly& assembly, const classCivilization& voter);
// Computer voter i chooses by the issue's behaviour; a voter that no longer
// plays, or a behaviour outside 0..8, leaves its choice at -1.
void CastAIVote(RZAssembly& assembly, int voter, classGalaxy& galaxy);
// Every computer voter votes, the totals are added up and the winner taken
// (ties to the lower option; no votes at all elect option 0); finished = 1.
void CountVotes(RZAssembly& assembly, classGalaxy& galaxy);
// Whether the local empire's choice is the winner.
bool LocalWonTheVote(const RZAssembly& assembly);

// The counted resolution turned into rules (the law table and the rest).
void ApplyResolution(const RZAssembly& assembly, classGalaxy& galaxy);
// ApplyResolution, then every living major empire's votes are spent.
void CloseAssembly(RZAssembly& assembly, classGalaxy& galaxy);
