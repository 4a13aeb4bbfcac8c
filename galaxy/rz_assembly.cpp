// The senate's assembly: issue, options, the computer voters, the count and
// the resolution's effects. See rz_assembly.h.
#include "galaxy/rz_assembly.h"

#include <algorithm>

#include "core/debug_log.h"
#include "core/string_table.h"
#include "data/game_types.h"
#include "data/rz_issue.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_elections.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_improvements.h"
#include "empire/civilization_influence.h"
#include "empire/civilization_messages.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_research.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_trade_routes.h"
#include "empire/civilization_treasury.h"
#include "empire/trade_route.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_improvements.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_ownership.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_senate.h"
#include "galaxy/galaxy_settings.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "platform/crt_rand.h"
#include "platform/safeguards.h"

namespace {

// The senate's attributes whose rules are written below.
enum : LONG {
  // These numbers are the m_Attribute of an issue and also the index of its entry in the law table
  // (see LawOf), so they cannot be renumbered freely. RZVoteKindOf and ApplyResolution also use
  // bare numbers from the same numbering.
  kAttrTradeRoutes = 1,
  kAttrSanction = 6,
  kAttrAbility = 8,
  kAttrNoOptions = 10,
  kAttrFreePlanet = 11,
  kAttrPeace = 12,
  kAttrRouteLimit = 14,
  kAttrGovernment = 18,
  kAttrShareTechs = 22,
  kAttrTreasury = 26,
  kAttrCandidate = 31,
};

// Effective planet classes of the free planets an issue may hand out, and
// the class such a planet is raised to: 12 minus a draw of 0..4.
constexpr DWORD kFreePlanetLowestClass = 0;
constexpr DWORD kFreePlanetHighestClass = 4;
constexpr LONG kRaisedClassTop = 12;
constexpr LONG kRaisedClassSpread = 5;
// A major empire's route slots.
constexpr LONG kRouteSlots = classCivilization::NUM_TRADE_ROUTE_SLOTS;
// Evil enough to lose routes under the route-limit law.
constexpr LONG kRouteLimitAlignment = 40;
// Above this a technology-sharing vote gives without a limit.
constexpr LONG kShareEverythingAbove = 50;
constexpr LONG kTreasuryLawDivisor = 20;
constexpr LONG kFriendlyRelation = 4;  // the friendly vote's least relation
// Used in both directions by VoteByRelation: with a candidate, a relation of 5 or more is
// friendly; without one, options at 5 or less fit. A relation of exactly 5 passes both tests.
constexpr LONG kRelationVoteBound = 5;

// Null for a slot outside the major range, an empty slot or an eliminated empire, so callers need
// a single null test to skip all three.
classCivilization* LivingMajor(classGalaxy& galaxy, LONG slot) {
  if (slot < 0 || slot >= NUM_MAJOR_CIV_SLOTS) return nullptr;
  classCivilization* civ = galaxy.GetCivilization(static_cast<ULONG>(slot));
  return civ != nullptr && civ->Banner().m_Eliminated == 0 ? civ : nullptr;
}

// The empire of any slot; null outside 0..35.
classCivilization* EmpireAt(classGalaxy& galaxy, LONG slot) {
  // Unlike LivingMajor this accepts minor slots and does not look at m_Eliminated; a caller that
  // needs a living empire has to test that itself.
  if (slot < 0 || slot >= NUM_CIV_SLOTS) return nullptr;
  return galaxy.GetCivilization(static_cast<ULONG>(slot));
}

// A voter's relation toward the empire an option's value names. Values come
// from data files: one that is no slot reads as relation 0.
DWORD RelationToValue(const classCivilization& voter, LONG value) {
  // Relation 0 fails the friendly vote, which needs 4, but passes the "at most 5" test in
  // VoteByRelation. A value of -1 is therefore unfriendly in the first and choosable in the
  // second.
  if (value < 0 || value >= NUM_CIV_SLOTS) return 0;
  return voter.Relations().GetRelation(static_cast<ULONG>(value));
}

// The pointer borrows the banner's own string, so use it at once, as the log calls here do, and do
// not store it.
const char* VoterName(const classCivilization& civ) { return civ.Banner().m_DisplayName.c_str(); }

// Draws option indexes until one fits, but only once it is known that one
// does: the issue data may offer none, and the draw would never end.
template <typename Fits>
LONG DrawUntilFits(const RZAssembly& assembly, Fits fits) {
  // The scan also covers an empty option list: any stays false and -1 is returned before the
  // modulo below could divide by 0. The predicate must give the same answer for an option each
  // time, because the endless loop relies on what the scan found.
  bool any = false;
  for (LONG i = 0; i < assembly.optionCount && !any; ++i) any = fits(assembly.options[i]);
  if (!any) return -1;
  for (;;) {
    // Redrawing until one fits gives the fitting options equal chances, but the number of random
    // draws used varies from call to call.
    const LONG pick = crt_rand() % assembly.optionCount;
    if (fits(assembly.options[pick])) return pick;
  }
}

// Up to MAX_FRIEND_DRAWS uniform draws; the first that fits stands, else
// the last drawn.
template <typename Fits>
LONG DrawAtMost(const RZAssembly& assembly, Fits fits) {
  // Keeps the modulo below from dividing by 0 when there are no options.
  if (assembly.optionCount <= 0) return -1;
  LONG pick = -1;
  // The result may be an option that does not fit. If no option passes, all 100 draws are used and
  // the last pick is returned, so callers cannot read the index as proof of a match.
  for (int draw = 0; draw < RZAssembly::MAX_FRIEND_DRAWS; ++draw) {
    pick = crt_rand() % assembly.optionCount;
    if (fits(assembly.options[pick])) break;
  }
  return pick;
}

LONG* LawOf(classGalaxy& galaxy, LONG attribute) {
  // The attribute comes from issue data, so it is checked before it indexes the table. The result
  // points into the galaxy's own table: writing through it changes the game at once.
  if (attribute < 0 || attribute >= classGalaxy::NUM_RZ_LAWS) return nullptr;
  return galaxy.Senate().m_RZLaws[attribute];
}

void SetLaw(LONG* law, bool inForce, LONG value) {
  // Writes the in-force word and the value in the entry's last word. The slot flags and the end
  // year are left as they are; ApplyResolution sets the end year after its switch.
  law[0] = inForce ? 1 : 0;
  law[classGalaxy::RZ_LAW_WORDS - 1] = value;
}

void SetLawFlag(LONG* law, LONG slot) {
  // The range test protects the neighbouring words of the entry: slot -1, the mark for no
  // candidate, would otherwise write to the word before the flags.
  if (slot >= 0 && slot < NUM_MAJOR_CIV_SLOTS) law[classGalaxy::RZ_LAW_FLAG_WORD + slot] = 1;
}

// Every living major empire, in slot order.
template <typename Fn>
void ForEachLivingMajor(classGalaxy& galaxy, Fn fn) {
  // Each slot is looked up when its turn comes, so fn sees the changes it made for lower slots,
  // and an empire eliminated on the way is skipped.
  for (LONG slot = 0; slot < NUM_MAJOR_CIV_SLOTS; ++slot)
    if (classCivilization* civ = LivingMajor(galaxy, slot)) fn(*civ);
}

void GiveFreePlanet(const RZAssembly& assembly, classGalaxy& galaxy, LONG slot) {
  classCivilization* civ = EmpireAt(galaxy, slot);
  // The planet was stored by index when the issue was drawn, so it is looked up again here and
  // must still exist and be active. Index -1 means that no planet was drawn.
  classPlanet* planet = assembly.planet >= 0 ? galaxy.Objects().GetPlanet(assembly.planet) : nullptr;
  if (civ == nullptr || planet == nullptr || !planet->IsActive()) return;
  // Ownership is set first, then the colony is set up, and the colony pointer is fetched after
  // both. Keep this order: the neutral bonus below works on the colony of the new owner.
  galaxy.Ownership().ColonizePlanet(planet, slot, 1);
  planet->SetupInitialColony(false);
  if (static_cast<ULONG>(slot) == g_ulLocalPlayerID) planet->UpdateSensorReveal(false);
  classColony* colony = planet->GetColony();
  if (civ->Ethics().GetEthicalType(false) == ETHICS_NEUTRAL && colony != nullptr) {
    civ->Improvements().ApplyTerraformingLevel(colony, false);
    RawDebugMessage("NEUTRAL ETHICAL BONUS APPLIED -- All upgradeable tiles available immediately\n");
  }
}

void ShareTechnologies(classGalaxy& galaxy, LONG b) {
  // ShareTechsWithMajors gets 0 for "no limit". For example, b = 50 passes 50, while b = 51 passes
  // 0.
  const LONG limit = b > kShareEverythingAbove ? 0 : b;
  LONG localGave = 0;
  // Kept apart from localGave so that a local empire that shared and got a result of 0 can be told
  // from one that is not among the living majors. The popup below appears in the first case and
  // not in the second.
  bool localGives = false;
  ForEachLivingMajor(galaxy, [&](classCivilization& civ) {
    const LONG given = civ.Research().ShareTechsWithMajors(limit);
    if (static_cast<ULONG>(civ.m_PlayerID) == g_ulLocalPlayerID) {
      localGives = true;
      localGave = given;
    }
  });
  if (!localGives || localGave != 0) return;
  classCivilization* local = EmpireAt(galaxy, static_cast<LONG>(g_ulLocalPlayerID));
  const char* picture = local != nullptr ? local->Identity().GetRobotImage(true) : nullptr;
  const char* text = g_pStringTable != nullptr ? g_pStringTable->GetString("RZLaws", "DidntGetTechs")
                                               : StringTable::NOT_FOUND_TEXT;
  galaxy.Messages().QueueMessagePopup(picture != nullptr ? picture : "Gfx\\Message_RobotNeutral.png", text,
                                      nullptr, -1, -1, 1);
}

}  // namespace

LONG RZVotesOf(const classCivilization* civ) {
  // A null empire or a negative influence total counts as 0 votes, so adding a voter's weight
  // cannot lower an option's total.
  return civ != nullptr ? std::max<LONG>(civ->Influence().m_InfluenceTotal, 0) : 0;
}

// In the by-empire group the option value is an empire slot, and ApplyResolution looks the winning
// value up as one. An attribute whose effect reads the value as a slot must be listed here too, or
// its options would carry the issue's data values instead.
LONG RZVoteKindOf(LONG attribute) {
  switch (attribute) {
    case 6:
    case 8:
    case 11:
    case 13:
    case 20:
    case 21:
      return RZ_VOTE_BY_EMPIRE;
    case kAttrNoOptions:
      return RZ_VOTE_NONE;
    default:
      return RZ_VOTE_BY_OPTION;
  }
}

void ResetAssembly(RZAssembly& assembly, classGalaxy& galaxy) {
  // Assigning a fresh record drops the former issue, planet, candidate, choices and totals
  // together, so nothing from an earlier assembly reaches the next count.
  assembly = RZAssembly();
  const LONG localSlot = static_cast<LONG>(g_ulLocalPlayerID);
  classCivilization* local = EmpireAt(galaxy, localSlot);
  assembly.local.slot = localSlot;
  assembly.local.votes = RZVotesOf(local);
  for (LONG slot = 0; slot < NUM_MAJOR_CIV_SLOTS; ++slot) {
    // Without a local empire there is nobody to have met the others, so the voter list stays
    // empty.
    if (slot == localSlot || local == nullptr) continue;
    classCivilization* civ = LivingMajor(galaxy, slot);
    if (civ == nullptr || local->Relations().GetRelation(static_cast<ULONG>(slot)) == 0) continue;
    RZVoter& voter = assembly.voters[assembly.voterCount++];
    voter.slot = slot;
    // The votes are copied here. Influence gained between this call and the count does not change
    // the weight of a vote.
    voter.votes = RZVotesOf(civ);
  }
}

LONG ChooseCandidate(classGalaxy& galaxy) {
  const LONG localSlot = static_cast<LONG>(g_ulLocalPlayerID);
  classCivilization* local = EmpireAt(galaxy, localSlot);
  LONG best = 0;
  LONG bestSum = 0;
  for (LONG slot = 0; slot < NUM_MAJOR_CIV_SLOTS; ++slot) {
    classCivilization* civ = LivingMajor(galaxy, slot);
    if (civ == nullptr) continue;
    // The local empire is exempt from the relation test; for the others relation 0 means not met.
    if (slot != localSlot &&
        (local == nullptr || local->Relations().GetRelation(static_cast<ULONG>(slot)) == 0))
      continue;
    // Added in 64 bits so that two large shares cannot overflow before they are compared.
    const LONGLONG sum =
        static_cast<LONGLONG>(civ->Statistics().GetEconomicShare()) + civ->Statistics().GetMilitaryShare();
    if (sum > bestSum) {
      bestSum = static_cast<LONG>(std::min<LONGLONG>(sum, 0x7fffffff));
      best = slot;
    }
  }
  return best;
}

bool ChooseIssue(RZAssembly& assembly, classGalaxy& galaxy) {
  if (galaxy.Registries().GetRZIssueCount() <= 0) {
    DebugMessage("Rovere Zavozuz: no issues are loaded; the senate does not meet.");
    return false;
  }
  for (int draw = 0; draw < RZAssembly::MAX_ISSUE_DRAWS; ++draw) {
    const classRZIssueType* issue = galaxy.Registries().PickRandomRZIssue();
    // A null issue, like a free-planet issue without a usable planet, uses up one of the draws and
    // the loop goes on.
    if (issue == nullptr) continue;
    if (issue->m_Attribute == kAttrFreePlanet) {
      classPlanet* planet =
          galaxy.Objects().GetRandomUnownedPlanet(kFreePlanetLowestClass, kFreePlanetHighestClass);
      if (planet == nullptr || !planet->IsActive()) continue;
      // The planet is made worth having when the issue is drawn, before
      // anyone votes: whoever wins it gets the better world.
      planet->SetPlanetClass(kRaisedClassTop - crt_rand() % kRaisedClassSpread);
      assembly.planet = planet->GetIndex();
    }
    // Set once the draw has succeeded. After a reset, a false return thus leaves issue null, which
    // BuildOptions, CastAIVote and ApplyResolution take as nothing to do.
    assembly.issue = issue;
    // For other attributes candidate stays -1 after a reset, and VoteByRelation chooses its rule
    // by that.
    if (issue->m_Attribute == kAttrCandidate) assembly.candidate = ChooseCandidate(galaxy);
    return true;
  }
  DebugMessage("Rovere Zavozuz: no issue could be put to the vote in %d draws; the senate does not meet.",
               RZAssembly::MAX_ISSUE_DRAWS);
  return false;
}

void BuildOptions(RZAssembly& assembly, classGalaxy& galaxy) {
  // All slots are cleared, not just those in use, because ApplyResolution checks the winner
  // against MAX_OPTIONS and not optionCount. With nothing to choose, winner 0 must read the
  // default value -1 and not one left from an earlier issue.
  for (RZOption& option : assembly.options) option = RZOption();
  assembly.optionCount = 0;
  assembly.voteKind = RZVoteKindOf(assembly.issue != nullptr ? assembly.issue->m_Attribute : 0);
  if (assembly.issue == nullptr) return;
  if (assembly.voteKind == RZ_VOTE_BY_OPTION) {
    for (int i = 0; i < 6; ++i)
      assembly.options[i] = RZOption{assembly.issue->m_Options[i], assembly.issue->m_OptionVal[i], 0};
    // Always six, even if some texts are empty, so an option index matches the index in the issue.
    // The zero and non-zero votes skip the empty texts themselves.
    assembly.optionCount = 6;
  } else if (assembly.voteKind == RZ_VOTE_BY_EMPIRE) {
    const auto add = [&](LONG slot) {
      classCivilization* civ = EmpireAt(galaxy, slot);
      if (civ == nullptr || civ->Banner().m_Eliminated != 0 ||
          assembly.optionCount >= RZAssembly::MAX_OPTIONS)
        return;
      assembly.options[assembly.optionCount++] = RZOption{civ->Banner().m_DisplayName, slot, 0};
    };
    // The local empire becomes option 0. Since ties go to the lower index, it wins a tie, and it
    // also stands as winner when no votes are cast.
    add(assembly.local.slot);
    for (LONG i = 0; i < assembly.voterCount; ++i) add(assembly.voters[i].slot);
  }
}

LONG VoteForNonZeroOption(const RZAssembly& assembly) {
  return DrawUntilFits(assembly, [](const RZOption& o) { return !o.text.empty() && o.value != 0; });
}

LONG VoteForZeroOption(const RZAssembly& assembly) {
  return DrawUntilFits(assembly, [](const RZOption& o) { return !o.text.empty() && o.value == 0; });
}

LONG VoteForFriendlyEmpire(const RZAssembly& assembly, const classCivilization& voter) {
  return DrawAtMost(assembly,
                    [&](const RZOption& o) { return RelationToValue(voter, o.value) >= kFriendlyRelation; });
}

LONG VoteForOwnEmpire(const RZAssembly& assembly, const classCivilization& voter) {
  // A voter listed among the options picks itself without using a random draw; the friendly vote
  // is the fallback.
  for (LONG i = 0; i < assembly.optionCount; ++i)
    if (assembly.options[i].value == voter.m_PlayerID) return i;
  return VoteForFriendlyEmpire(assembly, voter);
}

LONG VoteByRelation(const RZAssembly& assembly, const classCivilization& voter) {
  if (assembly.candidate >= 0) {
    const bool friendly = voter.m_PlayerID == assembly.candidate ||
                          RelationToValue(voter, assembly.candidate) >= kRelationVoteBound;
    // For a candidate issue a non-zero winner puts the law in force and flags the candidate's
    // slot, while zero lifts it. Friends of the candidate, and the candidate itself, therefore
    // vote for zero.
    return friendly ? VoteForZeroOption(assembly) : VoteForNonZeroOption(assembly);
  }
  return DrawAtMost(assembly,
                    [&](const RZOption& o) { return RelationToValue(voter, o.value) <= kRelationVoteBound; });
}

void CastAIVote(RZAssembly& assembly, int voter, classGalaxy& galaxy) {
  if (voter < 0 || voter >= assembly.voterCount || assembly.issue == nullptr) return;
  RZVoter& record = assembly.voters[voter];
  classCivilization* civ = EmpireAt(galaxy, record.slot);
  if (civ == nullptr || civ->Banner().m_Eliminated != 0) return;
  // Behaviours 1 and 2 mirror each other around 50: a standing of 49 votes zero under 1 and
  // non-zero under 2, and 50 the reverse. Behaviour 7 tests above 50, so exactly 50 still votes
  // for itself.
  const LONG standing = civ->Statistics().GetScoreRankPercent();
  LONG choice = -1;
  switch (assembly.issue->m_HowAIWouldVote) {
    case 0:
      // Any option, its text unread: an empty option may be chosen.
      if (assembly.optionCount > 0) choice = crt_rand() % assembly.optionCount;
      break;
    case 1:
      choice = standing < 50 ? VoteForZeroOption(assembly) : VoteForNonZeroOption(assembly);
      break;
    case 2:
      choice = standing >= 50 ? VoteForZeroOption(assembly) : VoteForNonZeroOption(assembly);
      break;
    case 3:
      // This range overlaps that of behaviour 4: an alignment of 33 to 40, say 36, votes for zero
      // under both.
      choice = civ->Ethics().m_Alignment >= 33 ? VoteForZeroOption(assembly) : VoteForNonZeroOption(assembly);
      break;
    case 4:
      choice = civ->Ethics().m_Alignment <= 40 ? VoteForZeroOption(assembly) : VoteForNonZeroOption(assembly);
      break;
    case 5:
      choice = VoteByRelation(assembly, *civ);
      break;
    case 6:
      choice = VoteForFriendlyEmpire(assembly, *civ);
      break;
    case 7:
      choice = standing > 50 ? VoteForFriendlyEmpire(assembly, *civ) : VoteForOwnEmpire(assembly, *civ);
      break;
    case 8:
      // One remainder out of 75 picks the zero option, so this voter nearly always takes a
      // non-zero one.
      choice = crt_rand() % 75 == 1 ? VoteForZeroOption(assembly) : VoteForNonZeroOption(assembly);
      break;
    default:
      break;
  }
  // A choice of -1 is stored all the same; CountVotes then skips the voter, which amounts to an
  // abstention.
  if (choice < 0)
    DebugMessage("Rovere Zavozuz: %s found no option to vote for on \"%s\".", VoterName(*civ),
                 assembly.issue->m_InternalName);
  record.choice = choice;
}

void CountVotes(RZAssembly& assembly, classGalaxy& galaxy) {
  // BuildOptions must have run first: it supplies the options to choose from and sets their totals
  // to 0. Totals are added to, not reset, so a second count on the same options would count the
  // votes twice.
  for (LONG i = 0; i < assembly.voterCount; ++i) CastAIVote(assembly, static_cast<int>(i), galaxy);
  const auto add = [&](const RZVoter& voter) {
    // Drops abstentions and indexes past the options in use, and also the default vote count of
    // -1.
    if (voter.choice >= 0 && voter.choice < assembly.optionCount && voter.votes > 0)
      assembly.options[voter.choice].total += voter.votes;
  };
  add(assembly.local);
  for (LONG i = 0; i < assembly.voterCount; ++i) add(assembly.voters[i]);
  // Only a strictly larger total takes the lead: ties go to the option
  // listed first, and with no votes at all option A stands with 0.
  assembly.winner = 0;
  assembly.winnerTotal = 0;
  for (LONG i = 0; i < assembly.optionCount; ++i) {
    if (assembly.options[i].total > assembly.winnerTotal) {
      assembly.winner = i;
      assembly.winnerTotal = assembly.options[i].total;
    }
  }
  assembly.finished = 1;
}

bool LocalWonTheVote(const RZAssembly& assembly) {
  // After a count the winner is 0 or higher, so a local empire that did not vote, with choice -1,
  // gets false even when option 0 stands by default.
  return assembly.finished != 0 && assembly.local.choice == assembly.winner;
}

void ApplyResolution(const RZAssembly& assembly, classGalaxy& galaxy) {
  // An uncounted assembly changes nothing, because its winner is not yet decided.
  if (assembly.issue == nullptr || assembly.finished == 0) return;
  const classRZIssueType& issue = *assembly.issue;
  const LONG attribute = issue.m_Attribute;
  LONG* law = LawOf(galaxy, attribute);
  if (law == nullptr) {
    DebugMessage("Rovere Zavozuz: issue \"%s\" names law %ld, outside the law table; nothing changes.",
                 issue.m_InternalName, static_cast<long>(attribute));
    return;
  }
  // The meaning of b follows the vote kind: an empire slot when voted by empire, otherwise the
  // number the issue data gives the winning option. It is -1 when there is no valid winner.
  const LONG b = assembly.winner >= 0 && assembly.winner < RZAssembly::MAX_OPTIONS
                     ? assembly.options[assembly.winner].value
                     : -1;
  const LONG value01 = issue.m_Value[0];
  const LONG value02 = issue.m_Value[1];
  switch (attribute) {
    case kAttrTradeRoutes:
      if (b == 1) {
        // With a base of 5 and a value of 2, 7 becomes the new base and is also stored as the
        // law's value. The sum is taken in 64 bits because the addend comes from data.
        const LONGLONG routes = static_cast<LONGLONG>(galaxy.Settings().m_lBaseTradeRoutes) + value01;
        // At twelve or more nothing changes: an empire has twelve slots.
        if (routes < kRouteSlots) {
          galaxy.Settings().m_lBaseTradeRoutes = static_cast<LONG>(routes);
          SetLaw(law, true, static_cast<LONG>(routes));
        }
      }
      break;
    case 2:
    case 15:
    case 17:
    case 25:
    case 27:
    case 32:
    case 33:
    case 34:
    case 35:
    case 36:
      // A rejected law keeps its value for the next time it passes.
      law[0] = b == 1 ? 1 : 0;
      break;
    case 3:
    case 4:
    case 5:
    case 7:
    case 16:
    case 19:
    case 28:
    case 29:
    case 30:
      // The winning value is itself the law's value; 0 lifts the law and stores 0.
      SetLaw(law, b != 0, b);
      break;
    case kAttrSanction:
      if (EmpireAt(galaxy, b) != nullptr) {
        SetLaw(law, true, value01);
        SetLawFlag(law, b);
      }
      break;
    case kAttrAbility:
      if (classCivilization* civ = EmpireAt(galaxy, b)) {
        // The ability number comes from issue data and is checked before it is used as an index.
        if (value01 < 0 || value01 >= NUM_ABILITIES) {
          DebugMessage("Rovere Zavozuz: issue \"%s\" names ability %ld; nothing changes.",
                       issue.m_InternalName, static_cast<long>(value01));
          break;
        }
        const int ability = static_cast<int>(value01);
        // Added in 64 bits and then clamped, so extreme data ends at the limits of a LONG and does
        // not wrap. This effect goes to the empire directly and does not set the law's in-force
        // word.
        const LONGLONG adjusted = static_cast<LONGLONG>(civ->Abilities().GetAbility(ability)) + value02;
        civ->Abilities().SetAbilityAdjustment(
            ability, static_cast<LONG>(std::clamp<LONGLONG>(adjusted, -0x7fffffffLL - 1, 0x7fffffffLL)));
      }
      break;
    case kAttrFreePlanet:
      GiveFreePlanet(assembly, galaxy, b);
      break;
    case kAttrPeace:
      if (b == 1) {
        ForEachLivingMajor(galaxy, [&](classCivilization& civ) {
          // The empire whose turn it is must be a senate member, but its opponents are not tested:
          // a member's wars with major empires outside the senate end too.
          if (civ.TradeRoutes().m_RZMember == 0) return;
          for (ULONG other = 0; other < static_cast<ULONG>(NUM_MAJOR_CIV_SLOTS); ++other) {
            if (civ.Relations().GetRelation(other) != classCivilization::RELATION_WAR) continue;
            // Peace comes first, so that the relation of 4 set afterwards is the one that stands.
            civ.Relations().MakePeace(other);
            civ.Relations().SetRelation(other, 4);
          }
        });
      }
      break;
    case 13:
    case 20:
    case 21:
      if (classCivilization* civ = EmpireAt(galaxy, b)) {
        classPlanet* planet = civ->Planets().GetRandomPlanet();
        if (planet == nullptr) {
          DebugMessage("Rovere Zavozuz: %s owns no planet for law %ld; the law is not put in force.",
                       VoterName(*civ), static_cast<long>(attribute));
          break;
        }
        // The law's value is the index of a planet drawn at random from those of the winning
        // empire, not the empire's slot.
        SetLaw(law, true, planet->GetIndex());
      }
      break;
    case kAttrRouteLimit:
      // Lifting the limit clears the law but does not bring back routes cancelled earlier.
      if (b == 0) {
        SetLaw(law, false, 0);
        break;
      }
      SetLaw(law, true, b);
      // With b = 5, route slots 5 to 11 are cancelled and 0 to 4 kept, for living majors with an
      // alignment of 40 or less. At 12 or more the law is in force but there is no slot to clear.
      if (b < kRouteSlots) {
        ForEachLivingMajor(galaxy, [&](classCivilization& civ) {
          if (civ.Ethics().m_Alignment > kRouteLimitAlignment) return;
          // The value comes from data: a slot below 0 names no route.
          for (LONG slot = std::max<LONG>(b, 0); slot < kRouteSlots; ++slot) {
            CTradeRoute* route = civ.TradeRoutes().GetTradeRoute(static_cast<int>(slot));
            // A route without a source is skipped as an unused slot.
            if (route != nullptr && route->m_pSource != nullptr) route->Cancel();
          }
        });
      }
      break;
    case kAttrGovernment:
      // Option values 1 to 4 map to governments 0 to 3, and the law stores the mapped number. Any
      // other value lifts the law and leaves the present governments in place.
      if (b >= 1 && b <= 4) {
        SetLaw(law, true, b - 1);
        ForEachLivingMajor(galaxy, [&](classCivilization& civ) { civ.Elections().SetGovernment(b - 1); });
      } else {
        SetLaw(law, false, 0);
      }
      break;
    case kAttrShareTechs:
      if (b != 0) ShareTechnologies(galaxy, b);
      break;
    case kAttrTreasury:
      if (b == 0) {
        SetLaw(law, false, 0);
        break;
      }
      // Integer division: b = 500 stores 25, while each living major empire pays the full 500
      // below. A b from 1 to 19 stores 0 with the law still in force.
      SetLaw(law, true, b / kTreasuryLawDivisor);
      // Treasuries may fall below 0 here; AddTreasury only keeps them inside
      // the 32-bit range.
      ForEachLivingMajor(
          galaxy, [&](classCivilization& civ) { civ.Treasury().AddTreasury(-static_cast<LONGLONG>(b)); });
      break;
    case kAttrCandidate:
      if (b != 0) {
        SetLaw(law, true, b);
        // A candidate of -1 flags no slot, because SetLawFlag ignores slots outside the major
        // range.
        SetLawFlag(law, assembly.candidate);
      } else {
        SetLaw(law, false, 0);
      }
      break;
    default:
      break;
  }
  // Every issue's law lapses after its years, counted from now; an entry
  // the effect left alone gets its end year from its own state.
  const bool lapses = law[0] != 0 && issue.m_YearsInEffect != 0;
  // Reached from all the breaks above, so a rejected law gets 0 here. A law already in force whose
  // effect changed nothing this time has its term counted anew: 10 years passed in year 2230 end
  // in 2240. Zero years in the issue means no end year.
  law[classGalaxy::RZ_LAW_EXPIRY_WORD] = lapses ? issue.m_YearsInEffect + galaxy.Calendar().m_lYear : 0;
}

void CloseAssembly(RZAssembly& assembly, classGalaxy& galaxy) {
  // Influence is cleared even if no resolution was applied, and also for living majors that the
  // local empire has not met and that had no vote.
  ApplyResolution(assembly, galaxy);
  // An assembly spends every member's votes, the influence it gathered since
  // the last one: each living major empire starts the next year at 0.
  ForEachLivingMajor(galaxy, [](classCivilization& civ) { civ.Influence().m_InfluenceTotal = 0; });
}
