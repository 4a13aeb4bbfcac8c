// The empire's record of a saved game's "Civs" section.
//
// Saved: the fields of the layout below and the empire-side records
// (trade-good slots, the local player's news, leases). Rebuilt after a load:
// abilities, income and expenses (the galaxy's post-load steps), the
// capital (from the planets), the dialogue tag's index (from its name), the
// name hash and the picture caches. Not saved yet: what the later empire
// rules keep (treaties, trade routes, agents, history, elections); their
// owners add them to this layout.
#include "core/membuffer.h"
#include "core/saved_record.h"
#include "empire/civilization.h"
#include "platform/safeguards.h"

namespace {

void SaveRecords(const classCivilization& civ, MemBuffer& out) { civ.SaveEmpireRecords(out); }
bool LoadRecords(classCivilization& civ, MemBuffer& in, DWORD version) {
  return civ.LoadEmpireRecords(in, version) == 0;
}

const SavedRecord<classCivilization>& CivRecordLayout() {
  using R = classCivilization;
  using S = SavedRecord<R>;
  static const S layout{"Empire",
                        {
                            S::Value<&R::m_PlayerID>(),
                            S::Value<&R::m_AIPersonality>(),
                            S::Value<&R::m_RaceID>(),
                            S::Text<&R::m_Name>(),
                            S::Text<&R::m_DisplayName>(),
                            S::Text<&R::m_ShortEmpireName>(),
                            S::Text<&R::m_RaceLeader>(),
                            S::Text<&R::m_Homeworld>(),
                            S::Text<&R::m_Homestar>(),
                            S::Text<&R::m_Portrait>(),
                            S::Text<&R::m_Logo>(),
                            S::Text<&R::m_RobotImage>(),
                            S::Text<&R::m_RobotMovie>(),
                            S::Text<&R::m_DefaultTradePortrait>(),
                            S::Text<&R::m_DefaultTradeMovie>(),
                            S::Text<&R::m_FriendlyTradeMovie>(),
                            S::Text<&R::m_UnfriendlyTradeMovie>(),
                            S::Text<&R::m_RovereZavozuzMovie>(),
                            S::Text<&R::m_RaceMusic>(),
                            S::Value<&R::m_LeaderGender>(),
                            S::Text<&R::m_DialogueTag>(),
                            S::Text<&R::m_Description>(),
                            S::Value<&R::m_GeneratedDescription>(),
                            S::Text<&R::m_AbilitiesDescription>(),
                            S::Text<&R::m_ResearchAdvantage>(),
                            S::Value<&R::m_CivType>(),
                            S::Text<&R::m_ShipStyleName>(),
                            S::Value<&R::m_RaceColor>(),
                            S::Value<&R::m_ShadowColor>(),
                            S::Value<&R::m_UndefendedStarColor>(),
                            S::Value<&R::m_DefendedStarColor>(),
                            S::Value<&R::m_SectorColor>(),
                            S::Value<&R::m_ModuleStyle>(),
                            S::Value<&R::m_BaseColor>(),
                            S::Value<&R::m_TrimColor>(),
                            S::Value<&R::m_EngineColor>(),
                            S::Value<&R::m_InterfaceColor>(),
                            S::Value<&R::m_Reserved>(),
                            S::Value<&R::m_Retired>(),
                            S::Value<&R::m_NewTechAcquired>(),
                            S::Value<&R::m_Eliminated>(),
                            S::Value<&R::m_NumTechs>(),
                            S::Value<&R::m_ResearchBonusTotal>(),
                            S::List<&R::m_TechPoints>(),
                            S::Value<&R::m_ResearchTarget>(),
                            S::Value<&R::m_ResearchTurns>(),
                            S::Value<&R::m_ResearchCarry>(),
                            S::Value<&R::m_ColonyResearch>(),
                            S::Value<&R::m_EthicalType>(),
                            S::Text<&R::m_LastResearchBranch>(),
                            S::Value<&R::m_IntelligenceRating>(),
                            S::Value<&R::m_Alignment>(),
                            S::Value<&R::m_PoliticalParty>(),
                            S::Value<&R::m_CPUUsage>(),
                            S::Value<&R::m_AIAbilities>(),
                            S::Value<&R::m_Aggression>(),
                            S::Value<&R::m_FinancialResources>(),
                            S::Value<&R::m_RaceAbility>(),
                            S::Value<&R::m_AbilityAdjust>(),
                            S::Value<&R::m_SuperAbility>(),
                            S::Value<&R::m_Relation>(),
                            S::Value<&R::m_DominatorFleetTurn>(),
                            S::Value<&R::m_WarDeclaredTurn>(),
                            S::Value<&R::m_SavedSlotTurns>(),
                            S::Value<&R::m_PeaceTurn>(),
                            S::Value<&R::m_LastDiplomacyTurn>(),
                            S::Value<&R::m_PendingWar>(),
                            S::Value<&R::m_CivMet>(),
                            S::Value<&R::m_CivsDestroyed>(),
                            S::Value<&R::m_ColonySurfacesReady>(),
                            S::Value<&R::m_Treasury>(),
                            S::Value<&R::m_DebtTurns>(),
                            S::Value<&R::m_SpendingShare>(),
                            S::Value<&R::m_TaxRate>(),
                            S::Value<&R::m_SpendingRate>(),
                            S::Value<&R::m_CombatLevel>(),
                            S::Value<&R::m_EconomyLevel>(),
                            S::Value<&R::m_EconomyBlockRest>(),
                            S::Value<&R::m_Government>(),
                            S::Value<&R::m_EspionageSpending>(),
                            S::Value<&R::m_DestabilizationPercent>(),
                            S::Value<&R::m_TradeEmbargo>(),
                            S::Value<&R::m_EspionagePoints>(),
                            S::Value<&R::m_DestabilizationPoints>(),
                            S::Value<&R::m_IntelTotal>(),
                            S::Value<&R::m_InfluenceTotal>(),
                            S::Value<&R::m_DestabilizationTotal>(),
                            S::Value<&R::m_EspionageBudget>(),
                            S::Value<&R::m_Scores>(),
                            S::Value<&R::m_Statistics>(),
                            S::Value<&R::m_EnemyShipsDestroyed>(),
                            S::Value<&R::m_OwnShipsLost>(),
                            S::Value<&R::m_SoldiersKilled>(),
                            S::Value<&R::m_BestNetIncome>(),
                            S::Text<&R::m_BestNetIncomeMonth>(),
                            S::Value<&R::m_RZMember>(),
                            S::Value<&R::m_NextElectionTurn>(),
                            S::Value<&R::m_AgentsAvailable>(),
                            S::Value<&R::m_AgentsMade>(),
                            S::Value<&R::m_AgentProgress>(),
                            S::Value<&R::m_AgentsOnCiv>(),
                            S::Value<&R::m_EspionageLevel>(),
                            S::Custom(&SaveRecords, &LoadRecords),
                        }};
  return layout;
}

}  // namespace

DWORD classCivilization::SaveCivRecord(MemBuffer& buffer) const {
  return CivRecordLayout().Save(*this, buffer);
}

int classCivilization::LoadCivRecord(const void* data, DWORD size, DWORD& consumed, DWORD version) {
  return CivRecordLayout().Load(*this, data, size, consumed, version) ? 0 : 1;
}
