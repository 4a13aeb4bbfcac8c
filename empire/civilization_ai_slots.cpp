// The base behaviour of the empire's virtual operations. The AI packages
// bring the rules; until then every operation declines: it changes nothing
// and answers none (no design, no target, 0), which is what a plain empire
// without an AI answers. DoNothing, EmptyMethod and the three query stubs are
// the base behaviour itself.
#include <algorithm>

#include "empire/civilization.h"
#include "platform/safeguards.h"

classShipTypes* classCivilization::DesignShipForRole(DWORD, LONG) { return nullptr; }
void classCivilization::RefreshShipDesigns() {}
LONG classCivilization::FormatDesignName(std::string&, const char*, DWORD) { return 0; }
LONG classCivilization::FormatDesignVersionName(std::string&, const char*, DWORD) { return 0; }
LONG classCivilization::SpawnWarships(DWORD, float, float, float, LONG) { return 0; }
void classCivilization::PublishNewDesigns() {}
void classCivilization::ProcessColonyProduction() {}
void classCivilization::HandleTributeDemands() {}
void classCivilization::DoNothing() {}
void classCivilization::ChooseColonyProject(classColony*) {}
void classCivilization::SetEconomyRates() {}
void classCivilization::PlanMilitaryTurn() {}
void classCivilization::PlanProductionTurn() {}
void classCivilization::PlanResearchTurn() {}
void classCivilization::PlanDiplomacyTurn() {}
const char* classCivilization::FindBestDesignForRole(DWORD) { return nullptr; }
void classCivilization::AssignShipMissions() {}
void classCivilization::RunShipMissions() {}
void classCivilization::ScanHumanThreats() {}
void classCivilization::ChooseResearch() {}
void classCivilization::EvaluateDiplomacy() {}
LONG classCivilization::GetAttitudeFactor23(classCivilization*) { return 0; }
LONG classCivilization::GetAttitudeFactor24(classCivilization*) { return 0; }
LONG classCivilization::GetAttitudeFactor25(classCivilization*) { return 0; }
void classCivilization::ConsiderPeace(classCivilization*) {}
void classCivilization::HelpAllies(classCivilization*) {}
DWORD classCivilization::AssessHumanThreat() { return 0; }
LONG classCivilization::GetAttitudeFactor29(classCivilization*) { return 0; }
LONG classCivilization::GetAttitudeFactor30(classCivilization*) { return 0; }
LONG classCivilization::GetAttitudeFactor31(classCivilization*) { return 0; }
LONG classCivilization::GetAttitudeFactor32(classCivilization*) { return 0; }
LONG classCivilization::GetAttitudeFactor33(classCivilization*) { return 0; }
LONG classCivilization::GetAttitudeFactor34(classCivilization*) { return 0; }
LONG classCivilization::GetAttitudeFactor35(classCivilization*) { return 0; }
LONG classCivilization::GetAttitudeFactor36(classCivilization*) { return 0; }
LONG classCivilization::GetAttitudeFactor37(classCivilization*) { return 0; }
void classCivilization::PlanWeaponPreferences() {}
LONG classCivilization::GetAttitudeFactor39(classCivilization*) { return 0; }
LONG classCivilization::GetAttitudeFactor40(classCivilization*) { return 0; }
LONG classCivilization::GetAttitudeFactor41(classCivilization*) { return 0; }
LONG classCivilization::GetAttitudeFactor42(classCivilization*) { return 0; }
LONG classCivilization::GetAttitudeFactor43(classCivilization*) { return 0; }
LONG classCivilization::GetAttitudeFactor44(classCivilization*) { return 0; }
void classCivilization::PlaceRallyPoints() {}
classCivilization* classCivilization::ChooseWarTarget() { return nullptr; }
void classCivilization::ChooseInvasionTargets() {}
LONG classCivilization::IsSafeTarget(classPlanet*) { return 0; }
LONG classCivilization::IsPlanetKnown(classPlanet*) { return 0; }
LONG classCivilization::AreEnemyWarshipsNear(LONG) { return 0; }
void classCivilization::PlaceSpyAgents() {}
void classCivilization::EmptyMethod(LONG) {}
LONG classCivilization::ChooseColonyTarget(classStarShip*) { return 0; }
LONG classCivilization::ChooseStarbaseSite(classStarShip*) { return 0; }
LONG classCivilization::RunSpaceMinerMission(classStarShip*) { return 0; }
LONG classCivilization::RunAttackMission(classStarShip*) { return 0; }
LONG classCivilization::RunEscortMission(classStarShip*) { return 0; }
LONG classCivilization::ChooseShipTargetInSector(classStarShip*) { return 0; }
LONG classCivilization::ChooseScoutTarget(classStarShip*) { return 0; }
LONG classCivilization::ChooseInvasionTarget(classStarShip*) { return 0; }
void classCivilization::RefitOldShips() {}
LONG classCivilization::QueryStub62(LONG) { return 0; }
LONG classCivilization::QueryStub63(LONG) { return 0; }
LONG classCivilization::RunAttackMissionDeep(classStarShip*) { return 0; }
LONG classCivilization::QueryStub65(LONG) { return 0; }
classPlanet* classCivilization::FindNearestPlanetOfCiv(classCivilization*, DWORD, LONG) { return nullptr; }

LONG classCivilization::GetAttitude(classCivilization* other) {
  // Each factor is a slot of its own so that a personality can replace one.
  const LONG sum = GetAttitudeFactor23(other) + GetAttitudeFactor24(other) + GetAttitudeFactor25(other) +
                   GetAttitudeFactor29(other) + GetAttitudeFactor30(other) + GetAttitudeFactor31(other) +
                   GetAttitudeFactor32(other) + GetAttitudeFactor33(other) + GetAttitudeFactor34(other) +
                   GetAttitudeFactor35(other) + GetAttitudeFactor36(other) + GetAttitudeFactor37(other) +
                   GetAttitudeFactor39(other) + GetAttitudeFactor40(other) + GetAttitudeFactor41(other) +
                   GetAttitudeFactor42(other) + GetAttitudeFactor43(other) + GetAttitudeFactor44(other);
  return std::clamp<LONG>(5 + sum, 1, 8);
}
