/*
 * Runs the trade conversation between the local player and one partner empire, from opening the
 * window to carrying out or dropping the deal. Side 0 is the player and side 1 the partner; each
 * has six lists of what it could give and one list of rows it offers. The rows are the working
 * copy: SyncDealFromRows copies them into m_deal, which weighs the offer, picks the partner's
 * reply and carries out the deal. UpdateFields rebuilds the window and empties both offers, so a
 * proposal has to be shown after it. A deal that declares war closes the window, so code that goes
 * on after a partner's reply tests IsHidden first.
 */
#include "ui/screens/diplomacy/trade_wnd.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "control_ids/TradeItemWnd.h"
#include "control_ids/TradeNumbersPopupsWnd.h"
#include "control_ids/TradePopupListWnd.h"
#include "control_ids/TradeWnd.h"
#include "core/debug_log.h"
#include "core/edition.h"
#include "core/game_state_lock.h"
#include "core/ini_file.h"
#include "core/render_lock.h"
#include "core/safe_format.h"
#include "core/sound_system.h"
#include "core/string_table.h"
#include "data/tech.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_influence.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_descriptions.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_techs.h"
#include "objects/starship.h"
#include "platform/format.h"
#include "ui/framework/combo_box.h"
#include "ui/framework/list_box.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "ui/framework/slider.h"
#include "ui/framework/spinner.h"
#include "ui/screens/diplomacy/foreign_common.h"
#include "ui/screens/game/headline_wnd.h"
#include "ui/screens/game/interface_glue.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "platform/safeguards.h"

// Handed to the registration in CreateTradeWindow; the popup opener reads it and opens nothing
// while it is null.
CTradeWnd* g_pTradeWnd = nullptr;

namespace tradewnd {

// Names both the string table section and the preferences section that holds the line colours.
constexpr const char kSection[] = "TradeWnd";
constexpr int kClickSound = 1;
// How long after a deal the partner buttons pass over an empire (at war:
// twice as long); halved for the Diplomat.
constexpr LONG kDealPause = 8;
// Both pauses are counted in turns and tested in AcceptsPartner.
constexpr LONG kWarDealPause = 16;
// Races the player never talks to through this window.
constexpr LONG kSilentRaces[] = {23, 26, 30};

// The cue of a partner whose own cue is missing or cannot be played.
constexpr const char kDefaultCue[] = "Race09";

// Without a string table the entry's own name is shown, so a caller gets a text in either case.
const char* Text(const char* entry) {
  return g_pStringTable != nullptr ? g_pStringTable->GetString(kSection, entry) : entry;
}

const char* DiplomacyText(const char* entry) {
  return g_pStringTable != nullptr ? g_pStringTable->GetString("Diplomacy", entry) : entry;
}

using foreign::CivAt;

// The lists of one side, by kind: the OBJID part of each.
constexpr const char* kListNames[NUM_TRADE_ITEM_KINDS] = {"Money",  "Goods", "Treaties",
                                                          "System", "Tech",  "Ships"};
// Pictures and titles use "Systems" where the list's id uses "System", so the two name tables
// can't be merged.
constexpr const char* kImageNames[NUM_TRADE_ITEM_KINDS] = {"Money",   "Goods", "Treaties",
                                                           "Systems", "Tech",  "Ships"};
// Indexed like the two tables above by kind minus one, so the order of the entries must follow
// TradeItemKind.
constexpr const char* kTitleEntries[NUM_TRADE_ITEM_KINDS] = {
    "MoneyTitle", "TradeGoodsTitle", "TreatiesTitle", "PlanetsTitle", "TechsTitle", "ShipsTitle"};
// Side 0 is the local player on the left, side 1 the partner on the right.
constexpr char kSides[CTradeWnd::kSides] = {'L', 'R'};
// The "TradeWnd" description of each treaty item (the break-share and
// declare-war items tell of what they end or begin; 60 has none).
constexpr std::pair<LONG, const char*> kTreatyDescriptions[] = {
    {55, "TreatyDesc_Peace"},     {56, "TreatyDesc_Attack"},       {57, "TreatyDesc_Alliance"},
    {58, "TreatyDesc_MakePeace"}, {59, "TreatyDesc_Surrender"},    {61, "TreatyDesc_BreakAlliance"},
    {62, "TreatyDesc_Surrender"}, {63, "TreatyDesc_Economy"},      {64, "TreatyDesc_Research"},
    {65, "TreatyDesc_BreakEconomy"}, {66, "TreatyDesc_BreakResearch"}};
// The report combo's items: 0 the partner's video, 1 to 5 the reports.
constexpr const char* kReportEntries[CTradeWnd::kReports] = {"NoReport",   "TradeReport", "RelationsReport",
                                                             "ViewpointReport", "TechReport", "TreatiesReport"};

// Builds a control's id from its parts: side 1 with "Tech" and "_ListBox" gives
// "Trade_R_Tech_ListBox". The parts must match the names in the screen package, or the lookup
// finds no such control.
std::string SideId(int side, const char* part, const char* suffix) {
  return std::string("Trade_") + kSides[side] + "_" + part + suffix;
}

// The first decimal number of a text, read with its sign; false without a
// digit. Bounded: at most nine digits are read.
bool FirstNumber(const std::string& text, LONG& out) {
  // On false the caller's number stays as it was.
  const size_t digit = text.find_first_of("0123456789");
  if (digit == std::string::npos) return false;
  // Only a minus directly before the first digit counts: "-250 bc" gives -250, while "- 250 bc"
  // gives 250.
  const bool negative = digit > 0 && text[digit - 1] == '-';
  LONG value = 0;
  // Nine digits reach 999999999 at most, which fits a 32-bit LONG. Reading ends at the first
  // character that is no digit.
  for (size_t i = digit, n = 0; i < text.size() && n < 9 && text[i] >= '0' && text[i] <= '9'; ++i, ++n)
    value = value * 10 + (text[i] - '0');
  out = negative ? -value : value;
  return true;
}

// The item's id becomes the list identifier, by which the item is later found, removed or reported
// as chosen.
void AppendItem(ListBox* list, const TradeListItem& item) {
  list->AddItem(item.text.c_str(), static_cast<DWORD>(item.id), LBI_END, 0, -1);
}

}  // namespace tradewnd

// ---------------------------------------------------------------- rows

CTradeItemWnd::CTradeItemWnd(MWin* list, TradeItemKind kind, PlanetRowTemplate* rowTemplate)
    : CCustomListBoxEntry(list), m_kind(kind) {
  LoadPlanetRow(*this, "TradeItemWnd", "screens\\TradeItemWnd.dxpack", "Trade_Entry_Back", rowTemplate);
}

CTradeItemWnd::~CTradeItemWnd() = default;

// An unknown kind gives an empty string, not null, so callers can look at the first character
// without a test; SetItemText turns it into "no picture".
const char* CTradeItemWnd::KindPicture(TradeItemKind kind) {
  switch (kind) {
    case TRADE_ITEM_MONEY:
      return "Gfx\\InfoIcons\\Trade_Money.png";
    case TRADE_ITEM_GOODS:
      return "Gfx\\InfoIcons\\Trade_Trade.png";
    case TRADE_ITEM_TREATY:
      return "Gfx\\InfoIcons\\Trade_Treaties.png";
    case TRADE_ITEM_PLANET:
      return "Gfx\\InfoIcons\\Trade_Planets.png";
    case TRADE_ITEM_TECH:
      return "Gfx\\InfoIcons\\Trade_Tech.png";
    case TRADE_ITEM_SHIP:
      return "Gfx\\InfoIcons\\Trade_Ships.png";
    default:
      return "";
  }
}

// Changes the kind alone. The picture and the amount follow at the next SetItemText.
void CTradeItemWnd::SetKind(TradeItemKind kind) { m_kind = kind; }

// For a money row the amount is read back out of the shown text, so text and amount agree. The
// kind must be right beforehand, since it decides both the reading and the picture. A text without
// a digit keeps the earlier amount.
void CTradeItemWnd::SetItemText(const std::string& text) {
  m_text = text;
  SetFieldText(GetFieldId(ids::TradeItemWnd::Trade_Entry_Title), text.c_str());
  if (m_kind == TRADE_ITEM_MONEY) tradewnd::FirstNumber(text, m_amount);
  const char* picture = KindPicture(m_kind);
  SetPictureFrame(GetFieldId(ids::TradeItemWnd::Trade_Entry_Image), *picture != '\0' ? picture : nullptr);
}

// ---------------------------------------------------------------- amount popup

CTradeAmountPopup::CTradeAmountPopup(CTradeWnd* trade) : classEditFieldWin(trade), m_trade(trade) {
  SetName("TradeAmountPopup");
}

// Loads the popup once. The spinner's range and value here are only starting values, which
// SetAmount replaces before the popup is shown.
void CTradeAmountPopup::Create() {
  if (!CreateOnce(m_created)) return;
  if (!LoadScreenPackage(*this, "screens\\TradeNumbersPopupsWnd.dxpack")) return;
  if (MWin* back = GetFieldWindow(Field(ids::TradeNumbersPopupsWnd::Trade_Numbers_Back)))
    SetSize(back->width, back->height);
  if (MWin* entry = GetFieldWindow(Field(ids::TradeNumbersPopupsWnd::Trade_Numbers_Amount))) {
    // SetAmount resizes and moves the entry field on every call. It reckons from this first width
    // and position, as otherwise each call would start from the result of the one before.
    m_entryWidth = entry->width;
    m_entryLeft = entry->x;
  }
  if (auto* spinner = FieldAs<Spinner>(Field(ids::TradeNumbersPopupsWnd::Trade_Spinner_Back))) {
    spinner->SetNumeric(true);
    spinner->SetRange(0, 100);
    spinner->SetStep(10);
    spinner->SetValue(100);
  }
  SetFieldText(Field(ids::TradeNumbersPopupsWnd::Trade_Numbers_Cancel_Button), tradewnd::Text("Cancel"));
  SetFieldText(Field(ids::TradeNumbersPopupsWnd::Trade_Numbers_Done_Button), tradewnd::Text("Done"));
  SetFieldFormattedText(Field(ids::TradeNumbersPopupsWnd::Trade_Numbers_Title),
                        tradewnd::Text("AmountPopupHeader"));
}

// Kind 0 is money and 1 is influence; another value leaves the kind as it is. Kind and giver must
// both be set before SetAmount, which writes into the offer under them.
void CTradeAmountPopup::SetKind(LONG kind) {
  if (kind == 0 || kind == 1) m_kind = kind;
}

// The one path for a new amount, whether it comes from the opening, the spinner, the slider or the
// typed field. It writes the amount into the giver's offer at once, then brings all the controls
// in line and colours the player's line by the new verdict. So the offer changes while the popup
// is still open, and Cancel has to take the row out again.
void CTradeAmountPopup::SetAmount(LONG amount, LONG maximum, bool search) {
  m_maximum = maximum;
  // Caps from above only. A suggested 100 with a treasury of 60 becomes 60.
  m_amount = std::min(amount, maximum);
  std::string unit;
  if (m_kind == 0) {
    m_trade->SetMoneyItem(m_amount, m_giver);
    if (search) {
      // The search starts from the amount just put on the table, and its result replaces that
      // amount in the same row, as money has one key per side.
      m_amount = FindAcceptableAmount(m_trade->Deal(), m_amount, m_maximum, m_giver);
      m_trade->SetMoneyItem(m_amount, m_giver);
    }
    unit = g_pStringTable != nullptr ? g_pStringTable->GetString("GalaxySetup", "bc") : "bc";
  } else {
    m_trade->SetInfluenceItem(m_amount, m_giver);
    unit = g_pStringTable != nullptr ? g_pStringTable->GetString("PlanetWnd", "InfluencePointsUnit") : "";
  }
  std::string title;
  FormatTableText(title, "%s: %ld %s", "%s: %ld %s", tradewnd::Text("Max"), static_cast<long>(m_maximum),
                  unit.c_str());
  SetFieldText(Field(ids::TradeNumbersPopupsWnd::Trade_Spinner_Title), title.c_str());
  if (auto* spinner = FieldAs<Spinner>(Field(ids::TradeNumbersPopupsWnd::Trade_Spinner_Back))) {
    spinner->SetNumeric(true);
    spinner->SetRange(0, m_maximum);
    // A maximum of 9 steps by 1, a maximum of 10 or more by 10, so small sums can still be picked
    // exactly.
    spinner->SetStep(m_maximum < 10 ? 1 : 10);
    spinner->SetValue(m_amount);
  }
  const std::string number = std::to_string(m_amount);
  if (auto* slider = FieldAs<Slider>(Field(ids::TradeNumbersPopupsWnd::Trade_Numbers_Slider_Slider))) {
    // The slider's range never goes below zero, even for a negative maximum.
    slider->SetRange(std::max<LONG>(m_maximum, 0), 1);
    slider->SetPosition(m_amount);
  }
  const TradeOfferVerdict verdict = m_trade->EvaluateOffer(nullptr, nullptr, nullptr);
  // Code 4 has no colour of its own: SetLineColour shows it as neutral, so an empty table reads
  // neither as accepted nor as refused.
  m_trade->SetLineColour(verdict == TRADE_VERDICT_ACCEPTED ? 1 : verdict == TRADE_VERDICT_NOTHING ? 4 : 2);
  // The entry field is as wide as the largest amount's digits.
  int digits = 1;
  // A maximum of 2500 is divided to 250, 25 and 2, which gives four digits. The count also limits
  // how much can be typed.
  for (LONG rest = m_maximum; rest >= 10; rest /= 10) ++digits;
  const WORD entryId = Field(ids::TradeNumbersPopupsWnd::Trade_Numbers_Amount);
  if (MWin* entry = GetFieldWindow(entryId)) {
    // One digit takes a tenth of the first width, and one more tenth is left as room. With a first
    // width of 200 and four digits the field becomes 100 wide and moves right by (200 - 80) / 2 =
    // 60.
    const int tenth = m_entryWidth / 10;
    entry->SetSize(tenth * (digits + 1), entry->height);
    entry->SetPosition(m_entryLeft + (m_entryWidth - tenth * digits) / 2, entry->y);
  }
  SetFieldEntryText(entryId, number.c_str(), static_cast<DWORD>(digits));
}

// Reads the leading digits: "12a" gives 12, and an empty text or one that starts with another
// character gives 0. SetAmount then writes the capped number back into the field.
void CTradeAmountPopup::ApplyTypedAmount() {
  const char* text = GetFieldEntryText(Field(ids::TradeNumbersPopupsWnd::Trade_Numbers_Amount));
  LONG typed = 0;
  if (text != nullptr) {
    // Nine digits at most (the field's limit), so the number fits.
    for (int n = 0; n < 9 && text[n] >= '0' && text[n] <= '9'; ++n) typed = typed * 10 + (text[n] - '0');
  }
  SetAmount(std::min(typed, m_maximum), m_maximum, false);
}

// Controls are matched by field id. Each change goes through SetAmount with the maximum kept and
// no search, so a hand-picked amount is not replaced by a reckoned one.
LONG CTradeAmountPopup::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  const WORD field = static_cast<WORD>(message & 0xFFFF);
  // Typing has no effect on the offer until the field loses the focus.
  if (kind == MWIN_MSG_KILL_FOCUS && field == Field(ids::TradeNumbersPopupsWnd::Trade_Numbers_Amount)) {
    ApplyTypedAmount();
    return 1;
  }
  if (kind == MWIN_MSG_SPIN_SELECT && field == Field(ids::TradeNumbersPopupsWnd::Trade_Spinner_Back) &&
      lparam == 0) {
    if (auto* spinner = FieldAs<Spinner>(field)) SetAmount(spinner->GetValue(), m_maximum, false);
    return 1;
  }
  if (kind == 0x8301 && field == Field(ids::TradeNumbersPopupsWnd::Trade_Numbers_Slider_Slider)) {
    if (auto* slider = FieldAs<Slider>(field)) SetAmount(slider->value, m_maximum, false);
    return 1;
  }
  if (kind == MWIN_MSG_ACTIVATE && (field == Field(ids::TradeNumbersPopupsWnd::Trade_Numbers_Cancel_Button) ||
                                    field == Field(ids::TradeNumbersPopupsWnd::Trade_Numbers_Done_Button))) {
    // Cancel drops the row altogether; it does not return to the amount that stood there before
    // the popup opened.
    if (field == Field(ids::TradeNumbersPopupsWnd::Trade_Numbers_Cancel_Button)) {
      if (m_kind == 0)
        m_trade->RemoveMoneyItem(m_giver);
      else
        m_trade->RemoveInfluenceItem(m_giver);
    } else if (m_kind == 0) {
      // Writes the last amount once more, so the row is there even if it was taken out in the
      // meantime.
      m_trade->SetMoneyItem(m_amount, m_giver);
    } else {
      m_trade->SetInfluenceItem(m_amount, m_giver);
    }
    m_trade->UpdateOffer();
    Hide(0);
    return 1;
  }
  // Mouse moves and clicks on the popup end here and don't reach the base class.
  if (kind == MWIN_MSG_MOUSE_MOVE || kind == MWIN_MSG_LCLICK || kind == MWIN_MSG_RCLICK) return 1;
  return classEditFieldWin::OnMessage(window, message, wparam, lparam);
}

// ---------------------------------------------------------------- treaty popup

CTradeTreatyPopup::CTradeTreatyPopup(CTradeWnd* trade) : classEditFieldWin(trade), m_trade(trade) {
  SetName("TradeTreatyPopup");
}

// The package has one button, with a cancel id, but it is labelled "Done" and OnMessage treats it
// as the confirmation.
void CTradeTreatyPopup::Create() {
  if (!CreateOnce(m_created)) return;
  if (!LoadScreenPackage(*this, "screens\\TradePopupListWnd.dxpack")) return;
  if (MWin* back = GetFieldWindow(GetFieldId(ids::TradePopupListWnd::Trade_List_Popup_Back))) {
    SetSize(back->width, back->height);
    back->SetPosition(0, 0);
  }
  m_list = FieldAs<ListBox>(GetFieldId(ids::TradePopupListWnd::Trade_List_Listbox));
  if (m_list != nullptr) m_list->flags |= LBF_CLICK_SELECTS | LBF_KEEP_SELECTION;
  SetFieldText(GetFieldId(ids::TradePopupListWnd::Trade_List_Button_Cancel), tradewnd::Text("Done"));
  SetFieldFormattedText(GetFieldId(ids::TradePopupListWnd::Trade_List_Title),
                        tradewnd::Text("TreatyPopupHeader"));
}

// Must run before UpdateFields, which filters by these three values, and Finish later builds the
// treaty from them.
void CTradeTreatyPopup::Setup(LONG giver, LONG partner, LONG item) {
  m_giver = giver;
  m_partner = partner;
  m_item = item;
}

// Tells which third empires fit, by the giver's relation to them: peace can be made only with one
// the giver is at war with, and an attack is offered for levels 2 to 6. Any other treaty fits
// none, so its list stays empty.
bool CTradeTreatyPopup::AcceptsRelation(DWORD level) const {
  if (m_item == TRADE_TREATY_MAKE_PEACE) return level == classCivilization::RELATION_WAR;
  if (m_item == TRADE_TREATY_ATTACK) return level >= 2 && level <= 6;
  return false;
}

// Lists the empires the treaty can be aimed at, leaving out eliminated and special ones and both
// sides of the deal. Until the user picks a row, the choice is the lowest slot that fits, or -1 if
// there is none.
void CTradeTreatyPopup::UpdateFields() {
  m_chosen = -1;
  if (m_list == nullptr) return;
  m_list->RemoveAllItems();
  GameStateGuard state;
  const classCivilization* giver = tradewnd::CivAt(m_giver);
  if (giver == nullptr) return;
  std::vector<std::pair<std::string, LONG>> names;
  for (LONG slot = 0; slot < NUM_CIV_SLOTS; ++slot) {
    const classCivilization* civ = tradewnd::CivAt(slot);
    if (civ == nullptr || civ->Banner().m_Eliminated != 0 ||
        civ->Banner().m_CivType == CIV_TYPE_SPECIAL || slot == m_giver || slot == m_partner ||
        !AcceptsRelation(giver->Relations().GetRelation(static_cast<ULONG>(slot))))
      continue;
    if (m_chosen < 0) m_chosen = slot;
    names.emplace_back(civ->Banner().m_DisplayName, slot);
  }
  // The slot travels with its name, so sorting can't part them, and empires with equal names stay
  // in slot order.
  std::stable_sort(names.begin(), names.end(),
                   [](const auto& a, const auto& b) { return classGalaxy::LessNoCase(a.first, b.first); });
  for (const auto& [text, slot] : names)
    m_list->AddItem(text.c_str(), static_cast<DWORD>(slot), LBI_END, 0, -1);
}

// Adds the treaty against the chosen empire. If there is none, it just clears the selection in the
// giver's treaty list and the offer stays as it was. The popup closes either way.
void CTradeTreatyPopup::Finish() {
  const classCivilization* third = tradewnd::CivAt(m_chosen);
  if (third != nullptr) {
    const std::string text = GetTreatyItemText(m_item) + " " + third->Banner().m_DisplayName;
    m_trade->AddThirdPartyTreaty(m_item, text, m_giver, m_chosen);
    m_trade->UpdateOffer();
  } else {
    m_trade->ClearTreatySelection(m_giver);
  }
  Hide(0);
}

LONG CTradeTreatyPopup::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  const WORD field = static_cast<WORD>(message & 0xFFFF);
  if (kind == MWIN_MSG_LIST_CHOOSE && field == GetFieldId(ids::TradePopupListWnd::Trade_List_Listbox)) {
    // The list reports the identifier given to AddItem, which is the empire's slot and not the
    // row's position.
    m_chosen = static_cast<LONG>(static_cast<DWORD>(wparam));
    return 1;
  }
  if (kind == MWIN_MSG_ACTIVATE && field == GetFieldId(ids::TradePopupListWnd::Trade_List_Button_Cancel)) {
    Finish();
    return 1;
  }
  if (kind == MWIN_MSG_MOUSE_MOVE || kind == MWIN_MSG_LCLICK || kind == MWIN_MSG_RCLICK) return 1;
  return classEditFieldWin::OnMessage(window, message, wparam, lparam);
}

// ---------------------------------------------------------------- the window

CTradeWnd::CTradeWnd(MWin* parent) : classEditFieldWin(parent) {
  // The partner's video is the package's movie control.
  RegisterMovieControlType(*controlGroup);
  SetName("TradeWnd");
  flags &= ~0x80u;
}

CTradeWnd::~CTradeWnd() = default;

// Both the popup opener and Open call this, so a second call must do nothing. The flag is set
// first, which also holds off a call made while the screen is being built.
void CTradeWnd::Create() {
  if (m_created) return;
  m_created = true;
  // The three line colours, written back as read so the file shows them.
  static constexpr const char* kKeys[3] = {"NeutralFontColor", "AcceptFontColor", "RejectFontColor"};
  for (int i = 0; i < 3; ++i) {
    // Without preferences the colours keep the values the members start with, which are also the
    // defaults for keys the file lacks.
    if (g_pPreferences == nullptr) break;
    m_colours[i] = static_cast<D3DCOLOR>(
        g_pPreferences->GetInt(tradewnd::kSection, kKeys[i], static_cast<int>(m_colours[i])));
    g_pPreferences->SetInt(tradewnd::kSection, kKeys[i], static_cast<int>(m_colours[i]));
  }
  m_lineColour = m_colours[0];
  classEditFieldWin::Create();
  LoadScreen();
  // Both popups are built once and kept hidden; later code only fills, places and shows them.
  m_amountPopup = new CTradeAmountPopup(this);
  m_amountPopup->Create();
  m_amountPopup->Hide(0);
  m_treatyPopup = new CTradeTreatyPopup(this);
  m_treatyPopup->Create();
  m_treatyPopup->Hide(0);
}

// Finds the controls by their built names and keeps pointers to the lists. A list the package
// lacks stays null, which the methods that use these pointers test for.
void CTradeWnd::LoadScreen() {
  if (!LoadScreenPackage(*this, "screens\\TradeWnd.dxpack")) return;
  FitToBackControl(Field(ids::TradeWnd::Trade_Window_Back));
  SetFieldText(Field(ids::TradeWnd::Trade_Header_Back_Title), tradewnd::Text("ScreenTitle"));
  for (int side = 0; side < kSides; ++side) {
    for (int k = 0; k < NUM_TRADE_ITEM_KINDS; ++k) {
      // Kinds count from 1 and the tables from 0, hence the shift here and in the other loops over
      // kinds.
      const auto kind = static_cast<TradeItemKind>(k + 1);
      SetPictureFrame(Field(tradewnd::SideId(side, tradewnd::kImageNames[k], "_Image").c_str()),
                      CTradeItemWnd::KindPicture(kind));
      SetFieldText(Field(tradewnd::SideId(side, tradewnd::kImageNames[k], "_Title").c_str()),
                   tradewnd::Text(tradewnd::kTitleEntries[k]));
      m_lists[side][k] =
          FieldAs<ListBox>(Field(tradewnd::SideId(side, tradewnd::kListNames[k], "_ListBox").c_str()));
      // A click chooses an item: it goes into the offer at once.
      if (m_lists[side][k] != nullptr) m_lists[side][k]->flags |= LBF_CLICK_SELECTS;
    }
    m_offers[side] = FieldAs<CustomListBox>(Field(tradewnd::SideId(side, "Items", "_ListBox").c_str()));
    SetAddMode(side, true);
  }
  SetFieldText(Field(ids::TradeWnd::Trade_Send_Button), tradewnd::Text("SendBtn"));
  SetFieldText(Field(ids::TradeWnd::Trade_Leave_Button), tradewnd::Text("ClearBtn"));
  SetFieldText(Field(ids::TradeWnd::Trade_Button_Close), tradewnd::Text("DoneBtn"));
  SetFieldText(Field(ids::TradeWnd::Trade_View_Title), tradewnd::Text("ReportTitle"));
  m_reportCombo = FieldAs<ComboBox>(Field(ids::TradeWnd::Trade_View_Combo_Back));
  if (m_reportCombo != nullptr) {
    m_reportCombo->Clear();
    // The item's id is the report's number, which OnMessage stores in m_report as it comes.
    for (LONG i = 0; i < kReports; ++i) m_reportCombo->AddItem(tradewnd::Text(tradewnd::kReportEntries[i]), i, 0);
  }
}

// Starts a conversation with the empire in this slot. m_deal.state must already be set, because
// labels and the opening reply depend on it. Without a galaxy, a partner or a local player it
// returns before changing anything, and a hidden window stays hidden, which the popup opener takes
// as a refusal.
void CTradeWnd::Open(LONG slot) {
  if (g_pGalaxy == nullptr || tradewnd::CivAt(slot) == nullptr ||
      tradewnd::CivAt(static_cast<LONG>(g_ulLocalPlayerID)) == nullptr)
    return;
  if (!m_created) Create();
  m_deal.localSlot = static_cast<LONG>(g_ulLocalPlayerID);
  m_deal.partnerSlot = slot;
  PlayPartnerCue();
  // Subjects and remembered phrases are dropped so that nothing said to the former partner carries
  // over.
  m_deal.subjects = TradeSubjects();
  ForgetPhrases();
  m_previousState = m_deal.state;
  m_answer = 0;
  SetLineColour(0);
  // Shown before the first reply is worked out: RefreshConversation stops at a hidden window,
  // since it takes that as a sign that the reply closed it.
  Show();
  // Every conversation starts on the partner's video, whatever report was open last.
  if (m_reportCombo != nullptr && m_reportCombo->GetSelectedIndex() >= 0) m_reportCombo->SelectById(0, false);
  m_report = 0;
  // Must come before RefreshConversation, since it empties the offers and would wipe a proposal
  // the partner has just put on the table.
  UpdateFields();
  RefreshConversation();
}

// Plays the partner's cue, or the default one if that is missing or fails.
void CTradeWnd::PlayPartnerCue() {
  const classCivilization* partner = tradewnd::CivAt(m_deal.partnerSlot);
  if (g_pSoundSystem == nullptr || partner == nullptr) return;
  // Event music plays on: the map music is silenced instead of a cue over it.
  if (g_pSoundSystem->IsEventMusicPlaying()) {
    g_pSoundSystem->SetMuted(true);
    // Remembered so that Close lifts only a silence this window has set.
    m_mutedMusic = true;
    return;
  }
  std::string cue = partner->Identity().GetSoundCue();
  if (IsBaseEdition()) {
    char name[32];
    // The base game names its cues by slot: slot 3 plays "Race03".
    plat::FormatTo(name, sizeof name, "Race0%ld", static_cast<long>(m_deal.partnerSlot));
    cue = name;
  }
  if (cue.empty() || !g_pSoundSystem->Play(cue.c_str())) g_pSoundSystem->Play(tradewnd::kDefaultCue);
}

// Rebuilds colours, labels and lists from the deal's state and both empires. It empties both
// offers on the way, so a caller that needs them must save and restore them, as ShowPartnerReply
// does.
void CTradeWnd::UpdateFields() {
  if (!m_created) return;
  const classCivilization* partner = tradewnd::CivAt(m_deal.partnerSlot);
  const classCivilization* local = tradewnd::CivAt(m_deal.localSlot);
  if (partner == nullptr || local == nullptr) return;
  // Rows made later take this same colour, so it is set before any are added.
  SetColourARGB(m_deal.state == TRADE_STATE_NONE ? local->Banner().m_InterfaceColor
                                                 : partner->Banner().m_InterfaceColor);
  EmptyOffers();
  // While the partner waits for an answer, the same two buttons read as accept and reject.
  const bool proposal = m_locked || m_deal.state == TRADE_STATE_PEACE_OFFER;
  SetFieldText(Field(ids::TradeWnd::Trade_Send_Button), tradewnd::Text(proposal ? "Accept" : "SendBtn"));
  const bool hideSend = m_deal.state == TRADE_STATE_TEAM_UP || m_deal.state == 17;
  SetFieldHidden(Field(ids::TradeWnd::Trade_Send_Button), hideSend, false);
  SetFieldText(Field(ids::TradeWnd::Trade_Leave_Button),
               tradewnd::Text(proposal || m_deal.state == TRADE_STATE_HELP_CALL ? "RejectBtn" : "ClearBtn"));
  // Filled after the offers are emptied: an item that still had a row would be left out of its
  // list.
  for (int side = 0; side < kSides; ++side)
    for (int k = 0; k < NUM_TRADE_ITEM_KINDS; ++k) FillAvailableList(side, static_cast<TradeItemKind>(k + 1));
  std::string title;
  FormatTableText(title, "%s: %s", "%s: %s", partner->Banner().m_RaceLeader.c_str(),
                  partner->Banner().m_DisplayName.c_str());
  SetFieldText(Field(ids::TradeWnd::Trade_Video_Title), title.c_str());
  SetFieldText(Field(ids::TradeWnd::Trade_L_Title), tradewnd::Text("We Have"));
  FormatTableText(title, tradewnd::Text("They Have"), "%s", partner->Banner().m_DisplayName.c_str());
  SetFieldText(Field(ids::TradeWnd::Trade_R_Title), title.c_str());
  // An empty logo name is passed as null, meaning no picture.
  SetPictureFrame(Field(ids::TradeWnd::Trade_Lower_Logo_Picture),
                  local->Banner().m_Logo.empty() ? nullptr : local->Banner().m_Logo.c_str());
  SetPictureFrame(Field(ids::TradeWnd::Trade_Upper_Logo_Picture),
                  partner->Banner().m_Logo.empty() ? nullptr : partner->Banner().m_Logo.c_str());
}

// Gives null for a side or kind out of range as well as for a list the screen lacks, so a single
// null test covers callers.
ListBox* CTradeWnd::AvailableList(int side, TradeItemKind kind) const {
  if (side < 0 || side >= kSides || kind < TRADE_ITEM_MONEY || kind > TRADE_ITEM_SHIP) return nullptr;
  return m_lists[side][kind - 1];
}

// Shows what this side could still give. While the window is locked the list is hidden but filled
// all the same.
void CTradeWnd::FillAvailableList(int side, TradeItemKind kind) {
  ListBox* list = AvailableList(side, kind);
  if (list == nullptr) return;
  list->RemoveAllItems();
  if (m_locked)
    list->Hide(0);
  else
    list->Show();
  // The leading colons call the free function of the same name, which works out the items; without
  // them the call would mean this method.
  const std::vector<TradeListItem> items = ::FillAvailableList(m_deal, kind, SlotOfSide(side));
  // Money stays in the list even when it is on the table, so choosing it again changes the amount.
  for (const TradeListItem& item : items) {
    // An item already offered is not offered twice.
    if (kind != TRADE_ITEM_MONEY &&
        FindRow(side, kind,
                kind == TRADE_ITEM_TREATY ? MakeTreatyKey(item.id, SlotOfSide(side))
                                          : static_cast<DWORD>(item.id)) != nullptr)
      continue;
    tradewnd::AppendItem(list, item);
  }
}

// Tells which side and kind a list's field belongs to by building and comparing all twelve ids. On
// false, side is left at kSides, one past the last side, so it must not be used as an index.
bool CTradeWnd::ListOf(WORD field, int& side, TradeItemKind& kind) const {
  // Notifications name a control by its field, not by its window id.
  for (side = 0; side < kSides; ++side)
    for (int k = 0; k < NUM_TRADE_ITEM_KINDS; ++k)
      if (field == Field(tradewnd::SideId(side, tradewnd::kListNames[k], "_ListBox").c_str())) {
        kind = static_cast<TradeItemKind>(k + 1);
        return true;
      }
  return false;
}

// One offer list holds rows of all kinds, so a row found by its key counts only if its kind
// matches too. The side is not checked here and must be 0 or 1.
CTradeItemWnd* CTradeWnd::FindRow(int side, TradeItemKind kind, DWORD key) const {
  if (m_offers[side] == nullptr) return nullptr;
  auto* row = dynamic_cast<CTradeItemWnd*>(m_offers[side]->FindEntryByKey(key));
  return row != nullptr && row->Kind() == kind ? row : nullptr;
}

// The new row belongs to no list until AddEntry, and the caller sets its key and text before that.
// All rows share one template.
CTradeItemWnd* CTradeWnd::TakeRow(int side, TradeItemKind kind) {
  return new CTradeItemWnd(m_offers[side], kind, &m_rowTemplate);
}

// The row is gone after this call; copy its key and text first if they are still needed.
void CTradeWnd::ReleaseRow(int side, CTradeItemWnd* row) {
  // The offer list owns its rows: a row taken out of it is freed.
  m_offers[side]->RemoveEntry(row);
}

// Puts an item on the table, or changes the text of the row that already has its key. That is how
// a new amount of money replaces the old one instead of standing beside it. The deal itself is not
// touched here; the caller follows with UpdateOffer or SyncDealFromRows.
void CTradeWnd::AddItem(int side, TradeItemKind kind, LONG id, const std::string& text) {
  CustomListBox* offer = m_offers[side];
  if (offer == nullptr) return;
  if (CTradeItemWnd* row = FindRow(side, kind, static_cast<DWORD>(id))) {
    row->SetItemText(text);
  } else {
    CTradeItemWnd* fresh = TakeRow(side, kind);
    fresh->key = static_cast<DWORD>(id);
    fresh->SetItemText(text);
    fresh->SetColourARGB(colour);
    offer->AddEntry(fresh, 0, true);
    fresh->Show();
  }
  // Once anything is offered, the treaties that stand alone leave the
  // player's list.
  if (ListBox* treaties = AvailableList(0, TRADE_ITEM_TREATY))
    for (LONG item : {61, 62, 65, 66}) treaties->RemoveItem(static_cast<DWORD>(item));
}

// A key already on this side is ignored, so a treaty can't be offered twice. The key holds the
// other party as well as the treaty, so attacks on two different empires are two rows.
void CTradeWnd::AddTreaty(int side, DWORD key, const std::string& text) {
  if (FindRow(side, TRADE_ITEM_TREATY, key) != nullptr || m_offers[side] == nullptr) return;
  CTradeItemWnd* row = TakeRow(side, TRADE_ITEM_TREATY);
  row->key = key;
  row->SetItemText(text);
  row->SetColourARGB(colour);
  m_offers[side]->AddEntry(row, 0, true);
  row->Show();
}

// Peace binds both, so it goes on both sides at once, whichever side it was chosen from. Each
// side's key holds the slot of the other side.
void CTradeWnd::AddPeaceTreaty() {
  for (int side = 0; side < kSides; ++side) {
    if (ListBox* list = AvailableList(side, TRADE_ITEM_TREATY)) list->RemoveItem(TRADE_TREATY_PEACE);
    AddTreaty(side, MakeTreatyKey(TRADE_TREATY_PEACE, SlotOfSide(1 - side)),
              GetTreatyItemText(TRADE_TREATY_PEACE));
  }
}

// Takes peace off both sides, using the same keys as AddPeaceTreaty, and puts it back into both
// lists unless it is already there.
void CTradeWnd::RemovePeaceTreaty() {
  for (int side = 0; side < kSides; ++side) {
    if (CTradeItemWnd* row =
            FindRow(side, TRADE_ITEM_TREATY, MakeTreatyKey(TRADE_TREATY_PEACE, SlotOfSide(1 - side))))
      ReleaseRow(side, row);
    if (ListBox* list = AvailableList(side, TRADE_ITEM_TREATY))
      if (list->FindItemById(TRADE_TREATY_PEACE) == nullptr)
        list->AddItem(GetTreatyItemText(TRADE_TREATY_PEACE).c_str(), TRADE_TREATY_PEACE, LBI_END, 0, -1);
  }
}

// Moves the selected items of one list into the offer. Money is the exception: its popup opens and
// the item stays listed.
void CTradeWnd::AddSelectedItems(int side, TradeItemKind kind) {
  ListBox* list = AvailableList(side, kind);
  if (list == nullptr) return;
  const LONG giver = SlotOfSide(side);
  // The selection is copied first, because the loop below removes items from the list it would
  // otherwise be walking.
  std::vector<std::pair<DWORD, std::string>> selected;
  for (ListBoxItem* item = list->FirstItem(); item != nullptr; item = item->next)
    if (item->Selected()) selected.emplace_back(item->identifier, item->Data());
  for (const auto& [id, text] : selected) {
    if (kind == TRADE_ITEM_TREATY) {
      const LONG item = static_cast<LONG>(id);
      if (item == TRADE_TREATY_PEACE) {
        AddPeaceTreaty();
        continue;
      }
      // A treaty without a third empire has the giver's slot in its key.
      AddTreaty(side, MakeTreatyKey(item, giver), text);
      list->RemoveItem(id);
      // The other lists are emptied so nothing can be added beside it, and the rest of the
      // selection is dropped.
      if (item == 61 || item == 62 || item == 65 || item == 66) {
        // Such a treaty is offered alone.
        EmptyAvailableLists();
        return;
      }
      continue;
    }
    if (kind == TRADE_ITEM_MONEY) {
      GameStateGuard state;
      const classCivilization* civ = tradewnd::CivAt(giver);
      const classCivilization* other = tradewnd::CivAt(SlotOfSide(1 - side));
      if (civ == nullptr || other == nullptr || m_amountPopup == nullptr) continue;
      // Giver and kind go in before SetAmount, which writes to the offer at once.
      m_amountPopup->SetGiver(giver);
      if (id == TRADE_MONEY_ID) {
        const LONG treasury = civ->Treasury().GetTreasury();
        // An empty or indebted treasury can give nothing, so a message takes the place of the
        // popup. It names the side that is not the giver.
        if (treasury <= 0) {
          std::string message;
          FormatTableText(message,
                          tradewnd::Text(side == 0 ? "NoMoneyForTradePartner" : "NoMoneyForTradePlayer"),
                          "%s", other->Banner().m_DisplayName.c_str());
          ShowMessage(message);
          continue;
        }
        LONGLONG difference = 0;
        ::EvaluateOffer(m_deal, &difference, nullptr, nullptr);
        // The start value is what would close the gap, capped by the treasury. If the player gives
        // and the difference is -350, it is 350, or 200 with only 200 in the treasury. If the
        // partner gives and the difference is 120, it is 120. In any other case it is a plain 100,
        // without a search.
        LONG suggested = 100;
        bool search = false;
        if (side == 0 && difference < 0) {
          suggested = static_cast<LONG>(std::min<LONGLONG>(-difference, treasury));
          search = true;
        } else if (side == 1 && difference >= 1) {
          suggested = static_cast<LONG>(std::min<LONGLONG>(difference, treasury));
          search = true;
        }
        m_amountPopup->SetKind(0);
        m_amountPopup->SetAmount(suggested, treasury, search);
      } else {
        m_amountPopup->SetKind(1);
        // Influence starts at one point and is not searched for; the giver's total is the ceiling.
        m_amountPopup->SetAmount(1, civ->Influence().m_InfluenceTotal, false);
      }
      // The popup stands by the list, inside the window.
      int left = list->x;
      // In a window 800 wide, a popup 300 wide by a list at 600 would end at 900, past the limit
      // of 790, so it moves to 490.
      if (left + m_amountPopup->width > width - 10) left = width - 10 - m_amountPopup->width;
      m_amountPopup->SetPosition(left, list->y + list->height / 2);
      m_amountPopup->Show();
      continue;
    }
    if (kind == TRADE_ITEM_SHIP) {
      GameStateGuard state;
      const classStarShip* ship =
          g_pGalaxy != nullptr ? g_pGalaxy->Objects().FindShipById(static_cast<LONG>(id)) : nullptr;
      // A starbase the rule refuses ends the whole call: ships added before it stay on the table,
      // and the rest are no longer selected.
      if (ship != nullptr && ship->IsStarbase() && !StarbaseRuleAllowsAdd(m_deal, *ship, giver)) {
        list->ClearSelection();
        const classCivilization* receiver = tradewnd::CivAt(SlotOfSide(1 - side));
        std::string message;
        FormatTableText(message, tradewnd::Text("StarbaseRuleAdd"), "%s %s %ld %ld", ship->GetName().c_str(),
                        receiver != nullptr ? receiver->Banner().m_DisplayName.c_str() : "",
                        static_cast<long>(ship->GetSectorX()), static_cast<long>(ship->GetSectorY()));
        ShowMessage(message);
        return;
      }
    }
    AddItem(side, kind, static_cast<LONG>(id), text);
    UpdateOffer();
    // An offered item leaves its list; RemoveOfferedItem puts it back there.
    list->RemoveItem(id);
  }
}

// Takes a row off the table and returns its item to the list it came from. False means the row
// stayed, because there was none or the starbase rule forbids it. On true the row no longer exists
// and the caller must not touch it.
bool CTradeWnd::RemoveOfferedItem(int side, CTradeItemWnd* row) {
  if (row == nullptr || m_offers[side] == nullptr) return false;
  const TradeItemKind kind = row->Kind();
  if (kind == TRADE_ITEM_SHIP) {
    GameStateGuard state;
    const classStarShip* ship =
        g_pGalaxy != nullptr ? g_pGalaxy->Objects().FindShipById(static_cast<LONG>(row->key)) : nullptr;
    // Leaving the offer has a starbase rule of its own, asked before anything is changed.
    if (ship != nullptr && ship->IsStarbase() && !StarbaseRuleAllowsRemove(m_deal, *ship, SlotOfSide(side))) {
      const classCivilization* owner = tradewnd::CivAt(SlotOfSide(side));
      std::string message;
      FormatTableText(message, tradewnd::Text("StarbaseRuleRemove"), "%s %s %ld %ld", ship->GetName().c_str(),
                      owner != nullptr ? owner->Banner().m_DisplayName.c_str() : "",
                      static_cast<long>(ship->GetSectorX()), static_cast<long>(ship->GetSectorY()));
      ShowMessage(message);
      return false;
    }
  }
  // Peace stands on both sides, so both rows have to go together.
  if (kind == TRADE_ITEM_TREATY && TreatyKeyItem(row->key) == TRADE_TREATY_PEACE) {
    RemovePeaceTreaty();
    return true;
  }
  ListBox* list = AvailableList(side, kind);
  // Id and text are taken out before ReleaseRow frees the row. A treaty returns under its plain
  // name, without the third empire that its row may have shown.
  const LONG id = kind == TRADE_ITEM_TREATY ? TreatyKeyItem(row->key) : static_cast<LONG>(row->key);
  const std::string text = kind == TRADE_ITEM_TREATY ? GetTreatyItemText(id) : row->Text();
  ReleaseRow(side, row);
  // Declaring war had emptied all the lists, so putting back this one item would not be enough.
  if (kind == TRADE_ITEM_TREATY && id == 62) {
    // Taking back the declaration of war brings every list back.
    UpdateFields();
    return true;
  }
  if (list != nullptr && kind != TRADE_ITEM_MONEY && list->FindItemById(static_cast<DWORD>(id)) == nullptr)
    list->AddItem(text.c_str(), static_cast<DWORD>(id), LBI_END, 0, -1);
  // With nothing on the table the treaties that stand alone may be offered
  // again.
  ListBox* treaties = AvailableList(0, TRADE_ITEM_TREATY);
  // The treaties that stand alone are worked out anew for the player, and those still listed are
  // not added twice.
  if (treaties != nullptr && m_offers[0]->rows.empty() && m_offers[1] != nullptr && m_offers[1]->rows.empty())
    for (const TradeListItem& item : ::FillAvailableList(m_deal, TRADE_ITEM_TREATY, m_deal.localSlot))
      if ((item.id == 61 || item.id == 62 || item.id == 65 || item.id == 66) &&
          treaties->FindItemById(static_cast<DWORD>(item.id)) == nullptr)
        tradewnd::AppendItem(treaties, item);
  return true;
}

// The amount reaches the row through its text, from which SetItemText reads it back, so the
// "Money" entry must show it as its first number. A negative amount is ignored; zero still makes a
// row.
void CTradeWnd::SetMoneyItem(LONG amount, LONG slot) {
  if (amount < 0) return;
  std::string text;
  FormatTableText(text, tradewnd::Text("Money"), "%ld", static_cast<long>(amount));
  AddItem(SideOfSlot(slot), TRADE_ITEM_MONEY, TRADE_MONEY_ID, text);
  UpdateOffer();
}

// Influence is of the money kind too but has an id of its own, so one side can offer both at once
// in separate rows.
void CTradeWnd::SetInfluenceItem(LONG amount, LONG slot) {
  std::string text;
  FormatTableText(text, tradewnd::Text("Influence"), "%ld", static_cast<long>(amount));
  AddItem(SideOfSlot(slot), TRADE_ITEM_MONEY, TRADE_INFLUENCE_ID, text);
  UpdateOffer();
}

void CTradeWnd::RemoveMoneyItem(LONG slot) {
  const int side = SideOfSlot(slot);
  if (CTradeItemWnd* row = FindRow(side, TRADE_ITEM_MONEY, TRADE_MONEY_ID)) ReleaseRow(side, row);
  UpdateOffer();
}

void CTradeWnd::RemoveInfluenceItem(LONG slot) {
  const int side = SideOfSlot(slot);
  if (CTradeItemWnd* row = FindRow(side, TRADE_ITEM_MONEY, TRADE_INFLUENCE_ID)) ReleaseRow(side, row);
  UpdateOffer();
}

// The key holds the third empire instead of the giver, which lets the same treaty be aimed at
// several empires. The caller calls UpdateOffer afterwards.
void CTradeWnd::AddThirdPartyTreaty(LONG item, const std::string& text, LONG giver, LONG third) {
  ClearTreatySelection(giver);
  AddTreaty(SideOfSlot(giver), MakeTreatyKey(item, third), text);
}

void CTradeWnd::ClearTreatySelection(LONG slot) {
  if (ListBox* list = AvailableList(SideOfSlot(slot), TRADE_ITEM_TREATY)) list->ClearSelection();
}

// Rebuilds both offers of the deal from the rows. What weighs or carries out the deal reads m_deal
// and not the rows, so this has to run after the rows change and before that. A side without an
// offer list ends up with an empty offer.
void CTradeWnd::SyncDealFromRows() {
  for (int side = 0; side < kSides; ++side) {
    std::vector<TradeItem>& offer = m_deal.OfferOf(SlotOfSide(side));
    offer.clear();
    if (m_offers[side] == nullptr) continue;
    for (int i = 0; i < static_cast<int>(m_offers[side]->rows.size()); ++i) {
      const auto* row = dynamic_cast<const CTradeItemWnd*>(m_offers[side]->rows[static_cast<size_t>(i)]);
      if (row == nullptr) continue;
      TradeItem item;
      item.kind = row->Kind();
      item.key = row->key;
      // A treaty's key holds the treaty and a party, so the id is taken out of it; for other kinds
      // key and id are the same number.
      item.id = item.kind == TRADE_ITEM_TREATY ? TreatyKeyItem(row->key) : static_cast<LONG>(row->key);
      item.amount = row->Amount();
      item.text = row->Text();
      offer.push_back(item);
    }
  }
}

void CTradeWnd::ForgetPhrases() {
  for (int channel = 0; channel < 2; ++channel) {
    m_phraseKey[channel].clear();
    m_phraseText[channel].clear();
  }
}

// Lets the partner answer what is on the table now. The reply may carry out the deal and even
// close the window, so callers that go on test IsHidden.
void CTradeWnd::ChoosePartnerReply() {
  if (tradewnd::CivAt(m_deal.localSlot) == nullptr || tradewnd::CivAt(m_deal.partnerSlot) == nullptr) return;
  SyncDealFromRows();
  ShowPartnerReply(m_deal.PartnerReply());
}

// Applies a reply in a fixed order: the deal's result, the lock, the refresh, the offers, then the
// phrase and its colour.
void CTradeWnd::ShowPartnerReply(const TradePartnerReply& reply) {
  if (reply.execution.carriedOut) {
    ShowDealDone(reply.execution);
    // War was declared and the window has closed, so there is nobody left to answer.
    if (IsHidden()) return;
  }
  // Locked before the refresh, because UpdateFields reads the lock to name the buttons and hide
  // the lists.
  if (reply.lock) Lock();
  if (reply.refresh || reply.offersChanged) {
    // The refresh empties the offers; the partner's proposal is shown
    // after it.
    const std::vector<TradeItem> player = m_deal.playerOffer;
    const std::vector<TradeItem> partner = m_deal.partnerOffer;
    if (reply.refresh) UpdateFields();
    m_deal.playerOffer = player;
    m_deal.partnerOffer = partner;
    ShowDealOffers();
  }
  // The key is cleared before ShowPhrase runs, so a phrase to be forgotten is gone by the time the
  // next one is chosen.
  if (reply.forgetPhrase) m_phraseKey[TRADE_CHANNEL_PARTNER].clear();
  // A phrase key goes before a table entry; with neither, the partner's last words stay.
  if (!reply.phraseKey.empty()) {
    ShowPhrase("Trade_Upper_FText", reply.phraseKey, TRADE_CHANNEL_PARTNER);
  } else if (!reply.tableEntry.empty()) {
    SetFieldFormattedText(Field(ids::TradeWnd::Trade_Upper_FText),
                          tradewnd::DiplomacyText(reply.tableEntry.c_str()));
  }
  if (reply.colour != TRADE_COLOUR_UNCHANGED) SetLineColour(reply.colour);
}

void CTradeWnd::ShowDealOffers() {
  // Copies, because EmptyOffers clears the very offers being shown.
  const std::vector<TradeItem> offers[kSides] = {m_deal.playerOffer, m_deal.partnerOffer};
  EmptyOffers();
  for (int side = 0; side < kSides; ++side) {
    for (const TradeItem& item : offers[side]) {
      if (item.kind == TRADE_ITEM_TREATY) {
        AddTreaty(side, item.key, item.text);
        continue;
      }
      AddItem(side, item.kind, item.id, item.text);
      // AddItem has read the amount from the text; the deal's own figure then replaces it, so the
      // row carries exactly what was proposed.
      if (CTradeItemWnd* row = FindRow(side, item.kind, static_cast<DWORD>(item.id));
          row != nullptr && item.kind == TRADE_ITEM_MONEY)
        row->SetAmount(item.amount);
    }
  }
  // EmptyOffers has cleared the deal's offers, so they are filled again from the new rows.
  SyncDealFromRows();
}

// Carries out what the rows show at this moment, so it must run before anything empties them.
TradeExecution CTradeWnd::ExecuteDeal() {
  SyncDealFromRows();
  const TradeExecution done = m_deal.ExecuteDeal();
  ShowDealDone(done);
  return done;
}

// Does nothing for a deal that was not carried out. After a declaration of war the window is
// closed on return.
void CTradeWnd::ShowDealDone(const TradeExecution& done) {
  if (!done.carriedOut) return;
  SetFieldFormattedText(Field(ids::TradeWnd::Trade_Lower_FText), tradewnd::DiplomacyText("Human_Accept"));
  // War declared in the deal ends the conversation.
  if (done.warDeclared) Close();
}

// Works out the partner's line first, because it can lock the window or close it, and the player's
// line depends on both.
void CTradeWnd::RefreshConversation() {
  ChoosePartnerReply();
  if (IsHidden()) return;
  SetFieldFormattedText(Field(ids::TradeWnd::Trade_Lower_FText), "");
  // While a proposal waits for an answer, the player has no line of their own to choose.
  if (!m_locked && m_deal.state != TRADE_STATE_PEACE_OFFER) ChoosePlayerLine();
  PlayPartnerVideo();
}

// Weighs the deal as last synced from the rows. Callers pass null for the figures they don't need.
TradeOfferVerdict CTradeWnd::EvaluateOffer(LONGLONG* difference, DWORD* gain, DWORD* cost) {
  return ::EvaluateOffer(m_deal, difference, gain, cost);
}

// Code 1 is accepted and 2 rejected; any other code, such as 0 or 4, gives the neutral colour.
void CTradeWnd::SetLineColour(int code) {
  m_lineColour = code == 1 ? m_colours[1] : code == 2 ? m_colours[2] : m_colours[0];
  SetFieldTextColour(Field(ids::TradeWnd::Trade_Lower_FText), m_lineColour);
}

// Keeps the player with this partner until the proposal is answered. Labels and lists follow only
// at the next UpdateFields.
void CTradeWnd::Lock() {
  SetFieldDisabled(Field(ids::TradeWnd::Trade_Race_Next_Button), 1, 1);
  SetFieldDisabled(Field(ids::TradeWnd::Trade_Race_Back_Button), 1, 1);
  m_locked = true;
}

void CTradeWnd::Unlock() {
  SetFieldDisabled(Field(ids::TradeWnd::Trade_Race_Next_Button), 0, 1);
  SetFieldDisabled(Field(ids::TradeWnd::Trade_Race_Back_Button), 0, 1);
  m_locked = false;
}

// Says whether the next and back buttons stop at this empire. It must be alive, someone else, in
// some relation with the player, of a race that talks, and past the pause since their last
// dealings.
bool CTradeWnd::AcceptsPartner(LONG slot) const {
  const classCivilization* civ = tradewnd::CivAt(slot);
  const classCivilization* local = tradewnd::CivAt(m_deal.localSlot);
  if (civ == nullptr || local == nullptr || civ->Banner().m_Eliminated != 0 || slot == m_deal.localSlot)
    return false;
  const DWORD relation = local->Relations().GetRelation(static_cast<ULONG>(slot));
  if (relation == classCivilization::RELATION_NONE) return false;
  for (LONG race : tradewnd::kSilentRaces)
    if (civ->Banner().m_RaceID == race) return false;
  // After dealings in turn 40 an empire is offered again from turn 48, or from turn 56 at war.
  // Halved, these become turns 44 and 52.
  LONG pause = relation == classCivilization::RELATION_WAR ? tradewnd::kWarDealPause : tradewnd::kDealPause;
  if (local->Abilities().GetSuperAbility() == 0) pause /= 2;
  return g_pGalaxy->Calendar().GetTurnNumber() - local->Relations().m_LastDiplomacyTurn[slot] >= pause;
}

void CTradeWnd::StepPartner(int step) {
  // The empire slots only: the viewed player of an AI-only game is no
  // partner.
  GameStateGuard state;
  // Walks the slots in one direction, wrapping at both ends, until an empire accepts. Back at the
  // present partner it stops and changes nothing.
  LONG slot = m_deal.partnerSlot;
  for (int n = 0; n < NUM_CIV_SLOTS; ++n) {
    // The added slot count keeps the sum from going below zero: one step back from slot 0 gives
    // the last slot and not -1.
    slot = (slot + step + NUM_CIV_SLOTS) % NUM_CIV_SLOTS;
    if (slot == m_deal.partnerSlot) return;
    if (AcceptsPartner(slot)) {
      SwitchPartner(slot);
      return;
    }
  }
}

void CTradeWnd::NextPartner() { StepPartner(1); }
void CTradeWnd::PreviousPartner() { StepPartner(-1); }

// The state goes back to greeting before Open, which builds the labels and the opening reply from
// it.
void CTradeWnd::SwitchPartner(LONG slot) {
  EmptyOffers();
  m_deal.state = TRADE_STATE_GREETING;
  Open(slot);
  UpdateOffer();
}

// Clears the rows and the deal's offers together, so the two stay in step. The items don't go back
// to their lists here; UpdateFields refills those.
void CTradeWnd::EmptyOffers() {
  for (int side = 0; side < kSides; ++side) {
    if (m_offers[side] == nullptr) continue;
    while (static_cast<int>(m_offers[side]->rows.size()) > 0) {
      auto* row = dynamic_cast<CTradeItemWnd*>(m_offers[side]->rows.front());
      if (row == nullptr) {
        // An entry that is no trade row is removed by position, so the list shrinks on each pass
        // and the loop ends.
        m_offers[side]->RemoveEntryAt(0);
        continue;
      }
      ReleaseRow(side, row);
    }
    SetAddMode(side, true);
  }
  m_deal.playerOffer.clear();
  m_deal.partnerOffer.clear();
}

void CTradeWnd::EmptyAvailableLists() {
  for (auto& side : m_lists)
    for (ListBox* list : side)
      if (list != nullptr) list->RemoveAllItems();
}

// The button's label and its effect go together: OnButton reads this flag to decide between adding
// and removing.
void CTradeWnd::SetAddMode(int side, bool add) {
  m_addMode[side] = add;
  SetFieldText(Field(tradewnd::SideId(side, "Ad", "_Button").c_str()),
               tradewnd::Text(add ? "AddBtn" : "RemoveBtn"));
}

void CTradeWnd::ShowMessage(const std::string& text) {
  const classCivilization* local = tradewnd::CivAt(m_deal.localSlot);
  UIShowMessageBox(local != nullptr ? local->Identity().m_RobotImage.c_str() : "", text.c_str(), nullptr,
                   nullptr);
}

// Does nothing on a hidden window, so a second call can't touch the music again. It lifts the
// lock, popups, movie and offers, so the next conversation starts without them.
void CTradeWnd::Close() {
  if (IsHidden()) return;
  Unlock();
  if (m_amountPopup != nullptr) m_amountPopup->Hide(0);
  if (m_treatyPopup != nullptr) m_treatyPopup->Hide(0);
  CloseMovieIn(GetFieldWindow(Field(ids::TradeWnd::Trade_Video_Picture)));
  if (g_pSoundSystem != nullptr) {
    if (m_mutedMusic) g_pSoundSystem->SetMuted(false);
    g_pSoundSystem->FadeOutEventMusic(true);
    g_pSoundSystem->ResumeMusic();
  }
  m_mutedMusic = false;
  EmptyOffers();
  Hide(0);
}

namespace tradewnd {

// The partner's own proposals, which the player accepts (Send) or refuses
// (Leave or Close).
bool IsProposal(LONG state) {
  return state == TRADE_STATE_PEACE_OFFER || state == TRADE_STATE_TRIBUTE || state == TRADE_STATE_TECH_SWAP ||
         state == TRADE_STATE_AI_GIFT || state == TRADE_STATE_HELP_CALL;
}

}  // namespace tradewnd

// Gives the text for a right click, or an empty one if there is nothing to tell. For an offered
// item, treaties and ships are looked up by the row's key, otherwise by the list's id.
std::string CTradeWnd::ItemDescription(TradeItemKind kind, LONG id, DWORD key, bool offered) const {
  std::string text;
  if (g_pGalaxy == nullptr) return text;
  GameStateGuard state;
  switch (kind) {
    case TRADE_ITEM_TREATY: {
      if (IsBaseEdition()) break;
      const LONG item = offered ? TreatyKeyItem(key) : id;
      for (const auto& [treaty, entry] : tradewnd::kTreatyDescriptions)
        if (treaty == item) text = tradewnd::Text(entry);
      break;
    }
    case TRADE_ITEM_TECH:
      if (const classTech* tech = g_pGalaxy->Techs().GetTech(id))
        g_pGalaxy->Descriptions().GetTechDescription(text, tech);
      break;
    case TRADE_ITEM_SHIP: {
      const classStarShip* ship = g_pGalaxy->Objects().FindShipById(offered ? static_cast<LONG>(key) : id);
      // A text exists only for a starbase on the table; other ships go to the ship report in
      // DescribeItem.
      if (ship == nullptr || !offered || !ship->IsStarbase()) break;
      std::string abilities;
      g_pGalaxy->Descriptions().GetStarbaseAbilitiesText(abilities, ship);
      text = ship->GetName() + "\n" + abilities;
      break;
    }
    default:
      break;
  }
  return text;
}

void CTradeWnd::DescribeItem(TradeItemKind kind, LONG id, DWORD key, bool offered) {
  // A ship offered in the base game is described in text: there is no ship
  // report to show it.
  if (kind == TRADE_ITEM_SHIP && g_pGalaxy != nullptr && !IsBaseEdition()) {
    GameStateGuard state;
    classStarShip* ship = g_pGalaxy->Objects().FindShipById(offered ? static_cast<LONG>(key) : id);
    // An offered starbase is left out on purpose, so that its name and abilities appear as a text
    // instead of a report.
    if (ship != nullptr && !(offered && ship->IsStarbase())) {
      UIShowShipReport(ship, 1);
      return;
    }
  }
  const std::string text = ItemDescription(kind, id, key, offered);
  if (!text.empty()) ShowMessage(text);
}

// Ends a proposal by the partner and returns to negotiation. False means the window closed on the
// way, so nothing more may be done with it.
bool CTradeWnd::AnswerProposal(bool accepted) {
  // Kept from the start, as the steps below change the deal's state while the answer must still be
  // judged by the proposal it belongs to.
  const LONG state = m_deal.state;
  m_answer = accepted ? 1 : 2;
  if (accepted) {
    // Runs while the proposal's rows are still there, since the deal is read from them.
    ExecuteDeal();
    if (IsHidden()) return false;
  } else {
    Unlock();
  }
  switch (state) {
    case TRADE_STATE_PEACE_OFFER:
      Unlock();
      EmptyOffers();
      ChoosePlayerLine();
      break;
    case TRADE_STATE_TRIBUTE:
      m_deal.state = accepted ? TRADE_STATE_PROPOSAL_ANSWERED : TRADE_STATE_TRIBUTE_REFUSED;
      ChoosePartnerReply();
      m_deal.NoteTributeAnswer(accepted);
      EmptyOffers();
      ChoosePlayerLine();
      break;
    case TRADE_STATE_TECH_SWAP:
      m_deal.state = TRADE_STATE_GREETING;
      ChoosePartnerReply();
      EmptyOffers();
      if (!accepted) ChoosePlayerLine();
      break;
    case TRADE_STATE_AI_GIFT:
      m_deal.state = accepted ? TRADE_STATE_AI_GIFT_ACCEPTED : TRADE_STATE_AI_GIFT_REFUSED;
      ChoosePlayerLine();
      EmptyOffers();
      break;
    case TRADE_STATE_HELP_CALL:
      m_deal.state = accepted ? TRADE_STATE_HELP_ACCEPTED : TRADE_STATE_HELP_REFUSED;
      ChoosePartnerReply();
      EmptyOffers();
      if (!accepted) ChoosePlayerLine();
      break;
    default:
      break;
  }
  // The partner's reply to the answer can close the window as well.
  if (IsHidden()) return false;
  Unlock();
  // Back to negotiation before the refresh, so the buttons no longer read
  // as an answer to a proposal.
  m_deal.state = TRADE_STATE_NEGOTIATION;
  UpdateFields();
  return true;
}

// Send means "accept" while a proposal stands and "make this offer" otherwise.
void CTradeWnd::OnSend() {
  if (tradewnd::IsProposal(m_deal.state)) {
    AnswerProposal(true);
    return;
  }
  // The partner weighs the proposal and carries out what it accepts.
  ChoosePartnerReply();
  // If the reply brought war, the window is closed and must not be filled again.
  if (IsHidden()) return;
  EmptyOffers();
  ChoosePlayerLine();
  UpdateFields();
}

// Serves Leave and Close, which differ only when no proposal stands: Leave clears the table and
// goes on, Close shuts the window.
void CTradeWnd::OnLeave(bool close) {
  if (!close) EmptyOffers();
  if (tradewnd::IsProposal(m_deal.state)) {
    // Close refuses the proposal too; the window stays open.
    AnswerProposal(false);
    return;
  }
  Unlock();
  if (close) {
    UIPlayClickSound(tradewnd::kClickSound);
    Close();
    return;
  }
  EmptyOffers();
  ChoosePlayerLine();
  UpdateFields();
}

// Finds the button by field id. The add and remove buttons come last, as their ids have to be
// built for each side.
void CTradeWnd::OnButton(WORD field) {
  UIPlayClickSound(tradewnd::kClickSound);
  const auto hidePopups = [this] {
    if (m_amountPopup != nullptr) m_amountPopup->Hide(0);
    if (m_treatyPopup != nullptr) m_treatyPopup->Hide(0);
  };
  if (field == Field(ids::TradeWnd::Trade_Race_Next_Button) ||
      field == Field(ids::TradeWnd::Trade_Race_Back_Button)) {
    // The popups write into the offer of the giver they were opened for, so they go before the
    // partner changes.
    hidePopups();
    if (field == Field(ids::TradeWnd::Trade_Race_Next_Button))
      NextPartner();
    else
      PreviousPartner();
  } else if (field == Field(ids::TradeWnd::Trade_Send_Button)) {
    hidePopups();
    OnSend();
  } else if (field == Field(ids::TradeWnd::Trade_Leave_Button) ||
             field == Field(ids::TradeWnd::Trade_Button_Close)) {
    OnLeave(field == Field(ids::TradeWnd::Trade_Button_Close));
  } else {
    for (int side = 0; side < kSides; ++side) {
      if (field != Field(tradewnd::SideId(side, "Ad", "_Button").c_str())) continue;
      // While locked the table can't be changed, but the verdict is still brought up to date.
      if (!m_locked) {
        if (m_addMode[side]) {
          for (int k = 0; k < NUM_TRADE_ITEM_KINDS; ++k)
            AddSelectedItems(side, static_cast<TradeItemKind>(k + 1));
        } else if (m_offers[side] != nullptr) {
          std::vector<CTradeItemWnd*> rows;
          for (int i = 0; i < static_cast<int>(m_offers[side]->rows.size()); ++i)
            if (auto* row = dynamic_cast<CTradeItemWnd*>(m_offers[side]->rows[static_cast<size_t>(i)]);
                row != nullptr && row->selected != 0)
              rows.push_back(row);
          for (CTradeItemWnd* row : rows) RemoveOfferedItem(side, row);
          // With nothing left to remove, the button goes back to adding.
          if (static_cast<int>(m_offers[side]->rows.size()) == 0) SetAddMode(side, true);
        }
      }
      UpdateOffer();
    }
  }
}

// Routes what the controls report. A click in a list offers the item, a click on an offered row
// takes it back, and a right click describes either. Notifications that match nothing here go to
// the base class.
LONG CTradeWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  const WORD field = static_cast<WORD>(message & 0xFFFF);
  if (kind == MWIN_MSG_ACTIVATE) {
    OnButton(field);
    return 1;
  }
  int side = 0;
  TradeItemKind listKind = TRADE_ITEM_NONE;
  if (kind == MWIN_MSG_LIST_CHOOSE && ListOf(field, side, listKind)) {
    // A locked window takes the message and does nothing, so a proposal can't be altered before it
    // is answered.
    if (m_locked) return 1;
    SetAddMode(side, true);
    ListBox* list = AvailableList(side, listKind);
    // A missing list gives -1, which is neither of the two treaties below, so the popup branch can
    // use the list without another test.
    const long chosen = list != nullptr ? list->GetSelectedItemId() : -1;
    // These two treaties need a third empire, so the popup asks for it and adds the treaty itself
    // when it finishes.
    if (listKind == TRADE_ITEM_TREATY &&
        (chosen == TRADE_TREATY_ATTACK || chosen == TRADE_TREATY_MAKE_PEACE)) {
      if (m_treatyPopup != nullptr) {
        m_treatyPopup->Setup(SlotOfSide(side), SlotOfSide(1 - side), chosen);
        m_treatyPopup->UpdateFields();
        int left = list->x;
        if (left + m_treatyPopup->width > width - 10) left = width - 10 - m_treatyPopup->width;
        m_treatyPopup->SetPosition(left, list->y);
        m_treatyPopup->Show();
      }
    } else {
      AddSelectedItems(side, listKind);
    }
    UpdateOffer();
    return 1;
  }
  if (kind == MWIN_MSG_LIST_RCLICK && ListOf(field, side, listKind)) {
    // The list sends the item's id; there is no row yet, so the key is left at 0.
    DescribeItem(listKind, static_cast<LONG>(wparam), 0, false);
    return 1;
  }
  if (kind == MWIN_MSG_ROW_RCLICK) {
    if (m_locked) return 1;
    for (side = 0; side < kSides; ++side) {
      if (m_offers[side] == nullptr) continue;
      for (CCustomListBoxEntry* entry : m_offers[side]->rows)
        if (auto* row = dynamic_cast<CTradeItemWnd*>(entry); row != nullptr && row->id == field) {
          // The id and the key are the same number here; the last argument makes the description
          // go by the key.
          DescribeItem(row->Kind(), static_cast<LONG>(row->key), row->key, true);
          return 1;
        }
    }
    return 1;
  }
  if (kind == MWIN_MSG_LIST_SELECT) {
    for (side = 0; side < kSides; ++side) {
      // The notification names the selected row by its window id.
      if (m_offers[side] == nullptr) continue;
      // Stays null on the side that doesn't hold the row, and the loop goes on to the other side.
      CTradeItemWnd* selected = nullptr;
      for (CCustomListBoxEntry* row : m_offers[side]->rows)
        if (row->id == field) selected = dynamic_cast<CTradeItemWnd*>(row);
      if (selected == nullptr) continue;
      if (!m_locked) {
        SetAddMode(side, false);
        RemoveOfferedItem(side, selected);
      }
      UpdateOffer();
      return 1;
    }
  }
  // Notifications name a control by its field id, not its window id.
  if (kind == kComboSelectKind && m_reportCombo != nullptr &&
      field == Field(ids::TradeWnd::Trade_View_Combo_Back)) {
    // The comparison is unsigned, so a -1 for "nothing chosen" is a huge number and is refused
    // along with ids past the last report.
    if (wparam < static_cast<WPARAM>(kReports)) {
      m_report = static_cast<LONG>(wparam);
      if (m_report == 0)
        PlayPartnerVideo();
      else
        ShowReport();
    }
    return 1;
  }
  if (kind == 0x8301) {
    UpdateFields();
    return 1;
  }
  return classEditFieldWin::OnMessage(window, message, wparam, lparam);
}

// A field without text gives an empty string, since a std::string must not be built from null.
std::string CTradeWnd::FieldText(const char* objId) const {
  const char* text = GetFieldText(Field(objId));
  return text != nullptr ? text : "";
}

// Creates the window hidden and registers how a popup request opens it: nParam is the state of the
// conversation and nCivID the partner's slot.
CTradeWnd* CreateTradeWindow(MWin* parent) {
  auto* window = new CTradeWnd(parent);
  window->registration.Register(window, g_pTradeWnd)
      .PopupKind(CTradeWnd::kPopupKind, [](PopupRequest& request) -> MWin* {
        CTradeWnd* trade = g_pTradeWnd;
        // Nobody negotiates in a game without a local player.
        if (trade == nullptr || g_ulLocalPlayerID >= CIV_SLOT_NONE) return nullptr;
        trade->Create();
        // The state goes in before Open, which reads it for the labels and the first reply.
        trade->SetState(request.nParam);
        trade->Open(request.nCivID);
        // Still hidden means that Open refused the slot or that the first reply closed the window,
        // so no popup is reported.
        if (trade->IsHidden()) return nullptr;
        trade->SetPopup(1);
        return trade;
      });
  window->Hide(0);
  return window;
}
