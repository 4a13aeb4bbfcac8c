// An AI empire's help for a friend under attack (slot 27): it may go to war
// at the friend's side, hire a strong third empire to join, make the friend
// pay for a war, or hand it warships.
//
// Threads: from EvaluateDiplomacy on the AI worker (under the game-state
// lock the round holds for this empire) and from the galaxy's end of the
// AI moves on the main thread for every slot, the empty ones as null. The
// treasuries of the friend and the hired empire and the owners of the
// gifted ships change under that lock, so a player's purchase on the main
// thread never interleaves with them; what the player sees goes through
// the UI port.
#include <cstdlib>
#include <string>

#include "ai/diplomacy_rules.h"
#include "core/safe_format.h"
#include "empire/civilization.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_race.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_objects.h"
#include "objects/starship.h"
#include "platform/crt_rand.h"
#include "platform/safeguards.h"

using namespace aidiplo;

namespace {

constexpr DWORD kMinOwnShare = 30;
constexpr LONG kMaxOwnEnemyMight = 50;
constexpr DWORD kHiredShare = 100;
constexpr LONG kMaxGiftShips = 4;

// The helper, the friend in need, the strongest rival that may be hired and
// the figures every test below compares.
struct HelpCase {
  classCivilization& T;
  classCivilization& A;
  classCivilization* R;
  ULONGLONG mT, mA, eT, x;
};

// A diplomatic box from the helper to the player it helps, the table's text
// naming the empire.
void ShowFriendBox(const classCivilization& helper, const char* key, const classCivilization& named) {
  std::string text;
  FormatTableText(text, empire_texts::Text("Diplomacy", key), "%s", named.Banner().m_DisplayName.c_str());
  GetUiPort().ShowDiplomaticMessage(helper.Banner().m_Portrait.c_str(), text.c_str(),
                                    helper.Identity().GetSoundCue().c_str(), helper.m_PlayerID, -1, -1);
}

// The war of T on S: scheduled, with the player's speech kind when S is the
// local player (written over what ScheduleWar chose).
void ScheduleWarWithKind(classCivilization& by, classCivilization& S, DWORD kind) {
  by.AI().ScheduleWar(&S);
  if (IsLocal(&S)) by.Relations().m_PendingWar[S.m_PlayerID] = kind;
}

// The speech of an ally's war: to the player that is the friend, else, when
// the target is not the player, the news of another's war (none then).
void SpeakOfWar(classCivilization& T, const classCivilization& A, const classCivilization& S,
                DWORD toFriend) {
  if (IsLocal(&A))
    T.AI().SpeakToPlayer(toFriend);
  else if (!IsLocal(&S))
    T.AI().SpeakToPlayer(SPEECH_GOES_TO_WAR);
}

// The hired empire is fit: neither side, strong, and not at war with S.
bool CanHire(const classCivilization* R, const classCivilization& S, const classCivilization& A,
             DWORD maxView) {
  if (R == nullptr || R == &S || R == &A) return false;
  const DWORD view = R->Relations().GetRelation(USlot(&S));
  return view <= maxView && view != classCivilization::RELATION_WAR &&
         R->Statistics().GetMilitaryShare() > kHiredShare;
}

// T and the hired R both go to war on S; R is paid 2000 by the friend, or
// by both when the friend cannot pay it alone.
void JointWar(HelpCase& c, classCivilization& S, DWORD toFriend) {
  c.T.AI().m_HelpTarget = &S;
  c.T.AI().m_HelpedAlly = &c.A;
  SpeakOfWar(c.T, c.A, S, toFriend);
  ScheduleWarWithKind(c.T, S, SPEECH_WAR_STOP_AGGRESSION);
  ScheduleWarWithKind(*c.R, S, SPEECH_WAR_PAID);
  c.R->Treasury().AddTreasury(2000);
  if (c.A.Treasury().m_Treasury > 2000) {
    c.A.Treasury().AddTreasury(-2000);
  } else {
    c.T.Treasury().AddTreasury(-1500);
    c.A.Treasury().AddTreasury(-500);
  }
}

// Up to four armed ships of T, loose on the map, go to A.
void GiveWarships(classCivilization& T, classCivilization& A, const classCivilization& S) {
  LONG given = 0;
  for (classStarShip* ship = g_pGalaxy->Objects().GetFirstShip(); ship != nullptr && given < kMaxGiftShips;
       ship = static_cast<classStarShip*>(ship->GetNext())) {
    if (ship->GetOwner() != T.m_PlayerID || ship->IsOnTradeRoute() || ship->IsStarbase() || ship->IsFleet() ||
        ship->IsInFleet() || ship->IsRemoved() || !ship->IsActive() || ship->GetAttack(-1) <= 2)
      continue;
    ship->SetToNewOwner(A.m_PlayerID, false);
    if (++given == 1 && IsLocal(&A)) ShowFriendBox(T, "HelpMessage", S);
  }
}

// The tests of one candidate S in their order; true when a final action
// ended the review.
bool HelpAgainst(HelpCase& c, classCivilization& S) {
  classCivilization& T = c.T;
  classCivilization& A = c.A;
  const ULONG s = USlot(&S);
  const ULONG a = USlot(&A);
  const ULONGLONG mS = Might(&S);
  const LONG turn = Turn();
  const DWORD tViewS = T.Relations().GetRelation(s);
  const DWORD tViewA = T.Relations().GetRelation(a);
  const DWORD aViewS = A.Relations().GetRelation(s);

  // 1. The defence of an ally.
  if (A.Relations().GetRelation(USlot(&T)) >= classCivilization::RELATION_ALLIED &&
      aViewS == classCivilization::RELATION_WAR &&
      turn - std::labs(T.Relations().m_WarDeclaredTurn[s]) > 10 && crt_rand() % 20 == 4) {
    T.AI().m_HelpedAlly = &A;
    ScheduleWarWithKind(T, S, SPEECH_WAR_DEFEND_FRIEND);
    if (IsLocal(&A)) {
      ShowFriendBox(T, "DefendHumanAlly", S);
    } else if (IsLocal(&T)) {
      std::string text;
      FormatTableText(text, empire_texts::Text("Diplomacy", "HumanHelpsAlly"), "%s %s",
                      A.Banner().m_DisplayName.c_str(), S.Banner().m_DisplayName.c_str());
      GetUiPort().ShowMessageAt(T.Identity().GetRobotImage(false), text.c_str(), nullptr, -1, -1);
    }
    return true;
  }
  // 2. Only an aggressor is fought.
  const bool aggressor =
      S.Relations().m_WarDeclaredTurn[a] > 0 || S.Statistics().m_CivsDestroyed > 2 ||
      (turn > 60 && A.Abilities().GetSuperAbility() == kManipulator && !IsLocal(&A) && aViewS <= 5);
  if (!aggressor) return false;
  // 3. War to stop an aggression.
  if (S.Statistics().m_CivsDestroyed > 1 && crt_rand() % 20 == 5 && c.mT + c.mA > mS) {
    ScheduleWarWithKind(T, S, SPEECH_WAR_STOP_AGGRESSION);
    T.AI().m_HelpTarget = &S;
    T.AI().m_HelpedAlly = &A;
    SpeakOfWar(T, A, S, SPEECH_HELPS_PLAYER);
    return true;
  }
  // 4. A joint war with the strongest rival.
  if (S.Statistics().m_CivsDestroyed > 1 && crt_rand() % 20 == 5 && 3 * c.mT + c.mA > mS &&
      CanHire(c.R, S, A, 5) && T.Treasury().m_Treasury > 2000) {
    JointWar(c, S, aViewS != classCivilization::RELATION_WAR ? SPEECH_HELPS_PLAYER : SPEECH_GOES_TO_WAR);
    return true;
  }
  // 5. A Manipulator pays for the war; the review goes on.
  if (!IsLocal(&A) && A.Abilities().GetSuperAbility() == kManipulator && mS < 2 * c.mT && aViewS <= 4 &&
      A.Treasury().m_Treasury > 500 && crt_rand() % 30 == 1 && A.Race().m_IntelligenceRating > 60) {
    T.AI().m_HelpTarget = &S;
    T.AI().m_HelpedAlly = &A;
    if (!IsLocal(&S)) {
      T.Treasury().AddTreasury(500);
      A.Treasury().AddTreasury(-500);
    }
    ScheduleWarWithKind(T, S, SPEECH_WAR_PAID);
  }
  // 6. A strong helper simply joins.
  if (T.Race().m_IntelligenceRating > 50 && T.Statistics().GetMilitaryShare() > 150 && c.mT > mS &&
      tViewA >= 6 && tViewS < 5 && crt_rand() % 20 == 5) {
    T.AI().m_HelpTarget = &S;
    T.AI().m_HelpedAlly = &A;
    SpeakOfWar(T, A, S,
               aViewS == classCivilization::RELATION_WAR ? SPEECH_HELPS_PLAYER : SPEECH_HELPS_PLAYER_NO_WAR);
    ScheduleWarWithKind(T, S, SPEECH_WAR_DEFEND_FRIEND);
    return true;
  }
  // 7. The rival is hired for 4000, paid by the helper and the friend.
  if (S.Statistics().m_CivsDestroyed >= 1 && crt_rand() % 20 == 5 && T.Race().m_IntelligenceRating >= 65 &&
      c.R != nullptr && c.R->AI().m_EnemyMight == 0 && CanHire(c.R, S, A, 5) &&
      T.Treasury().m_Treasury > 1500 && A.Treasury().m_Treasury > 1500) {
    ScheduleWarWithKind(*c.R, S, SPEECH_WAR_PAID);
    c.R->Treasury().AddTreasury(4000);
    A.Treasury().AddTreasury(-2000);
    T.Treasury().AddTreasury(-2000);
    return true;
  }
  // 8. A gift of warships.
  if (2 * c.eT < c.mT && c.mA < mS && crt_rand() % 15 == 10) {
    GiveWarships(T, A, S);
    return true;
  }
  // 9. A joint war against a warmonger.
  const LONG destroyedDraws = S.Statistics().m_CivsDestroyed + 1;
  if (crt_rand() % destroyedDraws > 2 && crt_rand() % 10 == 2 && c.x + 3 * c.mT + c.mA > mS &&
      CanHire(c.R, S, A, 7) && T.Treasury().m_Treasury > 2000) {
    JointWar(c, S, SPEECH_HELPS_PLAYER);
    return true;
  }
  // 10. War at the friend's side.
  const bool friendly = tViewS < 6 && tViewA > 5;
  if ((crt_rand() % destroyedDraws > 4 && crt_rand() % 10 == 2 && c.x + 4 * c.mT + c.mA > mS && friendly) ||
      (A.Abilities().GetSuperAbility() == kDiplomat && mS < 2 * c.mT && friendly)) {
    T.AI().m_HelpedAlly = &A;
    T.AI().m_HelpTarget = &S;
    SpeakOfWar(T, A, S, SPEECH_HELPS_PLAYER);
    ScheduleWarWithKind(T, S, SPEECH_WAR_STOP_AGGRESSION);
    return true;
  }
  return false;
}

}  // namespace

void CivAI::HelpAllies(classCivilization* A) {
  if (A == nullptr || A->Banner().m_CivType != CIV_TYPE_MAJOR || A->Banner().m_Eliminated != 0 ||
      A == &Civ() || A->Relations().GetRelation(USlot(&Civ())) < 5)
    return;
  HelpCase c{Civ(), *A, Self().GetStrongestRival(), Might(&Civ()), Might(A), 0, 0};
  if (IsLocal(c.R)) c.R = nullptr;
  const ULONGLONG eA = UnsignedOf(A->AI().CalcEnemyMight());
  c.eT = UnsignedOf(CalcEnemyMight());
  const DWORD sT = Self().GetMilitaryShare();
  classCivilization* E = CivAt(A->Relations().GetStrongestEnemy());
  c.x = c.R != nullptr && E != nullptr && c.R != E ? Might(c.R) : 0;
  if (eA > 2 * (c.x + c.mT + c.mA) || sT < kMinOwnShare || c.eT > kMaxOwnEnemyMight ||
      (eA < 50 && A->Abilities().GetSuperAbility() != kManipulator))
    return;
  // Worried by the player's forces, it helps only against the player.
  if (m_HumanThreat > 30 && E != nullptr && !IsLocal(E)) return;

  for (LONG slot = 0; slot < NUM_MAJOR_CIV_SLOTS; ++slot) {
    classCivilization* S = CivAt(slot);
    if (!IsLiving(S) || S == &Civ() || S == A) continue;
    const ULONG s = static_cast<ULONG>(slot);
    const DWORD view = Self().GetRelation(s);
    if (view >= 6 || view == RELATION_WAR) continue;
    const LONG super = A->Abilities().GetSuperAbility();
    if (!(A->Relations().IsAtWarWith(s) || super == kDiplomat || super == kManipulator)) continue;
    if (view > Self().GetRelation(USlot(A)) && S->Statistics().m_CivsDestroyed < 1) continue;
    if (HelpAgainst(c, *S)) return;
  }
}
