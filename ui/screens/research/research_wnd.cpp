/*
 * Runs the research screen: a sorted list of the technologies the local empire can work on, the
 * technology tree, the details of the chosen one and the spending figures. Refresh marks the list
 * stale and rebuilds the tree; UpdateFields then refills the list and writes the texts. A click in
 * the list or the tree goes through SelectTech, and its true result lets the choice become the
 * empire's research target, which UpdateCurrentResearch reads back into the progress controls. The
 * controls come from a screen package loaded by Create, so Refresh, Show and UpdateFields call it
 * when it has not run yet.
 */
#include "ui/screens/research/research_wnd.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "control_ids/ResearchBonusEntry.h"
#include "control_ids/ResearchTechItemEntry.h"
#include "control_ids/ResearchWnd.h"
#include "core/debug_log.h"
#include "core/game_state_lock.h"
#include "core/render_lock.h"
#include "core/string_table.h"
#include "data/tech.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_messages.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_research.h"
#include "empire/civilization_treasury.h"
#include "empire/civilization_treaties.h"
#include "empire/treaty.h"
#include "galaxy/galaxy_descriptions.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_techs.h"
#include "objects/planet.h"
#include "ports/interface_color.h"
#include "scene3d/background.h"
#include "scene3d/scene.h"
#include "shell/preferences.h"
#include "ui/framework/app_hooks.h"
#include "ui/framework/font_manager.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "ui/framework/slider.h"
#include "ui/framework/spinner.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/headline_wnd.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/prompt_builders.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/planet/planet_texts.h"
#include "ui/screens/planet/planet_wnd.h"
#include "ui/screens/research/tech_bonus_list.h"
#include "ui/screens/research/tech_category_colours.h"
#include "ui/screens/research/tech_tree_node.h"
#include "ui/screens/research/tech_tree_view.h"
#include "platform/safeguards.h"

CResearchWnd* g_pResearchWnd = nullptr;

// The last number of each binding is the action ResearchKeyHandler receives, 1 or 2; change it
// there as well when changing it here.
const KeyBindingRecord kResearchKeys[] = {keymaps::Bind(CResearchWnd::kZoomInKey, 0, 1),
                                          keymaps::Bind(CResearchWnd::kZoomOutKey, 0, 2), keymaps::kEnd};

namespace {

constexpr const char* kTable = "ResearchWnd";
constexpr const char* kPackage = "screens\\ResearchWnd.dxpack";
constexpr const char* kRowPackage = "screens\\ResearchTechItemEntry.dxpack";
constexpr const char* kBonusPackage = "screens\\ResearchBonusEntry.dxpack";
constexpr int kMovieFramesPerSecond = 30;
// Background tint while there is no local empire to take a colour from. As ARGB it is opaque with
// no red, CC of green and full blue.
constexpr DWORD kNoEmpireColour = 0xFF00CCFFu;
constexpr float kAutoRotation = 0.0001f;
// Click sounds: selection, button, confirmation.
constexpr LONG kSelectSound = 1;
constexpr LONG kButtonSound = 2;
constexpr LONG kConfirmSound = 3;

// A missing entry shows the string table's own error text.
std::string Text(const char* table, const char* entry) {
  // The null test matters: a std::string must not be built from a null pointer. Without a string
  // table the result is an empty text, so the screen still loads with blank labels.
  const char* text = g_pStringTable != nullptr ? g_pStringTable->GetString(table, entry) : nullptr;
  return text != nullptr ? text : std::string();
}
std::string Text(const char* entry) { return Text(kTable, entry); }

void PlayClick(LONG sound) {
  if (g_pGalaxy != nullptr) g_pGalaxy->Messages().PlayClickSound(sound);
}

// Callers pass ids that may be -1 (no research target) or come from a row's key, and test the
// result for null before use.
classTech* TechRecord(LONG id) {
  return g_pGalaxy != nullptr ? g_pGalaxy->Techs().GetTech(id, false) : nullptr;
}

// The screen's sort keys of one technology, read once per sort.
struct SortKeys {
  LONG cost = 0;
  LONG turns = -1;
  std::string kind;
  LONG firstRequirement = -1;
  std::string name;
};

// Three-way: -1, 0 or 1, never a difference that could overflow.
template <typename T>
int Compare3(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

// ---- Rows ---------------------------------------------------------------------

CResearchTechItemEntry::CResearchTechItemEntry(MWin* list, PlanetRowTemplate* rowTemplate, const char* package)
    : CCustomListBoxEntry(list) {
  // Without a package of its own the row uses the research screen's layout. The load comes first
  // because the control lookups below find nothing until the layout is there.
  LoadPlanetRow(*this, "ResearchTechItemEntry", package != nullptr ? package : kRowPackage,
                "Research_Techs_Item_Enty", rowTemplate);
  if (MWin* fog = GetFieldWindow(GetFieldId(ids::ResearchTechItemEntry::Research_Techs_Fog_Entry)))
    fog->SetImageState(0);
  // The picture and the title only show: clicks go to the row.
  for (const char* objId : {"Research_Tech_Picture", "Research_Tech_Title", "Research_Techs_Fog_Entry"})
    if (MWin* control = GetFieldWindow(GetFieldId(objId))) control->flags |= MWF_MOUSE_TRANSPARENT;
}

CResearchTechItemEntry::~CResearchTechItemEntry() = default;

// Ties the row to its technology. The title is not set here: it holds the remaining time, which
// changes, so UpdateFields writes it on each pass.
void CResearchTechItemEntry::SetTech(const classTech& tech) {
  m_techName = tech.m_ID;
  // m_ID and m_Id differ only in case and are two members. The number m_Id becomes the key, and
  // the sort, the selection and the double click all cast that key back to LONG to find the
  // record.
  key = static_cast<DWORD>(tech.m_Id);
  // The kind tag picks both picture and colour: a tag "abc" gives gfx\Thumbnails\tech_abc.png, so
  // technologies of one kind share a thumbnail.
  SetPictureFrame(GetFieldId(ids::ResearchTechItemEntry::Research_Tech_Picture),
                  PlanetFormat("gfx\\Thumbnails\\tech_%s.png", tech.m_KindTag.c_str()).c_str());
  SetColourARGB(TechCategoryColour(tech.m_KindTag));
}

void CResearchTechItemEntry::SetTitle(const std::string& title) {
  SetFieldText(GetFieldId(ids::ResearchTechItemEntry::Research_Tech_Title), title.c_str());
}

CResearchBonusEntry::CResearchBonusEntry(MWin* list, PlanetRowTemplate* rowTemplate) : CCustomListBoxEntry(list) {
  LoadPlanetRow(*this, "ResearchBonusEntry", kBonusPackage, "Research_Context_List_Entry", rowTemplate);
  // Bonus rows all carry key 0, so they cannot be told apart by key; OnMessage takes selections
  // from the technology list alone.
  key = 0;
}

CResearchBonusEntry::~CResearchBonusEntry() = default;

void CResearchBonusEntry::SetTitle(const std::string& text) {
  m_title = text;
  SetFieldText(GetFieldId(ids::ResearchBonusEntry::Research_Bonus_Title), text.c_str());
}

// ---- The screen ---------------------------------------------------------------

CResearchWnd::CResearchWnd(MWin* parent) : classEditFieldWin(parent) {
  id = NextWindowId();
  SetName("ResearchWnd");
  // The movie and tree view types have to be registered before LoadScreen reads the package, since
  // LoadScreen looks for a CTechTreeViewWindow among the loaded fields.
  RegisterMovieControlType(*controlGroup);
  RegisterTechTreeViewType(*controlGroup);
  TechCategoryColour(std::string());  // the colour table, filled once
}

CResearchWnd::~CResearchWnd() {
  // The builder's maps point into the tree, so they are emptied here, while the members and the
  // base class with its child windows still exist.
  m_builder.Clear();
  // Gives back the screen's own reference, taken from CreateBackground in LoadScreen.
  if (m_background != nullptr) m_background->Release();
}

std::string CResearchWnd::FieldText(const char* objId) const {
  MWin* control = GetFieldWindow(Field(objId));
  const char* text = control != nullptr ? control->GetText() : nullptr;
  return text != nullptr ? text : std::string();
}

// A control the package does not have is passed over in silence.
void CResearchWnd::ShowControl(const char* objId, bool show) {
  if (MWin* control = GetFieldWindow(Field(objId))) {
    if (show)
      control->Show();
    else
      control->Hide(0);
  }
}

void CResearchWnd::Create() {
  // Later calls end here, so the package is loaded and the controls are looked up once per screen.
  if (!CreateOnce(m_created)) return;
  LoadScreen();
  m_selectedTech = -1;
  // With -1 SelectTech blanks the description and the bonus list, so no placeholder text of the
  // package shows before a technology is chosen.
  SelectTech(-1);
  m_expanded = false;
  // Clicks on the check images reach their buttons.
  for (const char* objId : {"Research_Resarched_Button_Image", "Research_Future_Button_Font",
                            "Research_Future_Button_Image"})
    if (MWin* image = GetFieldWindow(Field(objId))) {
      // The images lie over the buttons; besides letting clicks through they lose their own hover
      // highlight. UpdateHitTestFlags below follows these changes and must stay after them.
      image->flags |= MWF_MOUSE_TRANSPARENT;
      image->flags &= ~static_cast<DWORD>(MWF_HOVER_HIGHLIGHT);
    }
  UpdateHitTestFlags();
}

void CResearchWnd::LoadScreen() {
  // If the package fails to load, the list, spinner, tree and background are not looked up; that
  // is why the methods test those members for null before using them.
  if (!LoadScreenPackage(*this, kPackage)) return;
  SetFieldText(Field(ids::ResearchWnd::Research_Done_Button), Text("DoneBtn").c_str());
  SetFieldText(Field(ids::ResearchWnd::Research_Expand_Button), Text("ExpandBtn").c_str());
  SetFieldText(Field(ids::ResearchWnd::Research_Spending_Title), Text("ResearchSpending").c_str());
  SetFieldText(Field(ids::ResearchWnd::Research_Treaties_Title), Text("ResearchTreaties").c_str());
  SetFieldText(Field(ids::ResearchWnd::Research_Total_Title), Text("ResearchTotal").c_str());
  SetFieldText(Field(ids::ResearchWnd::Research_Screen_Title), Text("ScreenTitle").c_str());
  SetFieldText(Field(ids::ResearchWnd::Research_Selected_Tile), Text("CurrentlyResearching").c_str());
  SetFieldText(Field(ids::ResearchWnd::Research_Weeks_Title), Text("TimeToComplete").c_str());
  SetFieldText(Field(ids::ResearchWnd::Research_Screen_Discription_Title), Text("ScreenHeader").c_str());
  SetFieldText(Field(ids::ResearchWnd::Research_Bottom_Status_Title), Text("CurrentlyResearching").c_str());
  // The scroll bar of the current research carries no meaning: it stays at 1.
  if (auto* scroll = FieldAs<Slider>(Field(ids::ResearchWnd::Research_Currnet_Scroll_Hor_Back))) {
    scroll->SetRange(1, 1);
    scroll->SetPosition(1);
  }

  m_techList = FieldAs<CustomListBox>(Field(ids::ResearchWnd::Research_List_Back));
  m_bonusList = FieldAs<CustomListBox>(Field(ids::ResearchWnd::Research_Context_Bonus_List));
  m_sortSpinner = FieldAs<Spinner>(Field(ids::ResearchWnd::Tech_Sort_Spinner));
  // An item's place in the spinner is the option number that MWIN_MSG_SPIN_SELECT hands to
  // SortList, so the texts SortOption0, SortOption1 and so on must keep the order of the cases
  // there. The last option is preselected so that the spinner agrees with the sort in use.
  if (m_sortSpinner != nullptr) {
    m_sortSpinner->ClearItems();
    for (int option = 0; option < kSortOptions; ++option) {
      const std::string entry = PlanetFormat("SortOption%d", option);
      m_sortSpinner->AddItem(Text(entry.c_str()).c_str(), false);
    }
    m_sortSpinner->SelectItem(m_sortOption);
  }

  m_tree = FieldAs<CTechTreeViewWindow>(Field(ids::ResearchWnd::Research_Techs_List_Back));
  if (m_tree != nullptr) {
    m_tree->Show();
    m_tree->Create();
    m_tree->SetAutoRotation(kAutoRotation);
    m_tree->SetZoomRange(10.0f, 200.0f);
    // screenRect is read from the view right after this call, which works it out; the background
    // is created with that rectangle.
    m_tree->ComputeScreenRect();
    const RECT rect = m_tree->screenRect;
    IScene* scene = m_tree->GetScene();
    if (scene != nullptr) {
      m_background = CreateBackground(scene, &rect, "./gfx/", "TechGrid.png");
      if (m_background != nullptr) {
        m_background->SetName("TechTreeBackground");
        m_tree->SetBackground(m_background);
      }
    }
  }
  if (MWin* back = GetFieldWindow(Field(ids::ResearchWnd::Research_Screen_Back))) {
    const RECT r = back->GetRect();
    // The window takes the size of its back picture, the same size FitToScreen(true) gives it
    // later.
    SetSize(r.right - r.left, r.bottom - r.top);
  }
  // Remembers the frame's normal place and the view's margins inside it, so that SetExpanded can
  // fit the view to either frame. For a frame 600 wide with the view from 10 to 580, the left
  // margin is 10 and the right one 600 - 580 = 20.
  if (MWin* frame = GetFieldWindow(Field(ids::ResearchWnd::Research_Tree_Frame))) {
    m_treeFrameNormal = frame->GetRect();
    if (m_tree != nullptr) {
      const RECT view = m_tree->GetRect();
      // The view's place inside its frame (frame coordinates).
      m_treeInset = RECT{view.left, view.top, (m_treeFrameNormal.right - m_treeFrameNormal.left) - view.right,
                         (m_treeFrameNormal.bottom - m_treeFrameNormal.top) - view.bottom};
    }
  }
  // The large frame serves only as a measure: its rectangle is kept and the control stays hidden.
  // SetExpanded moves the normal frame, with the tree inside it, to this place.
  if (MWin* large = GetFieldWindow(Field(ids::ResearchWnd::Research_Tree_Frame_Large))) {
    m_treeFrameLarge = large->GetRect();
    large->Hide(0);
  }
  SetExpandedBackground();
  DWORD colour = kNoEmpireColour;
  {
    // The lock covers just the reading of the colour; the tint is applied after it is released.
    GameStateGuard state;
    if (classCivilization* local = TechTreeLocalEmpire()) colour = local->Banner().m_RaceColor;
  }
  TintBackground(colour);
}

// The grid covers the view's rectangle and repeats every 1024 by 768
// pixels; the view scrolls it with the same scaling.
void CResearchWnd::SetExpandedBackground() {
  // Must run again whenever the view changes place or size, as SetExpanded does, because both the
  // rectangle and the scale come from the view's current screen position.
  if (m_tree == nullptr) return;
  m_tree->ComputeScreenRect();
  const RECT rect = m_tree->screenRect;
  D3DXMATRIX scale;
  // The scale is how many times the picture fits into the view: 2048 by 768 pixels give 2.0 and
  // 1.0, 512 by 384 give 0.5 and 0.5. The cast to float comes before the division, so fractions
  // are kept.
  D3DXMatrixScaling(&scale, static_cast<float>(rect.right - rect.left) / 1024.0f,
                    static_cast<float>(rect.bottom - rect.top) / 768.0f, 1.0f);
  if (m_background != nullptr) {
    void* found = nullptr;
    // QueryInterface hands out a reference of its own, so it is released after use; the reference
    // held in m_background stays as it is.
    if (m_background->QueryInterface(IID_IBackground, &found) && found != nullptr) {
      auto* background = static_cast<IBackground*>(found);
      background->SetRect(&rect);
      background->SetTextureMatrix(&scale);
      background->Release();
    }
  }
  // The view gets the same matrix as the background, even when there is no background node, so
  // that its scrolling starts from the matching scale.
  m_tree->SetBackgroundMatrix(&scale);
}

// Does nothing for a missing background or one that cannot be coloured. LoadScreen tints with the
// empire's colour and Refresh again with the interface colour, so the later call decides what
// shows.
void CResearchWnd::TintBackground(DWORD colour) {
  void* coloured = nullptr;
  if (m_background == nullptr || !m_background->QueryInterface(IID_IColoredNode, &coloured) || coloured == nullptr)
    return;
  const D3DXCOLOR tint(colour);
  static_cast<IColoredNode*>(coloured)->SetColor(0, &tint);
  static_cast<IColoredNode*>(coloured)->Release();
}

void CResearchWnd::Refresh() {
  // Only marks the list as stale; the rows are made anew by the next UpdateFields, which also
  // clears the mark.
  m_rebuildList = true;
  if (!m_created) Create();
  SetColourARGB(GetInterfaceColor());
  TintBackground(GetInterfaceColor());
  RebuildTree();
  if (m_tree != nullptr) m_tree->ResetCompleteFlags();
  // Makes the next Hide lead to the capital's planet screen. Hide clears the flag once it is used,
  // so closing the screen again without a Refresh in between goes to the map.
  m_returnToCapital = true;
  classEditFieldWin::Refresh();
}

void CResearchWnd::RebuildTree() {
  if (m_tree == nullptr) return;
  // The lock is held from clearing the old tree to setting the new root, so the records cannot
  // change while the nodes are built from them. FlagTreeForRebuild calls this with the lock
  // already held, so the lock has to allow nesting on one thread.
  GameStateGuard state;
  // The maps point into the old tree: they go first.
  m_builder.Clear();
  m_tree->ClearTree();
  m_tree->SetRoot(m_builder.BuildTree());
}

void CResearchWnd::AddTechToTree(LONG techId) {
  // Without a root there is no tree to add to; a later RebuildTree makes a whole one.
  if (m_tree == nullptr || m_tree->GetRoot() == nullptr) return;
  GameStateGuard state;
  m_builder.AddTechToTree(techId);
}

void CResearchWnd::Show() {
  if (!m_created) Create();
  classEditFieldWin::Show();
  // Selecting the remembered technology again refreshes its time, percentage, texts and movie,
  // which may be out of date after the screen was hidden. With -1 it only blanks the details.
  SelectTech(m_selectedTech);
  if (m_tree != nullptr) m_tree->CentreOnTech(m_selectedTech);
}

void CResearchWnd::Hide(int mode) {
  // Besides hiding, this method opens another screen, so a call on a hidden window must end here
  // or it would take the player away from where they are. The base class hides the window before
  // the switch for the same reason: a Hide called during the switch finds it hidden already.
  if (IsHidden()) return;
  classEditFieldWin::Hide(mode);
  if (g_pGameScreen == nullptr) return;
  classPlanet* capital = nullptr;
  if (m_returnToCapital) {
    m_returnToCapital = false;
    GameStateGuard state;
    classCivilization* local = TechTreeLocalEmpire();
    // The capital while the empire still holds it.
    if (local != nullptr && local->Planets().m_CapitalPlanet != nullptr &&
        local->Planets().m_CapitalPlanet->GetOwner() == local->m_PlayerID)
      capital = local->Planets().m_CapitalPlanet;
  }
  if (capital != nullptr) {
    if (g_pPlanetWnd != nullptr) {
      // The planet screen is refreshed and its return screen set before it is opened for the
      // capital.
      g_pPlanetWnd->Refresh();
      g_pPlanetWnd->SetReturnScreen(0);
    }
    g_pGameScreen->OpenPlanetScreen(capital);
  } else {
    g_pGameScreen->SwitchScreen(eScreenMap, false);
  }
}

// With true the window takes the size of its back picture, with false that of the whole screen,
// asked from the application's hooks. Without a back picture or hooks the size stays as it is.
void CResearchWnd::FitToScreen(bool fitted) {
  if (fitted) {
    if (MWin* back = GetFieldWindow(Field(ids::ResearchWnd::Research_Screen_Back))) {
      const RECT r = back->GetRect();
      SetSize(r.right - r.left, r.bottom - r.top);
    }
  } else if (IPlumvexAppHooks* hooks = GetAppHooks()) {
    SetSize(hooks->GetScreenWidth(), hooks->GetScreenHeight());
  }
}

// ---- The list ------------------------------------------------------------------

std::string CResearchWnd::ResearchTimeText(LONG turns) {
  // The -1 of "never" has to be caught before the cast below, which would turn it into 4294967295.
  // Both 0 and 1 take the singular word, 2 and more the plural.
  if (turns == -1) return Text("Never");
  return PlanetFormat("%lu %s", static_cast<unsigned long>(turns),
                      Text(turns < 2 ? "WeekSingular" : "WeekPlural").c_str());
}

// Makes the rows in table order, with no titles and no sorting; UpdateFields calls SortList next
// and writes the titles after that. Without a local empire the list stays empty.
void CResearchWnd::FillTechList() {
  if (m_techList == nullptr) return;
  m_techList->ClearEntries();
  GameStateGuard state;
  classCivilization* local = TechTreeLocalEmpire();
  if (local == nullptr || g_pGalaxy == nullptr) {
    DebugError("Research screen: the list is filled without a local empire");
    return;
  }
  for (LONG id = 0; id < g_pGalaxy->Techs().GetTechCount(); ++id) {
    const classTech* tech = g_pGalaxy->Techs().GetTech(id, true);
    if (tech == nullptr) {
      DebugError("Research screen: technology %ld has no record", static_cast<long>(id));
      continue;
    }
    // A row needs all four: the technology is not disabled, not yet known, open to research now
    // and usable by this empire. Once one is learned it leaves the list at the next refill.
    if (tech->m_Disabled != 0 || local->Research().KnowsTech(id) || !local->Research().CanResearchTech(id) ||
        !local->Research().CanUseTech(id))
      continue;
    auto* row = new CResearchTechItemEntry(m_techList, &m_rowTemplate);
    row->SetTech(*tech);
    m_techList->AddEntry(row, 0, false);
  }
  m_techList->Relayout();
}

void CResearchWnd::SortList(int option) {
  // Kept before the checks, so a choice made while there is no list still applies when
  // UpdateFields sorts after a fill.
  m_sortOption = option;
  if (option < 0 || option >= kSortOptions || m_techList == nullptr) return;
  // The values are collected first, under the lock, and the comparison then works on these copies.
  // It needs neither the lock nor a fresh GetTurnsToResearch for each pair of rows.
  std::map<DWORD, SortKeys> keys;
  {
    GameStateGuard state;
    classCivilization* local = TechTreeLocalEmpire();
    m_techList->ForEachDisplayed([&](CCustomListBoxEntry* row) {
      // The lookup makes an entry for each displayed row, record or not, so the comparison finds
      // its keys for both sides.
      SortKeys& k = keys[row->key];
      if (const classTech* tech = TechRecord(static_cast<LONG>(row->key))) {
        k.cost = tech->GetResearchCost();
        k.turns = local != nullptr ? local->Research().GetTurnsToResearch(tech->m_Id) : -1;
        k.kind = tech->m_KindTag;
        k.firstRequirement = tech->GetRequirementCount() > 0 ? tech->m_Requirements[0] : -1;
        k.name = tech->m_DisplayName;
      }
      return true;
    });
  }
  const bool ascending = m_ascending;
  // Equal keys keep table order in either direction.
  m_techList->SortEntries(
      [&keys, option, ascending](const CCustomListBoxEntry* a, const CCustomListBoxEntry* b) {
        const SortKeys& ka = keys[a->key];
        const SortKeys& kb = keys[b->key];
        int order = 0;
        switch (option) {
          case 0: order = Compare3(ka.cost, kb.cost); break;
          case 1: order = Compare3(ka.turns, kb.turns); break;
          case 2: order = Compare3(ka.kind, kb.kind); break;
          case 3: order = Compare3(ka.firstRequirement, kb.firstRequirement); break;
          case 4: order = Compare3(a->key, b->key); break;
          default: order = Compare3(ka.name, kb.name); break;
        }
        if (!ascending) order = -order;
        // The tie is broken after the sign was turned, so it does not follow the direction: rows 3
        // and 7 with the same cost 50 stand as 3, 7 both ascending and descending. A strict order
        // like this is also what a sort needs, since no row may come before itself.
        return order != 0 ? order < 0 : a->key < b->key;
      },
      true);
}

std::string CResearchWnd::RowTitle(const classTech& tech, LONG turns, MWin* titleControl) const {
  const std::string time = ResearchTimeText(turns);
  // A name that fits its line gets the time on a line of its own; a long
  // one runs on with a space and wraps where the control breaks it.
  bool fits = true;
  FontManager* fonts = GetAppHooks() != nullptr ? GetAppHooks()->GetFontManager() : nullptr;
  if (fonts != nullptr && titleControl != nullptr && !titleControl->fontName.empty()) {
    // The control's size goes in and the size the name needs comes out. In a control of 180 by 16,
    // a name measuring 150 by 16 fits and the time goes below it; one measuring 180 by 32 does
    // not, so the time follows on the same line. If nothing can be measured, the name counts as
    // fitting.
    RECT measured{0, 0, titleControl->width, titleControl->height};
    if (SUCCEEDED(fonts->CalcTextRect(titleControl->fontName, tech.m_DisplayName, measured,
                                      titleControl->GetTextFormat(), false, nullptr)))
      fits = measured.right - measured.left <= titleControl->width &&
             measured.bottom - measured.top <= titleControl->height;
  }
  return tech.m_DisplayName + (fits ? "\n" : " ") + "(" + time + ")";
}

// Changes the game, not just the display: the empire is told to research this technology. Apart
// from the double click, which makes its own check, callers do so after SelectTech returned true
// for it.
void CResearchWnd::SetResearchTarget(LONG techId) {
  GameStateGuard state;
  if (classCivilization* local = TechTreeLocalEmpire()) local->Research().RequireTech(techId);
}

void CResearchWnd::UpdateFields() {
  if (!m_created) Create();
  // The refill happens only after Refresh or FlagListForRebuild; the code below it runs on each
  // call and brings titles, progress and sums up to date. The list must be filled and sorted
  // before a target is sought, because the first row may become the target.
  if (m_rebuildList) {
    FillTechList();
    SortList(m_sortOption);
    LONG target = -1;
    bool hasLocal = false;
    {
      GameStateGuard state;
      if (classCivilization* local = TechTreeLocalEmpire()) {
        hasLocal = true;
        target = local->Research().m_ResearchTarget;
      }
    }
    if (hasLocal) {
      // An empire with no target gets the first row in the current sort order; returning false
      // stops the walk after that row. With an empty list the target stays -1 and nothing is
      // selected.
      if (target == -1 && m_techList != nullptr) {
        m_techList->ForEachDisplayed([&target](CCustomListBoxEntry* row) {
          target = static_cast<LONG>(row->key);
          return false;
        });
      }
      // SelectTech refuses a target that is already known or not researchable, and then neither
      // the game's target nor the row selection is touched.
      if (target != -1 && SelectTech(target)) {
        SetResearchTarget(target);
        if (m_techList != nullptr) {
          m_techList->SelectEntryByKey(static_cast<DWORD>(target), false);
          m_techList->ScrollToEntry(m_techList->FindEntryByKey(static_cast<DWORD>(target)));
        }
      }
    }
    m_rebuildList = false;
  }
  if (m_techList != nullptr) {
    GameStateGuard state;
    classCivilization* local = TechTreeLocalEmpire();
    m_techList->ForEachDisplayed([&](CCustomListBoxEntry* entry) {
      auto* row = dynamic_cast<CResearchTechItemEntry*>(entry);
      const classTech* tech = TechRecord(static_cast<LONG>(entry->key));
      if (row == nullptr || tech == nullptr) {
        DebugError("Research screen: a row's technology %lu has no record", static_cast<unsigned long>(entry->key));
        return true;
      }
      const LONG turns = local != nullptr ? local->Research().GetTurnsToResearch(tech->m_Id) : -1;
      row->SetTitle(
          RowTitle(*tech, turns,
                   row->GetFieldWindow(row->GetFieldId(ids::ResearchTechItemEntry::Research_Tech_Title))));
      return true;
    });
  }
  UpdateCurrentResearch();
  if (m_tree != nullptr) {
    // The check marks mean hidden: a mark is set when the tree does not show that group.
    SetFieldChecked(Field(ids::ResearchWnd::Research_Resarched_Button_Image), !m_tree->ShowsResearched());
    SetFieldChecked(Field(ids::ResearchWnd::Research_Future_Button_Font), !m_tree->ShowsFuture());
  }
  LONG output = 0;
  LONG shared = 0;
  {
    GameStateGuard state;
    if (classCivilization* local = TechTreeLocalEmpire()) {
      // Spending is the treasury's research expenses plus the colonies' research, and the
      // treaties' share is added for the total: 40 and 15 with a share of 5 show as 55, 5 and 60.
      output = local->Treasury().m_ResearchExpenses + local->Research().m_ColonyResearch;
      shared = local->Treaties().GetTreatyShareBonus(TREATY_SHARE_RESEARCH);
    }
  }
  const std::string money = Text("Units", "Money");
  SetFieldText(Field(ids::ResearchWnd::Research_Spending_Value),
               PlanetFormat("%ld %s", static_cast<long>(output), money.c_str()).c_str());
  SetFieldText(Field(ids::ResearchWnd::Research_Treaties_Value),
               PlanetFormat("%ld %s", static_cast<long>(shared), money.c_str()).c_str());
  SetFieldText(
      Field(ids::ResearchWnd::Research_Total_Value),
      PlanetFormat("%ld %s", static_cast<long>(output) + static_cast<long>(shared), money.c_str()).c_str());
}

void CResearchWnd::SetProgress(const char* objId, int range, int position) {
  if (auto* bar = FieldAs<Slider>(Field(objId))) {
    bar->SetRange(range, range);
    // The position is held between 0 and the range, so 120 of 100 shows a full bar. The inner max
    // keeps the upper bound from falling below 0, which std::clamp does not allow.
    bar->SetPosition(std::clamp(position, 0, std::max(range, 0)));
  }
}

// Shows the progress of the empire's actual target, read back from the game, whereas SelectTech
// shows the technology just chosen. Callers that set a target run this afterwards so that both
// agree.
void CResearchWnd::UpdateCurrentResearch() {
  GameStateGuard state;
  classCivilization* local = TechTreeLocalEmpire();
  const LONG target = local != nullptr ? local->Research().m_ResearchTarget : -1;
  const classTech* tech = TechRecord(target);
  if (local == nullptr || tech == nullptr) {
    SetFieldText(Field(ids::ResearchWnd::Research_Weeks_Value), "");
    SetProgress("Research_Current_Progress", 0, 0);
    SetProgress("Research_Bottom_Status", 0, 0);
    return;
  }
  const int percent = static_cast<int>(local->Research().GetResearchPercent(target));
  SetProgress("Research_Current_Progress", 100, percent);
  SetProgress("Research_Bottom_Status", 100, percent);
  const std::string time = ResearchTimeText(local->Research().GetTurnsToResearch(target));
  SetFieldText(Field(ids::ResearchWnd::Research_Weeks_Value), time.c_str());
  SetFieldText(Field(ids::ResearchWnd::Research_Bottom_Status_Value),
               PlanetFormat("%s (%s)", tech->m_DisplayName.c_str(), time.c_str()).c_str());
}

// ---- The chosen technology -------------------------------------------------------

void CResearchWnd::PlayMovie(const std::string& model) {
  MWin* movie = GetFieldWindow(Field(ids::ResearchWnd::Research_Selected_Bink));
  if (movie == nullptr) return;
  // The control is used for one technology after another, so the previous movie is closed before
  // the next is opened.
  CloseMovieIn(movie);
  // A technology without a movie shows nothing.
  OpenMovieIn(movie, PlanetFormat("Movies\\techs\\%s.bik", model.c_str()).c_str(), kMovieFramesPerSecond, 1,
              1);
}

void CResearchWnd::ShowTechDetails(const classTech& tech) {
  SetFieldText(Field(ids::ResearchWnd::Research_Context_Tech_Title), tech.m_DisplayName.c_str());
  SetFieldFormattedText(Field(ids::ResearchWnd::Research_Context_Text), tech.m_Description.c_str());
  PlayMovie(tech.m_Model);
  if (m_bonusList == nullptr) return;
  m_bonusList->ClearEntries();
  std::vector<std::string> rows;
  {
    GameStateGuard state;
    // The bonus texts are composed as plain strings under the lock; the rows are built from these
    // copies after it is released.
    rows = ComposeTechBonusRows(tech);
  }
  for (const std::string& text : rows) {
    auto* row = new CResearchBonusEntry(m_bonusList, &m_bonusTemplate);
    row->SetTitle(text);
    m_bonusList->AddEntry(row, 0, false);
  }
  m_bonusList->Relayout();
}

// Shows a technology in the details and tells whether it can become the research target: true only
// for one that is not known and can be researched now. It does not set the target itself. Known
// and hypothetical technologies still show their details but return false; with -1 the details are
// blanked, and with no record or no local empire nothing changes.
bool CResearchWnd::SelectTech(LONG techId) {
  if (techId == -1) {
    SetFieldFormattedText(Field(ids::ResearchWnd::Research_Context_Text), "");
    if (m_bonusList != nullptr) m_bonusList->ClearEntries();
    return false;
  }
  const classTech* tech = nullptr;
  bool known = false;
  bool researchable = false;
  LONG turns = -1;
  int percent = 0;
  {
    GameStateGuard state;
    tech = TechRecord(techId);
    classCivilization* local = TechTreeLocalEmpire();
    if (tech == nullptr || local == nullptr) return false;
    known = local->Research().KnowsTech(techId);
    // A known technology never counts as researchable, so the three cases below exclude each
    // other. Time and percentage are asked only for a researchable one; otherwise they keep -1 and
    // 0.
    researchable = !known && local->Research().CanResearchTech(techId);
    if (researchable) {
      turns = local->Research().GetTurnsToResearch(techId);
      percent = static_cast<int>(local->Research().GetResearchPercent(techId));
    }
  }
  if (known) {
    // A known technology is remembered as selected, so Show and the tree can return to it. The
    // hypothetical case below leaves m_selectedTech as it was.
    m_selectedTech = techId;
    SetFieldText(Field(ids::ResearchWnd::Research_Weeks_Value), Text("TechAlreadyKnown").c_str());
    SetProgress("Research_Current_Progress", 100, 0);
    ShowTechDetails(*tech);
    return false;
  }
  if (!researchable) {
    SetFieldText(Field(ids::ResearchWnd::Research_Selected_Tile), Text("HypotheticalTech").c_str());
    SetProgress("Research_Current_Progress", 0, 0);
    SetFieldText(Field(ids::ResearchWnd::Research_Weeks_Value), Text("Unknown").c_str());
    ShowTechDetails(*tech);
    return false;
  }
  SetFieldText(Field(ids::ResearchWnd::Research_Selected_Tile), Text("CurrentlyResearching").c_str());
  m_selectedTech = techId;
  const std::string time = ResearchTimeText(turns);
  SetFieldText(Field(ids::ResearchWnd::Research_Weeks_Value), time.c_str());
  SetProgress("Research_Current_Progress", 100, percent);
  SetFieldText(Field(ids::ResearchWnd::Research_Bottom_Status_Value),
               PlanetFormat("%s (%s)", tech->m_DisplayName.c_str(), time.c_str()).c_str());
  SetProgress("Research_Bottom_Status", 100, percent);
  ShowTechDetails(*tech);
  return true;
}

// ---- The layouts -------------------------------------------------------------------

void CResearchWnd::SetExpanded(bool expanded) {
  // Asking for the current layout again does nothing, which spares moving the frame and recentring
  // the tree.
  if (expanded == m_expanded) return;
  m_expanded = expanded;
  MWin* frame = GetFieldWindow(Field(ids::ResearchWnd::Research_Tree_Frame));
  for (const char* objId : {"Research_List_Frame", "Research_Selected_Outer_Back", "Research_Spending_Container"})
    ShowControl(objId, !expanded);
  SetFieldText(Field(ids::ResearchWnd::Research_Expand_Button),
               Text(expanded ? "ContractBtn" : "ExpandBtn").c_str());
  // Both rectangles were measured in LoadScreen, before any move, so switching back and forth
  // returns to exactly the same places.
  const RECT& place = expanded ? m_treeFrameLarge : m_treeFrameNormal;
  if (frame != nullptr) {
    frame->SetPosition(place.left, place.top);
    frame->SetSize(place.right - place.left, place.bottom - place.top);
    // The view keeps its margins inside the frame.
    if (m_tree != nullptr) {
      m_tree->SetPosition(m_treeInset.left, m_treeInset.top);
      // The view is the frame less the margins: with 10 on the left and 20 on the right, a frame
      // 1000 wide gives a view of 970.
      m_tree->SetSize((place.right - place.left) - m_treeInset.left - m_treeInset.right,
                      (place.bottom - place.top) - m_treeInset.top - m_treeInset.bottom);
    }
  }
  // Has to follow the resizing, since it reads the view's new screen rectangle; the recentring
  // below likewise works with the final size.
  SetExpandedBackground();
  if (m_tree != nullptr) {
    m_tree->SetExpanded(expanded);
    m_tree->RecentreOnSelected();
  }
}

// ---- Messages ----------------------------------------------------------------------

LONG CResearchWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  // A message carries its kind and, in the low 16 bits, the id of the control or row it comes
  // from; both are split off here.
  const DWORD kind = MWinKind(message);
  const WORD field = static_cast<WORD>(message & 0xFFFF);
  switch (kind) {
    case MWIN_MSG_ACTIVATE:
      if (field == Field(ids::ResearchWnd::Research_Done_Button)) {
        PlayClick(kButtonSound);
        Hide(1);
      } else if (field == Field(ids::ResearchWnd::Research_Expand_Button)) {
        PlayClick(kButtonSound);
        SetExpanded(!m_expanded);
      } else if (m_tree != nullptr && field == Field(ids::ResearchWnd::Research_Resarched_Button)) {
        m_tree->SetShowResearched(!m_tree->ShowsResearched());
        // The filters change only the tree; UpdateFields is called so that the check marks follow
        // them.
        UpdateFields();
      } else if (m_tree != nullptr && field == Field(ids::ResearchWnd::Research_Future_Button)) {
        m_tree->SetShowFuture(!m_tree->ShowsFuture());
        UpdateFields();
      } else if (m_tree != nullptr && field == Field(ids::ResearchWnd::Research_All_Button)) {
        m_tree->SetShowResearched(true);
        m_tree->SetShowFuture(true);
        UpdateFields();
      }
      return 1;
    case MWIN_MSG_SPIN_SELECT:
      PlayClick(kButtonSound);
      SortList(static_cast<int>(wparam));
      return 1;
    case kSpinnerTextClickKind:
      PlayClick(kButtonSound);
      // A click on the spinner's text turns the sort direction around and keeps the option.
      m_ascending = !m_ascending;
      SortList(m_sortOption);
      return 1;
    case MWIN_MSG_LIST_SELECT: {
      // The technology list's rows only (wparam: the row's key); the bonus
      // rows choose nothing.
      if (m_techList == nullptr || field != static_cast<WORD>(m_techList->id)) return 0;
      const LONG techId = static_cast<LONG>(wparam);
      // The confirming sound, the centring and the new target follow only a researchable choice.
      // UpdateCurrentResearch comes last because it reads the target that SetResearchTarget has
      // just set.
      if (SelectTech(techId)) {
        PlayClick(kConfirmSound);
        if (m_tree != nullptr) m_tree->CentreOnTech(techId);
        SetResearchTarget(m_selectedTech);
        UpdateCurrentResearch();
      }
      return 1;
    }
    case MWIN_MSG_ROW_DOUBLECLICK: {
      // Here the low bits of the message are the row's own window id, not a field of the screen,
      // so the row is looked up by it. An id of some other list's row gives null and the message
      // is left unhandled.
      auto* row = m_techList != nullptr ? dynamic_cast<CResearchTechItemEntry*>(m_techList->FindRowById(field)) : nullptr;
      if (row == nullptr) return 0;
      const LONG techId = static_cast<LONG>(row->key);
      bool researchable = false;
      {
        GameStateGuard state;
        classCivilization* local = TechTreeLocalEmpire();
        researchable = local != nullptr && !local->Research().KnowsTech(techId) &&
                       local->Research().CanResearchTech(techId);
      }
      if (researchable) {
        SetResearchTarget(techId);
        UpdateCurrentResearch();
        Hide(1);
        // Hide may have opened the capital's planet screen; switching to the map afterwards makes
        // the map the final screen after a double click.
        if (g_pGameScreen != nullptr) g_pGameScreen->SwitchScreen(eScreenMap, false);
      }
      return 1;
    }
    case CTechTreeViewWindow::kTechChosen:
    case CTechTreeViewWindow::kTechChosenTwice: {
      PlayClick(kSelectSound);
      const LONG techId = static_cast<LONG>(wparam);
      if (SelectTech(techId)) {
        SetResearchTarget(techId);
        UpdateCurrentResearch();
        if (m_techList != nullptr) {
          // The list follows the choice made in the tree, so both mark the same technology.
          m_techList->SelectEntryByKey(static_cast<DWORD>(techId), false);
          m_techList->ScrollToEntry(m_techList->FindEntryByKey(static_cast<DWORD>(techId)));
        }
        PlayClick(kConfirmSound);
        if (kind == CTechTreeViewWindow::kTechChosenTwice) {
          Hide(1);
          if (g_pGameScreen != nullptr) g_pGameScreen->SwitchScreen(eScreenMap, false);
        }
      }
      return 1;
    }
    case CTechTreeViewWindow::kSelectedHidden: {
      // The selection goes back to the empire's research target. Without a target the details are
      // blanked, and the tree is centred on m_selectedTech, which SelectTech does not change in
      // that case.
      LONG target = -1;
      {
        GameStateGuard state;
        if (classCivilization* local = TechTreeLocalEmpire()) target = local->Research().m_ResearchTarget;
      }
      SelectTech(target);
      if (m_tree != nullptr) m_tree->CentreOnTech(m_selectedTech);
      return 1;
    }
    case CTechTreeViewWindow::kDescriptionAsked: {
      // Answered only in the large layout; in the normal one the request is taken and ignored.
      if (!m_expanded) return 1;
      std::string description;
      {
        GameStateGuard state;
        if (const classTech* tech = TechRecord(static_cast<LONG>(wparam)); tech != nullptr && g_pGalaxy != nullptr)
          g_pGalaxy->Descriptions().GetTechDescription(description, tech);
      }
      // The description was copied under the lock, so the message window opens without the lock
      // being held.
      const std::string robot = GetPlayerRobotImagePath();
      UIShowMessageNow(robot.c_str(), 0, description.c_str(), nullptr);
      return 1;
    }
    // These are taken here and do not reach the base class.
    case 0x400:
    case 0x401:
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_RCLICK:
      return 1;
    default:
      return classEditFieldWin::OnMessage(window, message, wparam, lparam);
  }
}

// ---- Registration --------------------------------------------------------------------

// The key map's actions are the keys (1 for +, 2 for -); the screen's key
// callback takes its commands (0 zooms in, 1 out).
void ResearchKeyHandler(MWin*, DWORD action, std::uintptr_t value) {
  // Subtracting 1 turns actions 1 and 2 into commands 0 and 1. Other actions are dropped first; an
  // action of 0 would wrap around to a huge unsigned command.
  if (action == 1 || action == 2) ResearchKeyCallback(action - 1, static_cast<DWORD>(value));
}

void CResearchWnd::ZoomTree(float step) {
  if (CTechTreeViewWindow* view = TreeView()) view->ZoomKeepingPlace(step);
}

void AddTechToResearchTree(LONG techId) {
  // Can be called before the research screen exists; it then does nothing.
  if (g_pResearchWnd != nullptr) g_pResearchWnd->AddTechToTree(techId);
}

void CResearchWnd::FlagTreeForRebuild() {
  FlagListForRebuild();
  if (m_tree != nullptr && m_tree->GetRoot() != nullptr) {
    // RebuildTree also marks nothing in the list, so the list's flag is set above for both ways
    // out of this method.
    GameStateGuard state;
    // A tree of another game's records is made anew, never added to.
    if (!m_builder.BuiltFromGalaxyTable()) {
      RebuildTree();
      return;
    }
  }
  // Without a galaxy the count is 0 and the loop does not run; without a tree root each
  // AddTechToTree call returns at once.
  const LONG count = g_pGalaxy != nullptr ? g_pGalaxy->Techs().GetTechCount() : 0;
  for (LONG id = 0; id < count; ++id) AddTechToResearchTree(id);
}

void CResearchWnd::BeginGame() {
  Refresh();
  LONG target = -1;
  {
    GameStateGuard state;
    if (classCivilization* local = TechTreeLocalEmpire()) target = local->Research().m_ResearchTarget;
  }
  // Comes after Refresh, which creates the controls if needed, so the details have somewhere to
  // show. The target is only displayed here, not set again.
  if (target != -1) SelectTech(target);
}

CResearchWnd* CreateResearchWindow(MWin* parent) {
  auto* screen = new CResearchWnd(parent);
  // The window starts hidden with its controls not yet loaded; the first Refresh, Show or
  // UpdateFields creates them.
  screen->Hide(0);
  screen->registration.Register(screen, g_pResearchWnd)
      .GameScreenMode(CResearchWnd::kGameScreenMode)
      .PopupKind(CResearchWnd::kPopupKind,
                 [](PopupRequest& request) -> MWin* {
                   if (g_pResearchWnd == nullptr || g_pGameScreen == nullptr) return nullptr;
                   g_pGameScreen->SwitchScreen(CResearchWnd::kGameScreenMode, false);
                   // A request with nFlag 1 gets a window as large as the screen, any other value
                   // one the size of the back picture. The switch comes first, so the research
                   // screen is already the current one when it is resized.
                   g_pResearchWnd->FitToScreen(request.nFlag != 1);
                   return g_pResearchWnd;
                 })
      .CommandSlot(g_ResearchScreenCommands);
  return screen;
}
