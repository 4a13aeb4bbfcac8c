/*
 * Draws the treaties page: the living empires the player has met, and the player's own, stand as
 * logos on a circle, joined by coloured strokes for relations, trade and sharing treaties.
 * ArrangeLogos fills three parallel lists (slot, centre, field) that hit testing and stroke
 * building index together. A click or a next/previous button goes through SelectCivilization,
 * which records the slot, drops the cached ring and fills the detail pane. Render asks TreatyLines
 * for the strokes anew at each drawing, so the lines follow the game without being stored. Game
 * data is read under GameStateGuard, which is released before the drawing calls.
 */
#include "ui/screens/diplomacy/foreign_treaties_wnd.h"

#include <cmath>
#include <string>

#include "control_ids/ForeignTreatiesWnd.h"
#include "core/debug_log.h"
#include "core/edition.h"
#include "core/game_state_lock.h"
#include "core/ini_file.h"
#include "core/render_lock.h"
#include "core/safe_format.h"
#include "empire/civilization_contact.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_trade_routes.h"
#include "empire/civilization_treaties.h"
#include "empire/treaty.h"
#include "render9/d3dx9core.h"
#include "ui/framework/app_hooks.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "platform/safeguards.h"

CForeignTreatiesWnd* g_pForeignTreatiesWnd = nullptr;

namespace foreigntreaties {

constexpr const char kTable[] = "ForeignTreatiesWnd";
// These two are treaty kinds, as passed to the treaty counting queries. They are not line kinds:
// TreatyLines pairs each with its LINE_SHARE_ value, so the two numberings must not be mixed.
constexpr LONG kShareEconomy = 3;
constexpr LONG kShareResearch = 4;
constexpr float kPi = 3.14159265358979f;

// One kind of line: the preference key of its colour, the field of its legend title, the string
// table entry of that title, the field of its swatch, and the default colour as ARGB.
struct LegendEntry {
  const char* key;
  const char* title;
  const char* text;
  const char* swatch;
  D3DCOLOR colour;
};
// In legend order, with the built-in colours.
constexpr LegendEntry kLegend[CForeignTreatiesWnd::LINE_KIND_COUNT] = {
    {"LineColorAlliance", "Foreign_Treaties_Legend_Title_1", "Alliances", "Foreign_Treaties_Legend_Color_Swatch_1",
     0xFF00A1FFu},
    {"LineColorWar", "Foreign_Treaties_Legend_Title_2", "War", "Foreign_Treaties_Legend_Color_Swatch_2", 0xFFFF0000u},
    {"LineColorTrade", "Foreign_Treaties_Legend_Title_3", "Trade", "Foreign_Treaties_Legend_Color_Swatch_3",
     0xFFD59B13u},
    {"LineColorTeam", "Foreign_Treaties_Legend_Title_4", "Team", "Foreign_Treaties_Legend_Color_Swatch_4", 0xFF0000FFu},
    {"LineColorShareEconomy", "Foreign_Treaties_Legend_Title_5", "ShareEconomy",
     "Foreign_Treaties_Legend_Color_Swatch_5", 0xFF00FF00u},
    {"LineColorShareResearch", "Foreign_Treaties_Legend_Title_6", "ShareResearch",
     "Foreign_Treaties_Legend_Color_Swatch_6", 0xFFFF00FFu},
};

// The colours in use, shared by all instances of the page and indexed by line kind. They hold the
// defaults until LoadLineColours replaces them. The initialisers are listed by hand, so a new kind
// needs one here too; without it the entry would start as 0, a fully transparent colour.
D3DCOLOR g_colours[CForeignTreatiesWnd::LINE_KIND_COUNT] = {
    kLegend[0].colour, kLegend[1].colour, kLegend[2].colour, kLegend[3].colour, kLegend[4].colour, kLegend[5].colour,
};

const char* Text(const char* entry) { return foreign::Text(kTable, entry); }

// Divides as float to keep half pixels: left 10 and right 15 give 12.5.
D3DXVECTOR2 RectCentre(const RECT& r) {
  return {static_cast<float>(r.left + r.right) / 2.0f, static_cast<float>(r.top + r.bottom) / 2.0f};
}

// Logo fields are numbered from 1, so callers with a zero-based position add one.
std::string LogoName(int number) { return "Foreign_Treaties_Race_Logo_" + std::to_string(number); }

// The unit vector from a to b; false when they lie within a pixel.
bool Direction(D3DXVECTOR2 a, D3DXVECTOR2 b, D3DXVECTOR2& d) {
  const D3DXVECTOR2 v = b - a;
  const float length = std::sqrt(v.x * v.x + v.y * v.y);
  // Written as a negated comparison so that a NaN length fails as well. It also keeps the division
  // below away from zero.
  if (!(length >= 1.0f)) return false;
  d = v * (1.0f / length);
  return true;
}

}  // namespace foreigntreaties

// The line drawer needs a device. With no hooks or no device m_line stays null, and the methods
// that use it test for that.
CForeignTreatiesWnd::CForeignTreatiesWnd(MWin* parent) : classEditFieldWin(parent) {
  SetName("ForeignTreatiesWnd");
  IPlumvexAppHooks* hooks = GetAppHooks();
  IDirect3DDevice9* device = hooks != nullptr ? hooks->GetDevice() : nullptr;
  // Without a line drawer the page shows its logos and no lines.
  if (device != nullptr && SUCCEEDED(D3DXCreateLine(device, &m_line))) {
    m_line->SetWidth(kDrawerWidth);
    m_line->SetAntialias(TRUE);
  }
}

CForeignTreatiesWnd::~CForeignTreatiesWnd() {
  if (m_line != nullptr) m_line->Release();
  // Clears the global pointer only when it names this page, so destroying one page leaves
  // another's registration intact.
  if (g_pForeignTreatiesWnd == this) g_pForeignTreatiesWnd = nullptr;
}

// A kind outside the table gives 0, which is transparent in ARGB, instead of reading past the
// array.
D3DCOLOR CForeignTreatiesWnd::LineColour(int kind) {
  return kind >= 0 && kind < LINE_KIND_COUNT ? foreigntreaties::g_colours[kind] : 0;
}

// The base edition has the first four kinds. This works as a cut-off because the two sharing kinds
// stand last in the legend; CreateControls hides the legend rows from this count on, and
// TreatyLines leaves out the sharing arrows.
int CForeignTreatiesWnd::LineKindCount() { return IsBaseEdition() ? 4 : LINE_KIND_COUNT; }

// Without preferences the colours stay as they are. The war colour stands for the whole set: when
// it is non-zero, all kinds are read, each with its own default for a missing key; otherwise all
// six keys are overwritten, including those that held a value. Colours pass through int and back,
// so 0xFFFF0000 is stored as -65536 and returns unchanged.
void CForeignTreatiesWnd::LoadLineColours() {
  using foreigntreaties::kLegend;
  if (g_pPreferences == nullptr) return;
  if (g_pPreferences->GetInt(kSection, "LineColorWar", 0) != 0) {
    for (int kind = 0; kind < LINE_KIND_COUNT; ++kind)
      foreigntreaties::g_colours[kind] = static_cast<D3DCOLOR>(
          g_pPreferences->GetInt(kSection, kLegend[kind].key, static_cast<int>(kLegend[kind].colour)));
    return;
  }
  // A missing (or zero) war colour writes every default into the file.
  for (int kind = 0; kind < LINE_KIND_COUNT; ++kind) {
    foreigntreaties::g_colours[kind] = kLegend[kind].colour;
    g_pPreferences->SetInt(kSection, kLegend[kind].key, static_cast<int>(kLegend[kind].colour));
  }
}

void CForeignTreatiesWnd::Create() {
  if (m_created) return;
  // Set before the work, so a nested or later call, such as the one in Refresh, returns at once. A
  // package that fails to load is therefore not tried again by this page.
  m_created = true;
  LoadLineColours();
  CreateControls();
  classEditFieldWin::Create();
}

void CForeignTreatiesWnd::CreateControls() {
  if (!LoadScreenPackage(*this, "screens\\ForeignTreatiesWnd.dxpack")) return;
  using foreigntreaties::Text;
  {
    GameStateGuard state;
    const classCivilization* local = foreign::LocalCiv();
    std::string title;
    FormatTableText(title, Text("ScreenTitleFmt"), "%s",
                    local != nullptr ? local->Banner().m_DisplayName.c_str() : "");
    SetFieldText(Field(ids::ForeignTreatiesWnd::Foreign_Treaties_Page_Title), title.c_str());
  }
  SetFieldText(Field(ids::ForeignTreatiesWnd::Foreign_Treaties_Summary_Tile), Text("TreatySummary"));
  SetFieldText(Field(ids::ForeignTreatiesWnd::Foreign_Treatie_Speek_Button), Text("SpeakTo"));
  SetFieldFormattedText(Field(ids::ForeignTreatiesWnd::Foreign_Treatie_Discription), "");
  // Runs over all kinds, not just those of the edition, because the surplus titles and swatches
  // exist as fields and have to be hidden.
  for (int kind = 0; kind < LINE_KIND_COUNT; ++kind) {
    const bool shown = kind < LineKindCount();
    SetFieldText(Field(foreigntreaties::kLegend[kind].title), Text(foreigntreaties::kLegend[kind].text));
    SetFieldHidden(Field(foreigntreaties::kLegend[kind].title), !shown, false);
    SetFieldHidden(Field(foreigntreaties::kLegend[kind].swatch), !shown, false);
  }
  MWin* lines = GetFieldWindow(Field(ids::ForeignTreatiesWnd::Foreign_Treaties_Lines_Window));
  // Logo 8 is the pattern for the whole circle: its size is taken as that of all logos, and its
  // distance from the middle of the lines window as the radius. It must be measured before
  // ArrangeLogos moves the logos away from the package's layout.
  MWin* logo = GetFieldWindow(Field(ids::ForeignTreatiesWnd::Foreign_Treaties_Race_Logo_8));
  if (lines != nullptr) {
    m_halfWidth = static_cast<float>(lines->width) / 2.0f;
    m_halfHeight = static_cast<float>(lines->height) / 2.0f;
  }
  if (logo != nullptr) {
    m_logoWidth = static_cast<float>(logo->width);
    m_logoHeight = static_cast<float>(logo->height);
  }
  if (lines != nullptr && logo != nullptr) {
    const D3DXVECTOR2 v = foreigntreaties::RectCentre(logo->GetScreenRect()) -
                          foreigntreaties::RectCentre(lines->GetScreenRect());
    m_radius = std::sqrt(v.x * v.x + v.y * v.y);
  }
  // The selection ring around the origin, with half a logo width as its radius; TreatyLines later
  // shifts it to the chosen logo.
  m_ringPoints.clear();
  D3DXVECTOR2 point(m_logoWidth / 2.0f, 0.0f);
  m_ringPoints.push_back(point);
  // Turning the point by pi/16 (11.25 degrees) 32 times makes 360 degrees. The cosine and sine are
  // computed once and reused for every step.
  const float c = std::cos(foreigntreaties::kPi / 16.0f);
  const float s = std::sin(foreigntreaties::kPi / 16.0f);
  for (int i = 0; i < 32; ++i) {
    point = D3DXVECTOR2(point.x * c - point.y * s, point.x * s + point.y * c);
    m_ringPoints.push_back(point);
  }
  // Repeats the first point exactly, so rounding gathered over the 32 turns leaves no gap in the
  // ring.
  m_ringPoints.push_back(m_ringPoints.front());
  ArrangeLogos();
}

void CForeignTreatiesWnd::Refresh() {
  // Makes the controls on the first showing; later calls return at once.
  Create();
  {
    GameStateGuard state;
    if (const classCivilization* local = foreign::LocalCiv())
      SetColourARGB(local->Banner().m_InterfaceColor);
  }
  // A swatch takes its colour only while colourising is on, so the window's
  // own colour, set on every showing, leaves it alone.
  for (int kind = 0; kind < LINE_KIND_COUNT; ++kind)
    if (MWin* swatch = GetFieldWindow(Field(foreigntreaties::kLegend[kind].swatch))) {
      swatch->colourize = 1;
      swatch->SetColourARGB(LineColour(kind));
      swatch->colourize = 0;
    }
  classEditFieldWin::Refresh();
  // The colours are the preferences', taken again at every showing.
  refreshOnShow = 1;
}

// Lays out the logos of the living empires that are met, plus the player's own, in slot order. All
// logos are hidden first and the three lists emptied, so an empire that drops out leaves nothing
// behind. Without a lines window it stops there: no logos, and no strokes either, since
// TreatyLines walks these lists.
void CForeignTreatiesWnd::ArrangeLogos() {
  GameStateGuard state;
  for (int k = 1; k <= foreign::kMajorSlots; ++k) SetFieldHidden(Field(foreigntreaties::LogoName(k).c_str()), true, false);
  m_listed.clear();
  m_centres.clear();
  m_logoFields.clear();
  std::vector<LONG> members;
  for (LONG slot = 0; slot < foreign::kMajorSlots; ++slot)
    if (foreign::IsAlive(foreign::CivAt(slot)) && (foreign::IsMet(slot) || slot == foreign::LocalSlot()))
      members.push_back(slot);
  MWin* lines = GetFieldWindow(Field(ids::ForeignTreatiesWnd::Foreign_Treaties_Lines_Window));
  if (lines == nullptr) return;
  const RECT& area = lines->GetScreenRect();
  const D3DXVECTOR2 middle(static_cast<float>(area.left) + m_halfWidth, static_cast<float>(area.top) + m_halfHeight);
  const auto n = static_cast<float>(members.size());
  for (size_t k = 0; k < members.size(); ++k) {
    const classCivilization* civ = foreign::CivAt(members[k]);
    const std::string logoName = foreigntreaties::LogoName(static_cast<int>(k) + 1);
    WORD field = 0xFFFF;
    if (civ == nullptr || FindFieldId(logoName.c_str(), &field) == 0) {
      // A member without a logo field is skipped before anything is pushed, which keeps the three
      // lists aligned. Its place on the circle stays empty, as the angle still counts it.
      _AssertMsg(".\\Source\\Screens\\ForeignTreatiesWnd", __LINE__);
      continue;
    }
    // Position 0 is at the top and the rest follow anticlockwise on the screen, where y grows
    // downwards. With four members, k = 1 has the angle pi/2 and the offset (-radius, 0), the left
    // side; k = 2 is at the bottom and k = 3 at the right.
    const float angle = 2.0f * foreigntreaties::kPi * static_cast<float>(k) / n;
    const D3DXVECTOR2 centre = middle + D3DXVECTOR2(-m_radius * std::sin(angle), -m_radius * std::cos(angle));
    MWin* logo = GetFieldWindow(field);
    short px = 0, py = 0;
    // The centres are kept in screen coordinates, which the line drawer uses, while a window is
    // placed relative to its parent; hence the conversion for the logo alone.
    if (logo->parent != nullptr)
      logo->parent->ScreenToClient(static_cast<int>(std::lround(centre.x)), static_cast<int>(std::lround(centre.y)), &px, &py);
    logo->SetPosition(px - logo->width / 2, py - logo->height / 2);
    logo->Show();
    foreign::SetPicture(*this, logoName.c_str(), civ->Banner().m_Logo);
    SetFieldToolTip(field, civ->Banner().m_DisplayName.c_str());
    m_listed.push_back(members[k]);
    m_centres.push_back(centre);
    m_logoFields.push_back(field);
  }
}

// Returns the slot shown by the logo field, or -1 for a field that is no listed logo. The slot can
// be the player's own.
LONG CForeignTreatiesWnd::FindCivilizationOfLogo(WORD field) const {
  for (size_t k = 0; k < m_logoFields.size() && k < m_listed.size(); ++k)
    if (m_logoFields[k] == field) return m_listed[k];
  return -1;
}

// Refuses the player's own slot and those that are not listed, leaving the selection untouched;
// the stepping methods use the false result to try the next slot. The guard covers the test alone,
// so the notification at the end runs without the lock taken here.
bool CForeignTreatiesWnd::SelectCivilization(LONG slot) {
  {
    GameStateGuard state;
    if (slot == foreign::LocalSlot() || !foreign::IsListedOther(slot)) return false;
  }
  m_shown = slot;
  m_shownPosition = 0;
  for (size_t k = 0; k < m_listed.size(); ++k)
    if (m_listed[k] == slot) m_shownPosition = static_cast<int>(k);
  // The cached ring lies around the previous logo. Emptying it makes TreatyLines build it again at
  // the new position.
  m_ringCache.clear();
  ShowCivilization();
  foreign::NotifyCivSelected(this, slot);
  return true;
}

// Tries the following slots with wrap-around until one can be selected. The shown slot itself is
// not tried, so with no other candidate nothing changes; with no selection it does nothing.
void CForeignTreatiesWnd::SelectNext() {
  if (m_shown < 0) return;
  for (LONG i = 1; i < foreign::kMajorSlots; ++i)
    if (SelectCivilization((m_shown + i) % foreign::kMajorSlots)) return;
}

void CForeignTreatiesWnd::SelectPrevious() {
  if (m_shown < 0) return;
  // With 13 slots, adding 12 * i modulo 13 steps back by i without a negative operand: from slot
  // 2, i = 1 gives 14 % 13 = 1, and from slot 0 it gives 12.
  for (LONG i = 1; i < foreign::kMajorSlots; ++i)
    if (SelectCivilization((m_shown + 12 * i) % foreign::kMajorSlots)) return;
}

// Empties the pane and disables the speak button. It leaves m_shown alone; the caller decides
// whether a selection remains.
void CForeignTreatiesWnd::ClearDetails() {
  SetFieldText(Field(ids::ForeignTreatiesWnd::Foreign_Treatie_Name_Title), "");
  SetFieldText(Field(ids::ForeignTreatiesWnd::Foreign_Treatie_Leader_Title), "");
  SetPictureFrame(Field(ids::ForeignTreatiesWnd::Foreign_Treatie_Picture), nullptr);
  SetPictureFrame(Field(ids::ForeignTreatiesWnd::Foreign_Treatie_Logo), nullptr);
  SetFieldFormattedText(Field(ids::ForeignTreatiesWnd::Foreign_Treatie_Discription), "");
  SetFieldDisabled(Field(ids::ForeignTreatiesWnd::Foreign_Treatie_Speek_Button), 1, 1);
  m_shownPosition = 0;
  m_ringCache.clear();
}

// Fills the detail pane for m_shown. If that slot holds no living empire, the first listed other
// empire is chosen instead; if there is none, m_shown becomes -1 and the pane is cleared.
void CForeignTreatiesWnd::ShowCivilization() {
  LONG pick = -1;
  {
    GameStateGuard state;
    if (!foreign::IsAlive(foreign::CivAt(m_shown))) {
      m_shown = -1;
      for (LONG slot = 0; slot < foreign::kMajorSlots && pick < 0; ++slot)
        if (foreign::IsListedOther(slot)) pick = slot;
      if (pick < 0) {
        ClearDetails();
        return;
      }
    }
  }
  // Done after the guard's scope has ended, so the selection and its notification do not run under
  // it. SelectCivilization calls back into this function with the new slot, which fills the pane,
  // so nothing is left to do here.
  if (pick >= 0) {
    SelectCivilization(pick);
    return;
  }
  GameStateGuard state;
  const classCivilization* civ = foreign::CivAt(m_shown);
  if (!foreign::IsMet(m_shown)) {
    ClearDetails();
    return;
  }
  SetFieldText(Field(ids::ForeignTreatiesWnd::Foreign_Treatie_Name_Title),
               civ->Banner().m_DisplayName.c_str());
  SetFieldText(Field(ids::ForeignTreatiesWnd::Foreign_Treatie_Leader_Title),
               civ->Banner().m_RaceLeader.c_str());
  foreign::SetPicture(*this, "Foreign_Treatie_Picture", civ->Banner().m_Portrait);
  foreign::SetPicture(*this, "Foreign_Treatie_Logo", civ->Banner().m_Logo);
  SetFieldDisabled(Field(ids::ForeignTreatiesWnd::Foreign_Treatie_Speek_Button), 0, 1);
  std::string text;
  FormatTableText(text, "%s %s\n\n", "%s %s\n\n", civ->Banner().m_ShortEmpireName.c_str(),
                  foreigntreaties::Text("RelationsWith"));
  // Builds one line per living empire that is met or the player's own, leaving out the shown one.
  // The relation is asked of the other empire towards the shown one.
  for (LONG slot = 0; slot < foreign::kMajorSlots; ++slot) {
    if (slot == m_shown) continue;
    const classCivilization* other = foreign::CivAt(slot);
    if (!foreign::IsAlive(other) || !(foreign::IsMet(slot) || slot == foreign::LocalSlot())) continue;
    // The level's name is shown as written: it is an argument, never a format.
    const char* relation = foreign::NumberedText("Common", "Relations_",
                                                 other->Relations().GetRelation(static_cast<ULONG>(m_shown)));
    std::string line;
    FormatTableText(line, "%s: %s\n", "%s: %s\n", other->Banner().m_ShortEmpireName.c_str(), relation);
    text += line;
  }
  SetFieldFormattedText(Field(ids::ForeignTreatiesWnd::Foreign_Treatie_Discription), text.c_str());
}

// Reads both the pane and the logo circle afresh, since contacts and survivors may have changed
// since the last layout.
void CForeignTreatiesWnd::UpdateFields() {
  ShowCivilization();
  ArrangeLogos();
  classEditFieldWin::UpdateFields();
}

void CForeignTreatiesWnd::DrawLink(std::vector<TreatyStroke>& out, D3DXVECTOR2 a, D3DXVECTOR2 b,
                                   D3DCOLOR colour) const {
  D3DXVECTOR2 d;
  // Logos that share a point (a package whose logos sit on the centre) have
  // no direction between them: nothing is drawn.
  if (!foreigntreaties::Direction(a, b, d)) return;
  // Both ends are pulled in by half a logo width, so the stroke runs from ring edge to ring edge:
  // with 40 pixel logos whose centres are 200 apart, it covers 20 to 180.
  out.push_back({a + d * (m_logoWidth / 2.0f), b - d * (m_logoWidth / 2.0f), colour});
}

// A link with a head at b, made of three strokes. The two barbs start at the trimmed end and go
// back a tenth of the logo width and sideways a twentieth: for a width of 40, 4 pixels back and 2
// to either side.
void CForeignTreatiesWnd::DrawArrow(std::vector<TreatyStroke>& out, D3DXVECTOR2 a, D3DXVECTOR2 b,
                                    D3DCOLOR colour) const {
  D3DXVECTOR2 d;
  if (!foreigntreaties::Direction(a, b, d)) return;
  const float w = m_logoWidth;
  const D3DXVECTOR2 end = b - d * (w / 2.0f);
  const D3DXVECTOR2 p(d.y, -d.x);
  out.push_back({a + d * (w / 2.0f), end, colour});
  out.push_back({end, end - d * (0.1f * w) + p * (0.05f * w), colour});
  out.push_back({end, end - d * (0.1f * w) - p * (0.05f * w), colour});
}

// Collects the strokes for all pairs of listed empires and, as a side effect, fills the ring cache
// that Render draws afterwards. The inner loop starts at i + 1, so a pair is visited once and its
// links are not doubled.
std::vector<TreatyStroke> CForeignTreatiesWnd::TreatyLines() {
  std::vector<TreatyStroke> out;
  GameStateGuard state;
  const bool shares = LineKindCount() > LINE_SHARE_ECONOMY;
  for (size_t i = 0; i < m_listed.size() && i < m_centres.size(); ++i) {
    const classCivilization* first = foreign::CivAt(m_listed[i]);
    if (first == nullptr || !(foreign::IsMet(m_listed[i]) || m_listed[i] == foreign::LocalSlot())) continue;
    for (size_t j = i + 1; j < m_listed.size() && j < m_centres.size(); ++j) {
      const LONG other = m_listed[j];
      const D3DXVECTOR2 a = m_centres[i];
      const D3DXVECTOR2 b = m_centres[j];
      D3DXVECTOR2 d;
      if (!foreigntreaties::Direction(a, b, d)) continue;
      // The perpendicular of the pair's direction. Shifting both ends by p * m gives a parallel
      // lane, and m grows after each stroke so that they do not cover one another. War, trade and
      // one sharing arrow lie at 0, 1 and 2 times kLaneOffset; without war, alliance or team,
      // trade takes lane 0.
      const D3DXVECTOR2 p(d.y, -d.x);
      float m = 0;
      switch (first->Relations().GetRelation(static_cast<ULONG>(other))) {
        case classCivilization::RELATION_WAR:
          DrawLink(out, a, b, LineColour(LINE_WAR));
          m = kLaneOffset;
          break;
        case classCivilization::RELATION_ALLIED:
          DrawLink(out, a, b, LineColour(LINE_ALLIANCE));
          m = kLaneOffset;
          break;
        case classCivilization::RELATION_TEAM:
          DrawLink(out, a, b, LineColour(LINE_TEAM));
          m = kLaneOffset;
          break;
        default:
          break;
      }
      if (first->TradeRoutes().HasTradeRouteWith(other)) {
        DrawLink(out, a + p * m, b + p * m, LineColour(LINE_TRADE));
        m += kLaneOffset;
      }
      if (!shares) continue;
      const struct {
        LONG kind;
        int line;
      } kShares[] = {{foreigntreaties::kShareEconomy, LINE_SHARE_ECONOMY},
                     {foreigntreaties::kShareResearch, LINE_SHARE_RESEARCH}};
      for (const auto& share : kShares) {
        // Being first party points the arrow from this empire to the other, being second party
        // turns it round. Both can hold at once and then take two lanes. The count is used as a
        // yes or no, so several treaties of one kind still give one arrow.
        if (first->Treaties().CountTreatiesAsFirstPartyBySlot(share.kind, other, true) > 0) {
          DrawArrow(out, a + p * m, b + p * m, LineColour(share.line));
          m += kLaneOffset;
        }
        if (first->Treaties().CountTreatiesAsSecondPartyBySlot(share.kind, other, true) > 0) {
          DrawArrow(out, b + p * m, a + p * m, LineColour(share.line));
          m += kLaneOffset;
        }
      }
    }
  }
  // The ring is built when the cache is empty, that is, after a selection or a clearing of the
  // pane, and kept between drawings otherwise.
  if (m_ringCache.empty() && m_shown >= 0 && m_shownPosition >= 0 &&
      static_cast<size_t>(m_shownPosition) < m_centres.size())
    for (const D3DXVECTOR2& point : m_ringPoints) m_ringCache.push_back(point + m_centres[m_shownPosition]);
  return out;
}

// The base class draws first, so the strokes lie over the controls. TreatyLines must run before
// the ring is drawn because it fills m_ringCache, and its guard has gone by the time the drawer
// begins.
HRESULT CForeignTreatiesWnd::Render(IDirect3DDevice9* device, FontManager* fontManager) {
  const HRESULT base = classEditFieldWin::Render(device, fontManager);
  if (m_line == nullptr || IsHidden()) return base;
  const std::vector<TreatyStroke> strokes = TreatyLines();
  m_line->SetWidth(kLineWidth);
  m_line->SetAntialias(TRUE);
  m_line->Begin();
  for (const TreatyStroke& stroke : strokes) {
    const D3DXVECTOR2 points[2] = {stroke.from, stroke.to};
    m_line->Draw(points, 2, stroke.colour);
  }
  // A line needs at least two points; an empty cache means there is no ring to draw.
  if (m_ringCache.size() >= 2) m_line->Draw(m_ringCache.data(), static_cast<DWORD>(m_ringCache.size()), kRingColour);
  m_line->End();
  return base;
}

// The line drawer holds device resources, which Direct3D 9 requires to be given up before a device
// reset; OnResetDevice takes them up again afterwards.
HRESULT CForeignTreatiesWnd::OnLostDevice() {
  if (m_line != nullptr) m_line->OnLostDevice();
  return classEditFieldWin::OnLostDevice();
}

HRESULT CForeignTreatiesWnd::OnResetDevice(IDirect3DDevice9* device) {
  if (m_line != nullptr) m_line->OnResetDevice();
  return classEditFieldWin::OnResetDevice(device);
}

// The low word of the message is the field that sent it. A result of 1 means handled here; other
// messages go on to the base class.
LONG CForeignTreatiesWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  const WORD field = static_cast<WORD>(message & 0xFFFF);
  switch (kind) {
    case MWIN_MSG_LCLICK: {
      const LONG slot = FindCivilizationOfLogo(field);
      if (slot >= 0) {
        // The result is ignored: a click on the player's own logo selects nothing but still counts
        // as handled.
        SelectCivilization(slot);
        return 1;
      }
      break;
    }
    case MWIN_MSG_ACTIVATE:
      if (field == Field(ids::ForeignTreatiesWnd::Foreign_Treatie_Race_Next)) {
        SelectNext();
      } else if (field == Field(ids::ForeignTreatiesWnd::Foreign_Treatie_Race_Prev)) {
        SelectPrevious();
      } else if (field == Field(ids::ForeignTreatiesWnd::Foreign_Treatie_Speek_Button)) {
        // The guard spans the request too, so the local empire stays under the lock while it is
        // used.
        GameStateGuard state;
        if (classCivilization* local = foreign::LocalCiv(); local != nullptr && m_shown >= 0)
          local->Contact().RequestDiplomacy(m_shown);
      } else {
        // Leaves the switch, so the activation of any other field reaches the base class.
        break;
      }
      return 1;
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_RCLICK:
      return 1;
    default:
      break;
  }
  return classEditFieldWin::OnMessage(window, message, wparam, lparam);
}
