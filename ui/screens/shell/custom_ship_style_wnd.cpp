/*
 * Lets the player fill the ship slots of a custom ship style with designs and store the result.
 * Edits go to a working copy, m_style, that LoadStyle fills; UpdateFields then builds one list of
 * slot rows and one of available designs from it. Selecting a slot row narrows the available list
 * to that slot's hull class, and an assignment or reset changes the row and m_style together. The
 * galaxy sees the edits only when RegisterWorkingStyle hands it a copy, on Play or on a save.
 * Deleting a style also rewrites the saved races that name it.
 */
#include "ui/screens/shell/custom_ship_style_wnd.h"

#include <cstring>
#include <memory>
#include <string>

#include "control_ids/CustomShipStyleEntryWnd.h"
#include "control_ids/CustomShipStyleWnd.h"
#include "core/debug_log.h"
#include "core/edition.h"
#include "core/safe_format.h"
#include "core/text_helpers.h"
#include "data/data_folders.h"
#include "data/hardpoint_prefs.h"
#include "data/race_config.h"
#include "data/ship_types.h"
#include "empire/civilization.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_lifecycle.h"
#include "empire/civilization_race.h"
#include "empire/civilization_research.h"
#include "empire/civilization_ships.h"
#include "flow/game_session.h"
#include "galaxy/galaxy_new_game.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/galaxy_techs.h"
#include "graphics/ship_creation.h"
#include "graphics/ship_graphic.h"
#include "platform/files.h"
#include "shell/shell_folders.h"
#include "ui/framework/mwin.h"
#include "ui/framework/named_textures.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/screens/game/galaxy_map_thumbnails.h"
#include "ui/screens/game/model_view.h"
#include "ui/screens/shell/appearance_wnd.h"
#include "ui/screens/shell/custom_race_wnd.h"
#include "ui/screens/shell/race_screen_links.h"
#include "ui/screens/shell/save_custom_files_wnd.h"
#include "ui/screens/shell/save_game_wnd.h"
#include "platform/safeguards.h"

// Null until CreateCustomShipStyleWindow registers a screen here, and it stays null in the base
// edition, so test it before use.
CCustomShipStyleWnd* g_pCustomShipStyleWnd = nullptr;

// Ship type, number of slots, text table entry for the row title, and default design name. A role
// with more than one slot needs a %d in its design name, because DefaultShipStyleDesign fills in a
// number only for those. Slot rows are keyed by type + index, so a role's slots must not run into
// the type value of another role.
const ShipStyleRole kShipStyleRoles[kShipStyleRoleCount] = {
    {AISHIP_COLONY, 1, "ColonyShip", "ColonyShipTemplate1_t"},
    {AISHIP_DEFENDER, 1, "Defender", "DefenderTemplate1_t"},
    {AISHIP_FRIGATE, 3, "Frigate", "FrigateTemplate%d_t"},
    {AISHIP_FREIGHTER, 1, "Freighter", "FreighterTemplate1_t"},
    {AISHIP_FIGHTER, 3, "Fighter", "FighterTemplate%d_t"},
    {AISHIP_ATTACKER, 3, "Attacker", "AttackerTemplate%d_t"},
    {AISHIP_BATTLESHIP, 3, "Battleship", "BattleshipTemplate%d_t"},
    {AISHIP_DREADNOUGHT, 3, "Dreadnought", "DreadnoughtTemplate%d_t"},
    {AISHIP_TRANSPORT, 1, "Transport", "TransportTemplate1_t"},
    {AISHIP_CONSTRUCTOR, 1, "Constructor", "ConstructorTemplate1_t"},
    {AISHIP_HEAVYFIGHTER, 3, "HeavyFighter", "HvyFighter%d_t"},
    {AISHIP_SPACEMINER, 1, "SpaceMiner", "SpaceMinerTemplate1_t"},
    {AISHIP_SURVEY, 1, "Survey", "SurveyTemplate1_t"},
    {AISHIP_SPORE, 1, "Spore", "SporeShipTemplate1_t"},
};

namespace {

constexpr const char* kStylePackage = "screens\\CustomShipStyleWnd.dxpack";
constexpr const char* kStyleRowPackage = "screens\\CustomShipStyleEntryWnd.dxpack";
constexpr const char* kStyleScreenTable = "CustomShipStyleWnd";
// 0.0002 radians per millisecond is 0.2 radians a second, so a full turn of about 6.28 radians
// takes some 31 seconds.
constexpr float kStylePreviewTurnSpeed = 0.0002f;  // radians per millisecond

const char* StyleText(const char* entry) { return ShellScreenText(kStyleScreenTable, entry); }

// Puts the number into the text: "FrigateTemplate%d_t" with 2 gives "FrigateTemplate2_t". When
// FormatTableText refuses the format, the format itself is returned as it stands, and a null
// format gives an empty string.
std::string WithNumber(const char* format, DWORD number) {
  std::string out;
  if (!FormatTableText(out, format, "%d", static_cast<int>(number))) out = format != nullptr ? format : "";
  return out;
}

// Works as WithNumber does, but for a %s text; a null name is put in as an empty one.
std::string WithName(const char* format, const char* name) {
  std::string out;
  if (!FormatTableText(out, format, "%s", name != nullptr ? name : "")) out = format != nullptr ? format : "";
  return out;
}

// The list groups rows by hull class; group 0 would show every row, so the
// classes count from 1.
DWORD HullGroup(const classShipTypes* design) {
  // Hull class 0 becomes group 1, class 1 becomes group 2; no design gives 0.
  return design != nullptr ? static_cast<DWORD>(design->GetHullClass() + 1) : 0;
}

void ShowStyleMessage(const char* table, const char* entry) { ShowRaceMessage(ShellScreenText(table, entry)); }

// The race records that name the style, by their "Name".
std::vector<std::string> RacesUsingStyle(const char* style) {
  // Names are copied out instead of keeping RaceConfig pointers, because DeleteShipStyle loads
  // race files again while it walks this result.
  std::vector<std::string> names;
  // The race list has no count here: the first null record ends the walk.
  for (int i = 0; const RaceConfig* race = GetRaceConfig(i); ++i) {
    const char* used = race->GetString("ShipStyle", "");
    if (used != nullptr && std::strcmp(used, style) == 0) names.emplace_back(race->GetString("Name", ""));
  }
  return names;
}

}  // namespace

// The result points into the static table and needs no freeing; a type without a slot in the table
// gives null, which ResetSlot relies on to refuse it.
const ShipStyleRole* FindShipStyleRole(DWORD type) {
  for (const ShipStyleRole& role : kShipStyleRoles)
    if (role.type == type) return &role;
  return nullptr;
}

// Slots count from 0 and design names from 1: index 0 of the frigate role gives
// "FrigateTemplate1_t". A role with one slot ignores the index and returns its fixed name.
std::string DefaultShipStyleDesign(const ShipStyleRole& role, DWORD index) {
  return role.slots > 1 ? WithNumber(role.defaultDesign, index + 1) : role.defaultDesign;
}

// The folder depends on the edition that is running. Saving and deleting both come through here,
// so they work on the same files.
std::string CustomShipStyleFolder() { return GetShipStylesDirectory(IsOmnirankGame()); }

// An empty result means the name is null or no valid file name. Callers must test for it before
// touching the disk: SaveStyleAs shows a message, DeleteShipStyle does nothing.
std::string CustomShipStyleFilePath(const char* name) {
  if (name == nullptr || IsValidFileName(reinterpret_cast<const unsigned char*>(name)) == 0) return {};
  return CustomShipStyleFolder() + "\\" + name + ".xml";
}

// ---- Rows

CCustomShipStyleEntryWnd::CCustomShipStyleEntryWnd(MWin* list, std::vector<EFDXObjectDef>* cache)
    : CCustomListBoxEntry(list) {
  // The cache passed in is the screen's m_rowCache, shared by the rows of both lists; the screen
  // empties it only after it has cleared those rows.
  SetName("CustomShipStyleEntryWnd");
  if (!LoadRowPackage(*this, kStyleRowPackage, cache, "ShipList_Entry_Back")) return;
  SetColourARGB(ShellScreenColour());
}

CCustomShipStyleEntryWnd::~CCustomShipStyleEntryWnd() = default;

std::string CCustomShipStyleEntryWnd::Title() const {
  const char* text = GetFieldText(GetFieldId(ids::CustomShipStyleEntryWnd::ShipList_Entry_Title));
  return text != nullptr ? text : "";
}

std::string CCustomShipStyleEntryWnd::Description() const {
  const char* text = GetFieldText(GetFieldId(ids::CustomShipStyleEntryWnd::ShipList_Descrtiption_Title));
  return text != nullptr ? text : "";
}

// Has the thumbnail made from the design, the style prefix and the module style, and gets back the
// key under which its texture is named. The local style carries nothing but the prefix.
void CCustomShipStyleEntryWnd::ShowThumbnail() {
  if (m_design == nullptr) return;
  std::string key;
  CShipStyle style;
  style.SetPrefix(m_prefix.c_str());
  EnsureCustomStyleThumbnail(m_design, m_prefix.c_str(), m_moduleStyle, &style, &key);
  // Kept even when no texture is found, since the screen collects these names to remove the
  // textures later.
  m_thumbnail = key;
  const WORD field = GetFieldId(ids::CustomShipStyleEntryWnd::ShipList_Entry_Thumbnail);
  // With an empty key or an unknown texture the picture frame keeps what it showed before.
  if (IDirect3DTexture9* texture = key.empty() ? nullptr : FindNamedTexture(key.c_str()))
    SetPictureFrameTexture(field, key.c_str(), texture, true, false);
}

// Fills a row of either list. For a slot row the title is the role and the description is the
// design's name; for an available design they are the design's own name and description. Null
// texts become empty.
void CCustomShipStyleEntryWnd::SetShip(const char* title, const char* description, classShipTypes* design,
                                       const char* prefix, LONG moduleStyle, classCivilization* race) {
  SetFieldText(GetFieldId(ids::CustomShipStyleEntryWnd::ShipList_Entry_Title), title != nullptr ? title : "");
  SetFieldText(GetFieldId(ids::CustomShipStyleEntryWnd::ShipList_Descrtiption_Title),
               description != nullptr ? description : "");
  // These members have to be set before ShowThumbnail, which reads the design, prefix and module
  // style from them.
  m_design = design;
  m_prefix = prefix != nullptr ? prefix : "";
  m_moduleStyle = moduleStyle;
  m_race = race;
  ShowThumbnail();
}

// Gives a slot row another design: the title keeps naming the role, while the description and
// thumbnail change. With null the row loses its design but goes on showing the old text and
// picture.
void CCustomShipStyleEntryWnd::SetDesign(classShipTypes* design) {
  m_design = design;
  if (design == nullptr) return;
  SetFieldText(GetFieldId(ids::CustomShipStyleEntryWnd::ShipList_Descrtiption_Title),
               design->GetDisplayName());
  ShowThumbnail();
}

// ---- The screen

CCustomShipStyleWnd::CCustomShipStyleWnd(MWin* parent) : classEditFieldWin(parent) {
  // Has to happen before Init loads the package, whose preview window is a control of this type.
  RegisterModelViewType(*controlGroup);
  SetName("CustomShipStyleWnd");
}

CCustomShipStyleWnd::~CCustomShipStyleWnd() = default;

void CCustomShipStyleWnd::Create() {
  // A second call ends here, so the package is loaded and the controls are looked up once.
  if (!CreateOnce(m_created)) return;
  Init();
}

void CCustomShipStyleWnd::Init() {
  // When the package fails to load, the list and preview pointers are not looked up, which is why
  // the other methods test them for null.
  if (!LoadScreenPackage(*this, kStylePackage)) return;
  SetPictureFrame(Field(ids::CustomShipStyleWnd::ShipList_Screen_Back), "./gfx/UM_TitleBack.png");
  SetFieldText(Field(ids::CustomShipStyleWnd::ShipList_Title), StyleText("Title"));
  SetFieldText(Field(ids::CustomShipStyleWnd::ShipList_Avalible_Title), StyleText("AvailableShips"));
  const struct {
    const char* button;
    const char* entry;
  } buttons[] = {{"ShipList_Reset_Button", "ResetBtn"},         {"ShipList_Back_Button", "BackBtn"},
                 {"ShipList_SaveStyle_Button", "SaveShipStyleBtn"}, {"ShipList_Default_Button", "DefaultBtn"},
                 {"ShipList_Change_Button", "ChangeBtn"},       {"ShipList_Play_Button", "PlayBtn"}};
  for (const auto& button : buttons) SetFieldText(Field(button.button), StyleText(button.entry));
  m_slotList = FieldAs<CustomListBox>(Field(ids::CustomShipStyleWnd::ShipList_List_Back));
  m_availableList = FieldAs<CustomListBox>(Field(ids::CustomShipStyleWnd::ShipList_Avalible_List));
  SetColourARGB(ShellScreenColour());
  m_preview = FieldAs<CModelViewWindow>(Field(ids::CustomShipStyleWnd::ShipList_Preview_Window));
  if (m_preview != nullptr) {
    m_preview->Show();
    m_preview->InitCamera();
    m_preview->SetAutoRotation(kStylePreviewTurnSpeed);
    // White light shining straight down.
    m_preview->SetLight(D3DXVECTOR3(0.0f, -1.0f, 0.0f), D3DXCOLOR(1.0f, 1.0f, 1.0f, 1.0f));
    m_preview->SetBackgroundImage("./gfx/", "Grid_Backgorund.png", D3DXCOLOR(1.0f, 0.0f, 0.0f, 1.0f));
  }
}

// Copies the style, so later edits leave the caller's object alone; null keeps the current working
// style. The lists do not change until UpdateFields runs.
void CCustomShipStyleWnd::LoadStyle(const CShipStyle* style) {
  if (style != nullptr) m_style = *style;
}

// Rebuilds both lists from m_style, the working race and the galaxy's designs. Rows are thrown
// away and made anew, so row pointers held from before the call are no longer valid.
void CCustomShipStyleWnd::UpdateFields() {
  classEditFieldWin::UpdateFields();
  SetFieldText(Field(ids::CustomShipStyleWnd::ShipList_Default_Title),
               WithName(StyleText("DefaultShips"), m_style.GetDisplayName()).c_str());
  if (m_slotList == nullptr || m_availableList == nullptr) return;
  m_slotList->ClearEntries();
  m_availableList->ClearEntries();
  // Group 0 lifts the filter that an earlier slot selection left behind.
  m_availableList->SetGroupFilter(0, true);
  m_rowCache.clear();
  classCivilization* race = g_pCustomRaceCiv;
  for (const ShipStyleRole& role : kShipStyleRoles)
    for (DWORD index = 0; index < role.slots; ++index) {
      classShipTypes* design = m_style.GetAITemplate(role.type, index);
      // A slot whose design is missing gets no row. ResetSlot can still set it in m_style, and it
      // then appears at the next rebuild.
      if (design == nullptr) continue;
      auto* row = new CCustomShipStyleEntryWnd(m_slotList, &m_rowCache);
      row->SetShip(WithNumber(StyleText(role.titleKey), index + 1).c_str(), design->GetDisplayName(), design,
                   m_style.GetPrefix(), m_style.GetModuleStyle(), race);
      // SlotRowOfKey finds the row again by this same sum, so ResetSlot must build it the same
      // way. Type and index are also kept apart on the row, as they cannot be read back out of the
      // key.
      row->key = role.type + index;
      row->SetType(role.type);
      row->SetIndex(index);
      m_slotList->AddEntry(row, HullGroup(design), false);
    }
  if (g_pGalaxy != nullptr) {
    const char* prefix = race != nullptr ? race->Ships().GetShipStylePrefix() : nullptr;
    for (classShipTypes* design = g_pGalaxy->Ships().GetFirstShipTemplate(); design != nullptr;
         design = static_cast<classShipTypes*>(design->GetNext())) {
      // Leaves out obsolete designs and those that have no ship configuration for the prefix of
      // the working race's style.
      if (design->IsObsolete() != 0 || !g_pGalaxy->Ships().ShipConfigExists(design, prefix)) continue;
      auto* row = new CCustomShipStyleEntryWnd(m_availableList, &m_rowCache);
      row->SetShip(design->GetDisplayName(), design->GetDescription(), design, m_style.GetPrefix(),
                   m_style.GetModuleStyle(), race);
      // Keyed by design identifier, which is how OnRowSelected finds a slot's own design in this
      // list.
      row->key = static_cast<DWORD>(design->GetIdentifier());
      m_availableList->AddEntry(row, HullGroup(design), false);
    }
  }
  m_slotList->Relayout();
  m_availableList->Relayout();
  m_slotList->SelectFirstEntry();
  for (CustomListBox* list : {m_slotList, m_availableList})
    list->ForEachDisplayed([this](CCustomListBoxEntry* entry) {
      const std::string& name = static_cast<CCustomShipStyleEntryWnd*>(entry)->GetThumbnailName();
      // Noted here so that ReleaseThumbnails can remove the named textures once the rows are gone.
      if (!name.empty()) m_thumbnailNames.push_back(name);
      return true;
    });
}

// Shows the design with the working style's prefix. Model colours 0, 1 and 2 are the race's base,
// trim and engine colours, set before the model is shown; without a working race they stay as they
// are.
void CCustomShipStyleWnd::ShowPreview(const classShipTypes* design) {
  if (m_preview == nullptr || design == nullptr) return;
  const classCivilization* race = g_pCustomRaceCiv;
  if (race != nullptr) {
    m_preview->SetModelColor(0, AppearanceColourFromARGB(race->Banner().m_BaseColor));
    m_preview->SetModelColor(1, AppearanceColourFromARGB(race->Banner().m_TrimColor));
    m_preview->SetModelColor(2, AppearanceColourFromARGB(race->Banner().m_EngineColor));
  }
  // The install's data folder, then the player's.
  ShowShipConfigInPreview(m_preview, design->GetModel(), m_style.GetPrefix(),
                          {InstallShipTemplateFolder(), GetUserDataDirectory() + "\\shiptemplates\\"}, race);
}

// Handles a selection in either list: both update the preview, but only a slot row goes on to
// change the available list.
void CCustomShipStyleWnd::OnRowSelected(CCustomShipStyleEntryWnd* row) {
  if (row == nullptr) return;
  if (row->Design() != nullptr) ShowPreview(row->Design());
  // A row of the available list stops here, so choosing a design does not filter its own list
  // again.
  if (row->ownerList != m_slotList || m_availableList == nullptr) return;
  // The available list shows the designs of the slot's hull class and
  // selects the slot's own design there.
  CCustomListBoxEntry* found =
      row->Design() != nullptr ? m_availableList->FindEntryByKey(static_cast<DWORD>(row->Design()->GetIdentifier()))
                               : nullptr;
  m_availableList->SetGroupFilter(row->group, true);
  // The slot's design is looked up by key, whatever is displayed, so its group is checked against
  // the new filter before it is selected.
  if (found != nullptr && found->group == row->group) {
    m_availableList->SelectEntry(found, false);
    return;
  }
  // If the slot's own design is not on offer, the first displayed row is taken instead; returning
  // false ends the walk after it. An empty group selects nothing.
  CCustomListBoxEntry* first = nullptr;
  m_availableList->ForEachDisplayed([&first](CCustomListBoxEntry* entry) {
    first = entry;
    return false;
  });
  if (first != nullptr) m_availableList->SelectEntry(first, true);
}

CCustomShipStyleEntryWnd* CCustomShipStyleWnd::SelectedSlotRow() const {
  // The cast holds because UpdateFields puts no other kind of row into this list.
  return m_slotList != nullptr ? static_cast<CCustomShipStyleEntryWnd*>(m_slotList->GetSelectedEntry()) : nullptr;
}

// The key is the ship type plus the slot index. Null when the slot has no row, as happens when its
// design was missing at the last rebuild.
CCustomShipStyleEntryWnd* CCustomShipStyleWnd::SlotRowOfKey(LONG key) const {
  return m_slotList != nullptr ? static_cast<CCustomShipStyleEntryWnd*>(m_slotList->FindEntryByKey(static_cast<DWORD>(key)))
                               : nullptr;
}

// Puts the selected available design into the selected slot. Both lists need a selection,
// otherwise nothing changes. The row and m_style are updated together, so that what is shown is
// what gets saved.
void CCustomShipStyleWnd::AssignSelectedDesign() {
  CCustomShipStyleEntryWnd* slot = SelectedSlotRow();
  auto* available =
      m_availableList != nullptr ? static_cast<CCustomShipStyleEntryWnd*>(m_availableList->GetSelectedEntry()) : nullptr;
  if (slot == nullptr || available == nullptr || available->Design() == nullptr) return;
  slot->SetDesign(available->Design());
  m_style.SetAITemplate(slot->Type(), slot->Index(), available->Design());
  if (slot->selected != 0) m_slotList->SelectEntry(slot, true);
}

// Puts a slot back to its default design, in m_style by name and in the row by looking that name
// up in the galaxy. For the frigate role, index 2 gives "FrigateTemplate3_t".
void CCustomShipStyleWnd::ResetSlot(DWORD type, DWORD index) {
  const ShipStyleRole* role = FindShipStyleRole(type);
  if (role == nullptr || index >= role->slots) {
    // The screen only resets slots of its own rows: a slot outside the
    // table is a caller's mistake, and changes nothing.
    DebugMessage("CustomShipStyleWnd: no ship style slot %lu + %lu", static_cast<unsigned long>(type),
                 static_cast<unsigned long>(index));
    return;
  }
  const std::string name = DefaultShipStyleDesign(*role, index);
  m_style.SetAITemplateByName(type, index, name.c_str());
  CCustomShipStyleEntryWnd* row = SlotRowOfKey(static_cast<LONG>(type + index));
  // m_style has been reset by now; without a row there is just nothing to redraw.
  if (row == nullptr) return;
  row->SetDesign(g_pGalaxy != nullptr ? g_pGalaxy->Ships().FindShipTemplateByName(name.c_str(), 0, 0)
                                      : nullptr);
  if (row->selected != 0) m_slotList->SelectEntry(row, true);
}

void CCustomShipStyleWnd::ResetAllSlots() {
  // Goes by the role table and not by the rows, so slots without a row are reset too.
  for (const ShipStyleRole& role : kShipStyleRoles)
    for (DWORD index = 0; index < role.slots; ++index) ResetSlot(role.type, index);
}

// Gives the galaxy its own copy of m_style and returns it; m_style remains the screen's to edit.
// Null without a galaxy. The pointer goes stale once a style of the same name is registered again.
CShipStyle* CCustomShipStyleWnd::RegisterWorkingStyle() {
  if (g_pGalaxy == nullptr) return nullptr;
  // Whether the race uses the old style has to be settled before AddShipStyle, because the old
  // object is gone after that call.
  const CShipStyle* old = g_pGalaxy->Ships().FindShipStyle(m_style.GetName());
  const bool raceHadIt =
      old != nullptr && g_pCustomRaceCiv != nullptr && g_pCustomRaceCiv->Ships().GetShipStyle() == old;
  // The galaxy replaces a style of the same name in its place (so it keeps
  // its position) and deletes the old one.
  auto* copy = new CShipStyle(m_style);
  g_pGalaxy->Ships().AddShipStyle(copy);
  // Takes over the number the registered copy carries, so the working style and the galaxy's
  // agree.
  m_style.SetStyleNumber(copy->GetStyleNumber());
  // The working race is no empire of the galaxy: it follows by hand.
  if (raceHadIt) SetRaceShipStyle(g_pCustomRaceCiv, copy);
  return copy;
}

// Unlike RegisterWorkingStyle alone, this gives the race the style even if it used a different one
// before.
void CCustomShipStyleWnd::ApplyStyleToRace() {
  CShipStyle* style = RegisterWorkingStyle();
  if (style != nullptr) SetRaceShipStyle(g_pCustomRaceCiv, style);
}

// Renames the working style, writes its file and registers it under the new name. Registration
// goes by name, so a style stored under the former name stays in the galaxy.
bool CCustomShipStyleWnd::SaveStyleAs(const char* name) {
  const std::string path = CustomShipStyleFilePath(name);
  if (path.empty()) {
    // The name becomes a file name: one with a separator or ".." would
    // write outside the styles folder.
    ShowStyleMessage("ErrorMsgs", "InvalidFileName");
    return false;
  }
  // The name is set before writing and registering, as both take it from m_style.
  m_style.SetName(name);
  m_style.SetDisplayName(name);
  SetFieldText(Field(ids::CustomShipStyleWnd::ShipList_Default_Title),
               WithName(StyleText("DefaultShips"), name).c_str());
  plat::CreateFolder(CustomShipStyleFolder());
  // A failed write is remembered, not returned at once: the style is still registered and can be
  // used in this run, while the caller gets false.
  const bool written = m_style.WriteXml(path.c_str()) == S_OK;
  RegisterWorkingStyle();
  if (!written) {
    DebugError("Could not write the ship style %s", path.c_str());
    ShowStyleMessage("ErrorMsgs", "SaveShipStyleFailed");
  }
  return written;
}

// Removes the file, takes the style off the working race, drops it from the galaxy and then
// rewrites the saved races that name it. A race must let go of the style before RemoveShipStyle,
// or it would keep a pointer to a removed object.
void CCustomShipStyleWnd::DeleteShipStyle(const char* name) {
  const std::string path = CustomShipStyleFilePath(name);
  if (path.empty()) return;
  // The file of the folder the dialog listed.
  plat::DeleteFile(path);
  if (g_pGalaxy == nullptr) return;
  if (g_pCustomRaceCiv != nullptr &&
      g_pCustomRaceCiv->Ships().GetShipStyle() == g_pGalaxy->Ships().FindShipStyle(name))
    SetRaceShipStyle(g_pCustomRaceCiv, nullptr);
  g_pGalaxy->Ships().RemoveShipStyle(name);
  if (g_pGalaxy->Ships().GetShipStyleCount() == 0) return;
  // Every saved race that used the style is saved again without one.
  for (const std::string& raceName : RacesUsingStyle(name)) {
    // The race file is loaded first, so that the record used below matches what is on disk. A race
    // whose name gives no path or whose file does not load is passed over.
    std::string racePath;
    if (!MakeCustomRaceFilePath(racePath, GetUserDataDirectory().c_str(), raceName.c_str())) continue;
    if (!LoadRacesFile(racePath.c_str(), -1)) continue;
    // Looked up after the load, since that may have replaced the record.
    const RaceConfig* race = FindRaceConfig(raceName.c_str());
    if (race == nullptr) continue;
    // A temporary civilization carries the race from its record to the file. It is initialised and
    // emptied before the record is applied, so that no starting values end up in the saved race.
    auto civ = std::make_unique<CivilizationState>(RACE_ID_CUSTOM);
    civ->Lifecycle().InitNewGame();
    civ->Research().ResetResearch(g_pGalaxy->Techs().GetTechCount());
    ClearRaceFields(civ.get());
    g_pGalaxy->Creation().ApplyRaceConfiguration(civ.get(), race, false);
    // Must follow ApplyRaceConfiguration, because the record applied there still names the deleted
    // style.
    SetRaceShipStyle(civ.get(), nullptr);
    if (!WriteRaceXml(racePath.c_str(), civ.get())) DebugError("Could not save the custom race %s", racePath.c_str());
    // Reads the file back so the race list stops naming the style as well.
    LoadRacesFile(racePath.c_str(), -1);
  }
}

// Clears the rows before removing the textures they display. Both lists are empty afterwards,
// until UpdateFields fills them again.
void CCustomShipStyleWnd::ReleaseThumbnails() {
  if (m_slotList != nullptr) m_slotList->ClearEntries();
  if (m_availableList != nullptr) m_availableList->ClearEntries();
  m_rowCache.clear();
  for (const std::string& name : m_thumbnailNames) RemoveNamedTexture(name.c_str());
  m_thumbnailNames.clear();
}

LONG CCustomShipStyleWnd::OnMessage(MWin*, DWORD message, WPARAM, LPARAM lparam) {
  // The low word of the message is the id of the control or row; MWinKind gives the kind of
  // message.
  const WORD control = static_cast<WORD>(message & 0xFFFF);
  switch (MWinKind(message)) {
    case MWIN_MSG_ACTIVATE:
      // 0xFFFF stands for no control, so it is turned away before it can equal the id of a button
      // the package does not have.
      if (control == 0xFFFF) return 0;
      if (control == Field(ids::CustomShipStyleWnd::ShipList_Back_Button)) {
        // Back does not register the working style; changes that were not saved or applied never
        // reach the race.
        RefreshAppearancePage();
        if (g_pCustomRaceWnd != nullptr) g_pCustomRaceWnd->Show();
        Hide(0);
      } else if (control == Field(ids::CustomShipStyleWnd::ShipList_Play_Button)) {
        // Applied before the appearance page is refreshed, so that the page already finds the new
        // style on the race.
        ApplyStyleToRace();
        if (g_pCustomRaceWnd != nullptr) g_pCustomRaceWnd->Show();
        RefreshAppearancePage();
        Hide(0);
      } else if (control == Field(ids::CustomShipStyleWnd::ShipList_Reset_Button)) {
        ResetAllSlots();
      } else if (control == Field(ids::CustomShipStyleWnd::ShipList_Change_Button)) {
        AssignSelectedDesign();
      } else if (control == Field(ids::CustomShipStyleWnd::ShipList_Default_Button)) {
        if (CCustomShipStyleEntryWnd* slot = SelectedSlotRow()) ResetSlot(slot->Type(), slot->Index());
      } else if (control == Field(ids::CustomShipStyleWnd::ShipList_SaveStyle_Button)) {
        // Nothing is written at this point: the dialog just opens with the working style's current
        // name filled in.
        if (CSaveCustomShipStyleWnd* dialog = g_pSaveCustomShipStyleWnd) {
          dialog->BringToFront(0);
          dialog->SetPopup(1);
          dialog->Show();
          dialog->SetFileName(m_style.GetName());
        }
      }
      return 0;
    case MWIN_MSG_ROW_DOUBLECLICK: {
      // Only a design of the available list is assigned by a double click.
      if (m_availableList != nullptr && m_availableList->FindRowById(control) != nullptr) AssignSelectedDesign();
      return 1;
    }
    case MWIN_MSG_LIST_SELECT:
      // The message carries the selected entry in lparam. An entry of another row type casts to
      // null, which OnRowSelected ignores.
      OnRowSelected(dynamic_cast<CCustomShipStyleEntryWnd*>(reinterpret_cast<CCustomListBoxEntry*>(lparam)));
      return 0;
    default:
      return 0;
  }
}

// Returns null in the base edition, so callers must test the result. Otherwise the screen is
// registered in g_pCustomShipStyleWnd and starts hidden; its controls come later, with Create.
CCustomShipStyleWnd* CreateCustomShipStyleWindow(MWin* parent) {
  // The base game has no custom ship styles.
  if (IsBaseEdition()) return nullptr;
  auto* screen = new CCustomShipStyleWnd(parent);
  screen->registration.Register(screen, g_pCustomShipStyleWnd);
  screen->Hide(0);
  return screen;
}
