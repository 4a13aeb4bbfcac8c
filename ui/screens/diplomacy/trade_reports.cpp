// The video area of the trade window: the partner's movie or picture, and
// the five reports about the partner shown in its place.
//
// Movie and picture names come from the race data, which mods supply: only
// their short name (no folder, no extension) reaches the movie control,
// which finds it in the media registry, so a name never becomes a path.
// The reports read what the turn stored; a figure that must be reckoned
// afresh is put back as it was, so showing a report changes nothing.
#include <cmath>
#include <string>
#include <vector>

#include "control_ids/TradeWnd.h"
#include "core/edition.h"
#include "core/game_state_lock.h"
#include "core/safe_format.h"
#include "core/string_table.h"
#include "data/tech.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_race.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_research.h"
#include "empire/civilization_trade_routes.h"
#include "empire/civilization_treasury.h"
#include "empire/civilization_treaties.h"
#include "empire/empire_walks.h"
#include "empire/treaty.h"
#include "galaxy/galaxy_techs.h"
#include "ui/screens/diplomacy/trade_wnd.h"
#include "ui/screens/game/headline_wnd.h"
#include "platform/safeguards.h"

namespace tradereports {

constexpr int kMovieFramesPerSecond = 30;
constexpr int kMovieLoops = 1;
constexpr int kMovieSound = 1;
// The partner's relation toward the player up to which it shows its
// unfriendly movie, and from which its friendly one.
constexpr DWORD kUnfriendlyUpTo = 3;
constexpr DWORD kFriendlyFrom = 7;
constexpr DWORD kFriendsLevel = 8;

enum Report : LONG { kTrade = 1, kRelations = 2, kViewpoint = 3, kTechnology = 4, kTreaties = 5 };

using empire_walks::CivAt;

const char* Text(const char* table, const char* entry) {
  return g_pStringTable != nullptr ? g_pStringTable->GetString(table, entry) : entry;
}

// The name without folders and extension; empty for a name that has none
// left.
std::string ShortName(const std::string& name) {
  const size_t slash = name.find_last_of("\\/:");
  std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  const size_t dot = base.find('.');
  if (dot != std::string::npos) base.erase(dot);
  return base;
}

bool OpenMedia(MWin* control, const std::string& name) {
  const std::string shortName = ShortName(name);
  return control != nullptr && !shortName.empty() &&
         OpenMovieIn(control, shortName.c_str(), kMovieFramesPerSecond, kMovieLoops, kMovieSound) == 0;
}

// Percent of the gross income, in whole numbers; nothing of an income at
// or below zero.
unsigned long Percent(LONG part, LONG gross) {
  if (gross <= 0 || part <= 0) return 0;
  return static_cast<unsigned long>(static_cast<ULONGLONG>(part) * 100 / static_cast<ULONGLONG>(gross));
}

std::string TradeReport(classCivilization& P, classCivilization& H) {
  // The trade incomes are reckoned afresh and the stored figures put back.
  const LONG stored[] = {P.Treasury().m_TradeIncome, P.TradeRoutes().m_TradeIncomeTo,
                         P.TradeRoutes().m_TradeIncomeWith};
  const LONG gross = P.Treasury().m_GrossIncome;
  const LONG all = P.TradeRoutes().CalcTradeIncome();
  const LONG with = P.TradeRoutes().CalcTradeIncomeWith(H.m_PlayerID);
  P.Treasury().m_TradeIncome = stored[0];
  P.TradeRoutes().m_TradeIncomeTo = stored[1];
  P.TradeRoutes().m_TradeIncomeWith = stored[2];
  std::string summary;
  std::string humans;
  FormatTableText(summary, Text("Diplomacy", "Info_Trade_Summary"), "%s %lu",
                  P.Banner().m_DisplayName.c_str(), Percent(all, gross));
  FormatTableText(humans, Text("Diplomacy", "Info_Trade_Humans"), "%lu", Percent(with, gross));
  return summary + "\n" + humans;
}

std::string RelationsReport(const classCivilization& P) {
  std::string out = std::string(Text("Diplomacy", "DiplomacyStatus")) + "\n\n";
  for (LONG slot = 0; slot < NUM_CIV_SLOTS; ++slot) {
    const classCivilization* civ = CivAt(slot);
    if (civ == nullptr || civ->Banner().m_Eliminated != 0) continue;
    const DWORD relation = P.Relations().GetRelation(static_cast<ULONG>(slot));
    const char* entry = relation == classCivilization::RELATION_WAR ? "AtWarWith"
                        : relation > kFriendsLevel                  ? "AlliedWith"
                        : relation == kFriendsLevel                 ? "FriendsWith"
                                                                    : nullptr;
    if (entry != nullptr)
      out += std::string(Text("Diplomacy", entry)) + " " + civ->Banner().m_DisplayName + "\n";
  }
  return out;
}

void Paragraph(std::string& out, const char* title, const std::string& entry) {
  out += std::string(Text("Diplomacy", title)) + "\n" + Text("Diplomacy", entry.c_str()) + "\n\n";
}

std::string ViewpointReport(classCivilization& P, classCivilization& H) {
  // A viewpoint that is no number reads as neutral.
  const float stored = P.AI().m_Grievance[H.m_PlayerID];
  const float f = std::isnan(stored) ? 1.0f : stored;
  const int v = f > 2.0f ? 4 : f > 1.0f ? 3 : f == 1.0f ? 2 : 1;
  const float r = H.Relations().GetStrengthRatio(&P);
  const int d = r > 1.5f ? 6 : r > 1.2f ? 5 : r > 1.1f ? 4 : r > 0.95f ? 3 : r > 0.8f ? 2 : r > 0.7f ? 1 : 0;
  const int a = P.Race().m_Aggression > 4 ? 2 : 1;
  std::string out;
  Paragraph(out, "Viewpoint", "Viewpoint_" + std::to_string(v));
  Paragraph(out, "Diplomatic", "Diplomatic_" + std::to_string(d));
  Paragraph(out, "Aggression", "Aggression_" + std::to_string(a));
  return out;
}

std::string TechnologyReport(const classCivilization& P, const classCivilization& H) {
  std::string out = std::string(Text("TradeWnd", "TechsInCommon")) + "\n";
  for (LONG id = 1; id < g_pGalaxy->Techs().GetTechCount(); ++id) {
    const classTech* tech = g_pGalaxy->Techs().GetTech(id);
    if (tech != nullptr && P.Research().KnowsTech(id) && H.Research().KnowsTech(id))
      out += "\n" + tech->m_DisplayName;
  }
  return out;
}

std::string TreatiesReport(classCivilization& P) {
  std::string out = std::string(Text("TradeWnd", "TreatiesReport")) + "\n";
  std::vector<CCoreRef<ITreaty>> treaties;
  P.Treaties().GetTreaties(treaties);
  for (const CCoreRef<ITreaty>& treaty : treaties) {
    if (!treaty || !treaty->IsActive()) continue;
    classCivilization* first = treaty->GetFirstParty();
    classCivilization* second = treaty->GetSecondParty();
    if (first == nullptr || second == nullptr) continue;
    const bool gives = first == &P;
    out += std::string(GetTreatyName(static_cast<LONG>(treaty->GetKind()))) + " " +
           Text("TradeWnd", gives ? "WithThe" : "FromThe") + " " +
           (gives ? second : first)->Banner().m_DisplayName + "\n";
  }
  return out;
}

}  // namespace tradereports

void CTradeWnd::PlayPartnerVideo() {
  const WORD picture = Field(ids::TradeWnd::Trade_Video_Picture);
  MWin* video = GetFieldWindow(picture);
  SetFieldHidden(picture, false, false);
  CloseMovieIn(video);
  GameStateGuard state;
  const classCivilization* P = tradereports::CivAt(m_deal.partnerSlot);
  if (P == nullptr) return;
  const DWORD relation = P->Relations().GetRelation(static_cast<ULONG>(m_deal.localSlot));
  const std::string& movie = relation <= tradereports::kUnfriendlyUpTo ? P->Identity().m_UnfriendlyTradeMovie
                             : relation < tradereports::kFriendlyFrom  ? P->Identity().m_DefaultTradeMovie
                                                                       : P->Identity().m_FriendlyTradeMovie;
  // The movie the partner's mood asks for, else its still portraits, else
  // its emblem.
  if (!tradereports::OpenMedia(video, movie) &&
      !tradereports::OpenMedia(video, P->Identity().m_DefaultTradePortrait) &&
      !tradereports::OpenMedia(video, P->Banner().m_Portrait))
    tradereports::OpenMedia(video, P->Banner().m_Logo);
  SetFieldHidden(Field(ids::TradeWnd::Trade_Video_FText), true, false);
}

void CTradeWnd::ShowReport() {
  SetFieldHidden(Field(ids::TradeWnd::Trade_Video_Picture), true, false);
  const WORD report = Field(ids::TradeWnd::Trade_Video_FText);
  SetFieldHidden(report, false, false);
  GameStateGuard state;
  classCivilization* H = tradereports::CivAt(m_deal.localSlot);
  classCivilization* P = tradereports::CivAt(m_deal.partnerSlot);
  std::string text;
  if (H != nullptr && P != nullptr) {
    switch (m_report) {
      case tradereports::kTrade:
        text = tradereports::TradeReport(*P, *H);
        break;
      case tradereports::kRelations:
        text = tradereports::RelationsReport(*P);
        break;
      case tradereports::kViewpoint:
        text = tradereports::ViewpointReport(*P, *H);
        break;
      case tradereports::kTechnology:
        text = tradereports::TechnologyReport(*P, *H);
        break;
      case tradereports::kTreaties:
        // The base game has no treaty objects and no report of them.
        if (!IsBaseEdition()) text = tradereports::TreatiesReport(*P);
        break;
      default:
        break;
    }
  }
  SetFieldFormattedText(report, text.c_str());
}
