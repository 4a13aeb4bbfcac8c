/*
 * Lets the player pick what a colony builds next: a ship design in one mode, an entry of the
 * improvement queue in the other. UpdateFields fills the list; a chosen row comes back as a list
 * message, on which its details are shown and ApplyChange puts the choice into the game at once.
 * The Build button therefore only closes and refreshes, while Cancel has to restore the ship
 * project that Show recorded, and Buy hands the item to g_pPurchaseWnd. Mode and planet must be
 * set before Show.
 */
#include "ui/screens/planet/quick_project_wnd.h"

#include <cstring>
#include <vector>

#include "control_ids/QuickProjectWnd.h"
#include "core/debug_log.h"
#include "core/game_state_lock.h"
#include "core/render_lock.h"
#include "core/string_table.h"
#include "core/text_helpers.h"
#include "data/planet_improvement.h"
#include "data/ship_types.h"
#include "empire/civilization_research.h"
#include "empire/civilization_ships.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_descriptions.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_ships.h"
#include "graphics/image_gen.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/planet_surface.h"
#include "ports/interface_color.h"
#include "ports/ui_port.h"
#include "ui/framework/app_hooks.h"
#include "ui/framework/list_box.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/planet/purchase_wnd.h"
#include "platform/safeguards.h"

CQuickProjectWnd* g_pQuickProjectWnd = nullptr;

namespace {

constexpr const char* kQuickTable = "QuickProjectWnd";
constexpr const char* kPictureName = "QuickProjectWnd_HighResIcon";
constexpr const char* kQueryPictureFolder = ".\\gfx\\Improvements\\query\\";
constexpr DWORD kQuickPlanetChanged = 1039;
// The "BuildNothing" row's identifier.
constexpr LONG kNoDesign = -1;

// The detail fields: attack of weapon classes 0..2, then defence of 0..2.
const char* const kDetailWords[6] = {"Mass", "Beam", "Missile", "Armor", "Shield", "Point"};

// Returns the entry's name when the table or the text is missing, so a label is not left blank.
std::string QuickText(const char* table, const char* entry) {
  const char* text = g_pStringTable != nullptr ? g_pStringTable->GetString(table, entry, 1) : nullptr;
  return text != nullptr ? text : entry;
}

// Filters count from 0 and their controls from 1: filter 0 is "QuickProject_Button_Filter_1".
std::string FilterButton(int filter) { return "QuickProject_Button_Filter_" + std::to_string(filter + 1); }

// Index 1 gives "QuickProject_Details_Beam_Value" and index 4 "QuickProject_Details_Shield_Value".
std::string DetailField(int index) { return std::string("QuickProject_Details_") + kDetailWords[index] + "_Value"; }

// "Build time  3 weeks", or "Build time Never" without production (weeks
// below 0).
std::string BuildTimeText(LONG weeks) {
  std::string out;
  // 0 weeks is printed as a number; only a negative value reads as never. The other format pads to
  // two places, hence the double space before a single digit.
  if (weeks < 0)
    FormatString(out, "%s %s", QuickText("GameScrStrings", "BuildTime").c_str(),
                 QuickText("PlanetWnd", "InfiniteBuildTime").c_str());
  else
    FormatString(out, "%s %2ld %s", QuickText("GameScrStrings", "BuildTime").c_str(), static_cast<long>(weeks),
                 QuickText("Units", "Weeks").c_str());
  return out;
}

// A negative owner is sorted out before the cast, which would turn -1 into a huge unsigned index.
classCivilization* OwnerOf(const classPlanet* planet) {
  if (planet == nullptr || g_pGalaxy == nullptr || planet->GetOwner() < 0) return nullptr;
  return g_pGalaxy->GetCivilization(static_cast<ULONG>(planet->GetOwner()));
}

// The cast turns the 0xFFFFFFFF stored for the "BuildNothing" row back into -1. A null item gives
// the same value, so callers treat no selection as no design.
LONG ItemId(const ListBoxItem* item) { return item != nullptr ? static_cast<LONG>(item->identifier) : kNoDesign; }

}  // namespace

// Only numbers and names the window. The screen is loaded by Create, which Refresh and Show call
// on first use.
CQuickProjectWnd::CQuickProjectWnd(MWin* parent) : classEditFieldWin(parent) {
  id = NextWindowId();
  SetName("QuickProjectWnd");
}

CQuickProjectWnd::~CQuickProjectWnd() { ReleasePicture(); }

void CQuickProjectWnd::Create() {
  if (!CreateOnce(m_created)) return;
  LoadScreen();
}

void CQuickProjectWnd::LoadScreen() {
  if (!LoadScreenPackage(*this, "screens\\QuickProjectWnd.dxpack")) return;
  FitToBackControl(Field(ids::QuickProjectWnd::QuickProject_Window_Back));
  m_list = FieldAs<ListBox>(Field(ids::QuickProjectWnd::QuickProject_ListBox_Back));
  SetFieldText(Field(ids::QuickProjectWnd::QuickProject_Build_Button),
               QuickText(kQuickTable, "DoneBtn").c_str());
  SetFieldText(Field(ids::QuickProjectWnd::QuickProject_Buy_Button), QuickText(kQuickTable, "Buy").c_str());
  SetFieldText(Field(ids::QuickProjectWnd::QuickProject_Cancel_Button),
               QuickText(kQuickTable, "Cancel").c_str());
  SetFieldText(Field(ids::QuickProjectWnd::QuickProject_Title), QuickText(kQuickTable, "Title").c_str());
  SetFieldText(Field(ids::QuickProjectWnd::QuickProject_Details_Attack_Title),
               QuickText(kQuickTable, "AttackTitle").c_str());
  SetFieldText(Field(ids::QuickProjectWnd::QuickProject_Details_Defense_Title),
               QuickText(kQuickTable, "DefenseTitle").c_str());
  for (int filter = 0; filter < 3; ++filter) {
    const WORD button = Field(FilterButton(filter).c_str());
    const std::string entry = "Filter" + std::to_string(filter);
    SetFieldText(button, QuickText(kQuickTable, entry.c_str()).c_str());
    SetFieldChecked(button, false);
  }
  // SetFilter returns early when the filter is unchanged, so the button of the starting filter has
  // to be latched here.
  SetFieldChecked(Field(FilterButton(static_cast<int>(m_filter)).c_str()), true);
  for (int i = 0; i < 6; ++i) {
    SetFieldText(Field(DetailField(i).c_str()), "0");
    // Each value's word beside it, where the screen has a label for it.
    const std::string label = std::string("QuickProject_Details_") + kDetailWords[i] + "_Label";
    SetFieldText(Field(label.c_str()), QuickText(kQuickTable, kDetailWords[i]).c_str());
  }
  SetFieldText(Field(ids::QuickProjectWnd::QuickProject_Button_Filter_4),
               QuickText(kQuickTable, "SocialTitle").c_str());
}

// The drawn design is forgotten together with the texture. Otherwise ShowShipType would take a
// new, still undrawn texture for one that already shows the design, and skip the drawing.
void CQuickProjectWnd::ReleasePicture() {
  if (m_iconTexture != nullptr) {
    m_iconTexture->Release();
    m_iconTexture = nullptr;
  }
  m_drawnShipType = nullptr;
}

HRESULT CQuickProjectWnd::OnLostDevice() {
  // A render-target texture lives in the default pool: it cannot outlive
  // the device it was made on.
  ReleasePicture();
  // The frame is emptied as well, so it does not go on showing the released texture.
  if (m_created)
    SetPictureFrameTexture(Field(ids::QuickProjectWnd::QuickProject_Picture), nullptr, nullptr, false, false);
  return classEditFieldWin::OnLostDevice();
}

HRESULT CQuickProjectWnd::OnResetDevice(IDirect3DDevice9* device) {
  const HRESULT result = classEditFieldWin::OnResetDevice(device);
  // The picture is drawn again; a hidden dialog draws it at its next
  // showing.
  if (m_created && !IsHidden()) UpdateFields();
  return result;
}

void CQuickProjectWnd::Refresh() {
  if (!m_created) Create();
  SetColourARGB(GetInterfaceColor());
  classEditFieldWin::Refresh();
}

void CQuickProjectWnd::Show() {
  if (!m_created) Create();
  classEditFieldWin::Show();
  // Stays kNoDesign outside ship mode, without a colony, or when no design bears the project's
  // name. In ship mode Cancel reads that as nothing being built.
  m_projectAtShow = kNoDesign;
  const classColony* colony = m_planet != nullptr ? m_planet->GetColony() : nullptr;
  if (m_mode == kShipMode && colony != nullptr && g_pGalaxy != nullptr) {
    GameStateGuard state;
    if (const classShipTypes* design =
            g_pGalaxy->Ships().FindShipTypeByName(colony->m_szMilitaryProject, false))
      m_projectAtShow = design->GetIdentifier();
  }
}

// Empties and refills the list, then shows the controls that belong to the mode. A mode other than
// the two known ones gets an empty list and a disabled Buy button.
void CQuickProjectWnd::UpdateFields() {
  if (!m_created) return;
  if (m_list != nullptr) m_list->RemoveAllItems();
  classColony* colony = m_planet != nullptr ? m_planet->GetColony() : nullptr;
  // No rebuild here, because the list is filled further down. With a rebuild, a changed filter
  // would enter the ships twice in ship mode, or mix them into the improvement queue.
  if (g_pGalaxy != nullptr) SetFilter(g_pGalaxy->Settings().GetBuildListFilter(), false);
  const WORD buy = Field(ids::QuickProjectWnd::QuickProject_Buy_Button);
  if (m_mode == kImprovementMode) {
    FillQueueList();
    // In this mode only an earlier purchase by the colony disables Buy; for ships, UpdateBuyButton
    // looks at the treasury too.
    if (colony != nullptr) SetFieldDisabled(buy, colony->m_lPurchased != 0 ? 1 : 0, 1);
    SetFieldHidden(Field(ids::QuickProjectWnd::QuickProject_Details_Status_Frame), true, false);
    SetFieldHidden(Field(ids::QuickProjectWnd::QuickProject_Button_Filter_4), false, false);
  } else if (m_mode == kShipMode) {
    FillShipList();
    UpdateBuyButton();
    SetFieldHidden(Field(ids::QuickProjectWnd::QuickProject_Details_Status_Frame), false, false);
    SetFieldHidden(Field(ids::QuickProjectWnd::QuickProject_Button_Filter_4), true, false);
  } else {
    SetFieldDisabled(buy, 1, 1);
  }
  const bool shipMode = m_mode == kShipMode;
  for (int filter = 0; filter < 3; ++filter) SetFieldHidden(Field(FilterButton(filter).c_str()), !shipMode, false);
  SetFieldHidden(Field(ids::QuickProjectWnd::QuickProject_Details_Attack_Title), !shipMode, false);
  SetFieldHidden(Field(ids::QuickProjectWnd::QuickProject_Details_Defense_Title), !shipMode, false);
}

void CQuickProjectWnd::SetFilter(LONG filter, bool rebuild) {
  if (filter == m_filter) return;
  // Set before the rebuild, since FillShipList reads it. The choice also goes into the galaxy's
  // settings, from which the next UpdateFields takes it.
  m_filter = filter;
  for (int i = 0; i < 3; ++i) SetFieldChecked(Field(FilterButton(i).c_str()), i == filter);
  if (rebuild) {
    if (m_list != nullptr) m_list->RemoveAllItems();
    FillShipList();
  }
  if (g_pGalaxy != nullptr) g_pGalaxy->Settings().SetBuildListFilter(filter);
}

int CQuickProjectWnd::FilterOfButton(WORD field) const {
  // Field() gives 0xFFFF for a button the screen lacks. Without the test for that value, a message
  // carrying 0xFFFF would match such a missing button.
  for (int filter = 0; filter < 3; ++filter)
    if (field != 0xFFFF && field == Field(FilterButton(filter).c_str())) return filter;
  return -1;
}

LONG CQuickProjectWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = message >> 16;
  const WORD field = static_cast<WORD>(message & 0xFFFF);
  // Kinds outside this range, like those inside it that nothing below handles, are answered with 0
  // and not passed to the base class.
  if (kind < 0x8004 || kind > MWIN_MSG_LIST_CHOOSE) return 0;
  if (kind == MWIN_MSG_ACTIVATE) {
    const int filter = FilterOfButton(field);
    if (filter >= 0) {
      SetFilter(filter, true);
    } else if (field == Field(ids::QuickProjectWnd::QuickProject_Build_Button)) {
      // The choice went into the game when its row was selected, so closing needs no more than the
      // refresh in Finish.
      Hide(0);
      if (m_planet != nullptr) Finish();
    } else if (field == Field(ids::QuickProjectWnd::QuickProject_Buy_Button)) {
      Buy();
    } else if (field == Field(ids::QuickProjectWnd::QuickProject_Cancel_Button)) {
      // Selecting a row has already changed the colony, so Cancel must change it back. Opened with
      // design 12 and moved to 30, the colony builds 30 until ShowShipType(12) makes 12 its
      // project again. In improvement mode Cancel only hides, and a changed queue order stays.
      Hide(0);
      if (m_mode == kShipMode && m_planet != nullptr) {
        // The design the colony built when the dialog was shown; none
        // again when it built none.
        ShowShipType(m_projectAtShow);
        classColony* colony = m_planet->GetColony();
        // ShowShipType(kNoDesign) clears the details but leaves the colony alone, so an empty
        // project needs its own call.
        if (m_projectAtShow == kNoDesign && colony != nullptr) {
          GameStateGuard state;
          colony->BuildShip(nullptr, 0);
        }
        Finish();
      }
    }
    return 1;
  }
  if (kind == 0x8004 || kind == 0x8006 || kind == 0x800A) return 1;
  if (kind == MWIN_MSG_LIST_CHOOSE) {
    // Keeps the low 32 bits and reads them as signed, so the "BuildNothing" row arrives as -1
    // where WPARAM is wider too.
    const LONG item = static_cast<LONG>(static_cast<DWORD>(wparam));
    if (m_mode == kImprovementMode)
      ShowQueueEntry(item);
    else if (m_mode == kShipMode)
      ShowShipType(item);
    ApplyChange();
    return 1;
  }
  return 0;
}

void CQuickProjectWnd::FillQueueList() {
  classColony* colony = m_planet != nullptr ? m_planet->GetColony() : nullptr;
  IPlanetSurface* surface = colony != nullptr ? colony->GetPlanetSurface() : nullptr;
  if (m_list == nullptr || surface == nullptr) return;
  std::vector<IPlanetImprovement*> queue;
  std::string current;
  {
    GameStateGuard state;
    surface->CopyQueue(queue);
    // Each row's identifier is its place in the queue, 0 at the head. ApplyChange uses it as an
    // index, so the list must be refilled whenever the order changes.
    for (size_t position = 0; position < queue.size(); ++position)
      m_list->AddItem(queue[position]->GetNameText().c_str(), static_cast<DWORD>(position), LBI_END, 0, 0);
    current = colony->GetSocialProjectName();
  }
  // Either selection is of the queue's head, which ApplyChange leaves where
  // it is.
  if (!current.empty()) m_list->SelectByText(current.c_str(), true);
  // Covers a colony without a current project name, and a name that matched no row.
  if (m_list->GetSelectedItem() == nullptr) m_list->SelectFirstEnabledItem();
}

void CQuickProjectWnd::FillShipList() {
  classColony* colony = m_planet != nullptr ? m_planet->GetColony() : nullptr;
  classCivilization* owner = OwnerOf(m_planet);
  if (m_list == nullptr || colony == nullptr || g_pGalaxy == nullptr) return;
  // Stays kNoDesign when the colony's project is not among the listed designs, for instance
  // because the filter hides it.
  LONG project = kNoDesign;
  {
    GameStateGuard state;
    for (classShipTypes* design = g_pGalaxy->Ships().GetFirstShipType(); design != nullptr;
         design = static_cast<classShipTypes*>(design->GetNext())) {
      if (design->IsObsolete() != 0 || design->IsDeleted() != 0) continue;
      // Without an owner no design passes, and the list holds only the "BuildNothing" row.
      if (owner == nullptr || !owner->Research().CanBuildShipDesign(design) ||
          !owner->Ships().CanUseShipDesign(design))
        continue;
      if (m_filter == kFilterPredefined && design->IsUserDefined() != 0) continue;
      if (m_filter == kFilterUserDefined && design->IsUserDefined() == 0) continue;
      m_list->AddItem(design->GetDisplayName(), static_cast<DWORD>(design->GetIdentifier()), LBI_SORTED, 0, 0);
      // The colony names its project by the design's name; a later design
      // of the same name wins.
      if (colony->m_szMilitaryProject[0] != '\0' && design->IsNamed(colony->m_szMilitaryProject))
        project = design->GetIdentifier();
    }
  }
  // Added before the selection below, because this is the row that the default project value
  // names. Showing kNoDesign does not touch the colony, so a project hidden by the filter is not
  // cleared by that call.
  m_list->AddItem(QuickText(kQuickTable, "BuildNothing").c_str(), static_cast<DWORD>(kNoDesign), LBI_FRONT, 0, 0);
  if (m_list->SelectById(static_cast<DWORD>(project), false) == 0)
    ShowShipType(project);
  else
    m_list->SelectFirstEnabledItem();
}

// More than a display: with a colony it also makes the design the military project, which Cancel
// relies on.
void CQuickProjectWnd::ShowShipType(LONG typeId) {
  const WORD picture = Field(ids::QuickProjectWnd::QuickProject_Picture);
  const WORD description = Field(ids::QuickProjectWnd::QuickProject_FText_Back);
  const WORD time = Field(ids::QuickProjectWnd::QuickProject_Time_Title);
  classShipTypes* design = g_pGalaxy != nullptr && typeId != kNoDesign
                               ? g_pGalaxy->Ships().FindShipTypeById(typeId, false)
                               : nullptr;
  if (design == nullptr) {
    SetFieldText(description, "");
    SetFieldText(time, "");
    SetPictureFrameTexture(picture, nullptr, nullptr, false, false);
    for (int i = 0; i < 6; ++i) SetFieldText(Field(DetailField(i).c_str()), "0");
    // The frame was just emptied. Forgetting the drawn design makes the same one, chosen again
    // after "BuildNothing", pass through the picture step below and return to the frame.
    m_drawnShipType = nullptr;
    return;
  }
  // One texture is made on first need and drawn over for each further design, until
  // ReleasePicture. If it cannot be made, the texts are still filled in and the next call tries
  // again.
  if (m_iconTexture == nullptr) {
    IDirect3DDevice9* device = GetAppHooks() != nullptr ? GetAppHooks()->GetDevice() : nullptr;
    RenderLockGuard render;
    if (device == nullptr || FAILED(device->CreateTexture(kPictureSize, kPictureSize, 1, D3DUSAGE_RENDERTARGET,
                                                          D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &m_iconTexture,
                                                          nullptr))) {
      m_iconTexture = nullptr;
      DebugMessage("Failed to create high-res icon texture");
    }
  }
  if (m_iconTexture != nullptr && design != m_drawnShipType) {
    // Drawn once per design: a selection of the same design again reuses it.
    QV2ImageGen::CreateShipDesignImage(design, g_ulLocalPlayerID, m_iconTexture);
    m_drawnShipType = design;
    SetPictureFrameTexture(picture, kPictureName, m_iconTexture, true, false);
  }
  LONG weeks = 0;
  classColony* colony = m_planet != nullptr ? m_planet->GetColony() : nullptr;
  if (colony != nullptr) {
    GameStateGuard state;
    // Read before the switch, so the estimate counts the progress the colony had then, whatever
    // BuildShipByName does to it.
    const LONG spent = colony->m_lMilitaryProgress;
    colony->BuildShipByName(design->GetName(), 0);
    weeks = colony->CalcTurnsToBuildShip(design, spent);
  }
  SetFieldText(time, BuildTimeText(weeks).c_str());
  // Attack goes to fields 0..2 and defence three places further on: i = 1 fills Beam with
  // GetAttack(1) and Shield with GetDefense(1).
  for (int i = 0; i < 3; ++i) {
    SetFieldText(Field(DetailField(i).c_str()), std::to_string(static_cast<long>(design->GetAttack(i))).c_str());
    SetFieldText(Field(DetailField(i + 3).c_str()),
                 std::to_string(static_cast<long>(design->GetDefense(i))).c_str());
  }
  SetFieldText(description, design->GetDescription());
}

void CQuickProjectWnd::ShowQueueEntry(LONG itemId) {
  const WORD description = Field(ids::QuickProjectWnd::QuickProject_FText_Back);
  // Cleared first, so a row that finds no entry does not keep the text of the last one.
  SetFieldText(description, "");
  classColony* colony = m_planet != nullptr ? m_planet->GetColony() : nullptr;
  IPlanetSurface* surface = colony != nullptr ? colony->GetPlanetSurface() : nullptr;
  const ListBoxItem* item = m_list != nullptr ? m_list->FindItemById(static_cast<DWORD>(itemId)) : nullptr;
  if (surface == nullptr || item == nullptr || g_pGalaxy == nullptr) return;
  // Held to the end, because the pointers copied from the queue are used throughout the walk.
  GameStateGuard state;
  std::vector<IPlanetImprovement*> queue;
  surface->CopyQueue(queue);
  for (IPlanetImprovement* improvement : queue) {
    // Matched by the row's text, not its position, and the first match ends the walk: of two
    // entries with the same name, the earlier one is described.
    if (improvement->GetNameText() != ListBox::ItemText(item)) continue;
    SetPictureFrame(Field(ids::QuickProjectWnd::QuickProject_Picture),
                    (kQueryPictureFolder + improvement->GetQueryGraphicName()).c_str());
    std::string text;
    g_pGalaxy->Descriptions().GetImprovementDescription(text, improvement);
    SetFieldText(description, text.c_str());
    const LONG weeks = colony->CalcTurnsToBuildImprovement(improvement, improvement->GetProgress());
    SetFieldText(Field(ids::QuickProjectWnd::QuickProject_Time_Title), BuildTimeText(weeks).c_str());
    return;
  }
}

void CQuickProjectWnd::ApplyChange() {
  const ListBoxItem* item = m_list != nullptr ? m_list->GetSelectedItem() : nullptr;
  if (item == nullptr) return;
  classColony* colony = m_planet != nullptr ? m_planet->GetColony() : nullptr;
  if (m_mode == kShipMode) {
    if (colony != nullptr) {
      {
        GameStateGuard state;
        classShipTypes* design = ItemId(item) != kNoDesign && g_pGalaxy != nullptr
                                     ? g_pGalaxy->Ships().FindShipTypeById(ItemId(item), false)
                                     : nullptr;
        // No design clears the project ("BuildNothing").
        colony->BuildShip(design, 0);
      }
      // Sent after the block that holds the lock has ended, so the screens are not updated under
      // it.
      UIUpdateObjectOnMap(kQuickPlanetChanged, m_planet);
      UIUpdateColonyListEntry(m_planet->GetIndex());
    } else {
      DebugError("QuickProjectWnd - ApplyChange - No colony when selecting ship to build");
    }
  } else if (m_mode == kImprovementMode && colony != nullptr && ItemId(item) != kNoDesign) {
    IPlanetSurface* surface = colony->GetPlanetSurface();
    bool moved = false;
    if (surface != nullptr) {
      GameStateGuard state;
      std::vector<IPlanetImprovement*> queue;
      surface->CopyQueue(queue);
      const LONG position = ItemId(item);
      // Position 0 is the head and needs no move. A position past the end can come from a list
      // filled before the queue got shorter: with three entries left, 1 and 2 are moved and 3 is
      // ignored.
      if (position > 0 && position < static_cast<LONG>(queue.size())) {
        surface->MoveQueueEntryToFront(queue[static_cast<size_t>(position)]);
        moved = true;
      }
    }
    // The list shows the new order with the moved entry at its head,
    // selected. (An entry already at the head leaves the list as it is: the
    // rebuild would select it again and come back here.)
    if (moved) {
      // The identifiers are queue positions, so after a move the old ones name the wrong entries
      // and the whole list is rebuilt.
      m_list->RemoveAllItems();
      FillQueueList();
    }
  }
  UIUpdatePlanetInList(m_planet, 0);
}

void CQuickProjectWnd::UpdateBuyButton() {
  const WORD buy = Field(ids::QuickProjectWnd::QuickProject_Buy_Button);
  // Enabled first, then disabled again if the colony has already bought or the treasury is not
  // above 0: a treasury of 1 allows Buy, 0 does not. An unknown owner does not block it.
  SetFieldDisabled(buy, 0, 1);
  const classColony* colony = m_planet != nullptr ? m_planet->GetColony() : nullptr;
  const classCivilization* owner = OwnerOf(m_planet);
  if ((colony != nullptr && colony->m_lPurchased != 0) ||
      (owner != nullptr && owner->Treasury().GetTreasury() <= 0))
    SetFieldDisabled(buy, 1, 1);
}

void CQuickProjectWnd::Buy() {
  const ListBoxItem* item = m_list != nullptr ? m_list->GetSelectedItem() : nullptr;
  if (item == nullptr || g_pPurchaseWnd == nullptr) return;
  classColony* colony = m_planet != nullptr ? m_planet->GetColony() : nullptr;
  if (m_mode == kShipMode && colony != nullptr) {
    classShipTypes* design = g_pGalaxy != nullptr && ItemId(item) != kNoDesign
                                 ? g_pGalaxy->Ships().FindShipTypeById(ItemId(item), false)
                                 : nullptr;
    if (design != nullptr) g_pPurchaseWnd->OpenForShip(design, colony);
  } else if (m_mode == kImprovementMode && colony != nullptr) {
    SetFieldText(Field(ids::QuickProjectWnd::QuickProject_FText_Back), "");
    IPlanetSurface* surface = colony->GetPlanetSurface();
    // Takes the head of the queue, not the selected row, because selecting a row has already moved
    // it to the head through ApplyChange.
    IPlanetImprovement* head = surface != nullptr ? surface->GetCurrentQueueEntry() : nullptr;
    if (head != nullptr) g_pPurchaseWnd->OpenForImprovement(head, colony, head->GetTile());
  }
  // OpenForImprovement shows the window without making it a popup, so that is done here.
  g_pPurchaseWnd->SetPopup(1);
}

void CQuickProjectWnd::Finish() {
  if (m_planet == nullptr) return;
  // The planet windows are refreshed only if this planet is the selected one; its colony list
  // entry is updated either way.
  if (m_planet->IsSelected()) UIRefreshPlanetWindowsFor(m_planet, false);
  UIUpdateColonyListEntry(m_planet->GetIndex());
}

WORD CQuickProjectWnd::Field(const char* objId) const {
  const auto found = objIdMap.find(objId);
  return found != objIdMap.end() ? found->second : 0xFFFF;
}

std::string CQuickProjectWnd::FieldText(const char* objId) const {
  const char* text = GetFieldText(Field(objId));
  return text != nullptr ? text : "";
}

// A control the screen lacks counts as disabled here and as not shown in IsFieldShown, so a
// missing control never passes for a usable one.
bool CQuickProjectWnd::IsFieldDisabled(const char* objId) const {
  const MWin* control = GetFieldWindow(Field(objId));
  return control == nullptr || control->disabled != 0;
}

bool CQuickProjectWnd::IsFieldShown(const char* objId) const {
  const MWin* control = GetFieldWindow(Field(objId));
  return control != nullptr && (control->flags & MWF_HIDDEN) == 0;
}

CQuickProjectWnd* CreateQuickProjectWindow(MWin* parent) {
  auto* window = new CQuickProjectWnd(parent);
  window->registration.Register(window, g_pQuickProjectWnd)
      .PopupKind(CQuickProjectWnd::kPopupKind,
                 [](PopupRequest& request) -> MWin* {
                   CQuickProjectWnd* dialog = g_pQuickProjectWnd;
                   if (dialog == nullptr) return nullptr;
                   dialog->SetPopup(1);
                   // Mode and planet go in before Show, which reads both to record the project for
                   // Cancel. The cast yields null for a target that is not a planet.
                   dialog->SetMode(request.nParam);
                   dialog->SetPlanet(dynamic_cast<classPlanet*>(request.pTarget));
                   dialog->Show();
                   return dialog;
                 })
      .CommandSlot(g_QuickProjectCommands);
  window->Hide(0);
  return window;
}
