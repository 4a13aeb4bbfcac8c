// Saving a design: the name checks, the overwrite question's answer, the
// design and its template handed to the galaxy with their component
// definitions, configuration and XML files, thumbnails and news; and the
// hooks that keep the designer's row cache in step with designs and
// definitions that go away.
//
// Files are written only into the player's own folders, under names that
// passed the file-name check (no separator, no dot): a typed name can never
// reach outside them. A failed write is logged with its path; the design
// stays registered (its model then comes from its component list).
#include <algorithm>
#include <cstring>
#include <string>

#include "control_ids/ShipDesignWnd.h"
#include "core/debug_log.h"
#include "core/edition.h"
#include "core/game_state_lock.h"
#include "core/ini_file.h"
#include "core/safe_format.h"
#include "core/string_table.h"
#include "core/text_helpers.h"
#include "data/component_def.h"
#include "data/empire_records.h"
#include "data/record_io.h"
#include "data/ship_definition_file.h"
#include "data/ship_types.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_messages.h"
#include "empire/civilization_orders.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_order_cleanup.h"
#include "galaxy/galaxy_ships.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/format.h"
#include "ports/ui_port.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/named_textures.h"
#include "ui/screens/game/galaxy_map_thumbnails.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/prompt_builders.h"
#include "ui/screens/game/prompts.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/research/component_entry_wnd.h"
#include "ui/screens/research/ship_design_screen.h"
#include "ui/screens/research/ship_design_window.h"
#include "ui/screens/research/ship_upgrade_wnd.h"
#include "platform/safeguards.h"

namespace {

// The news of a saved design.
constexpr LONG kSavedDesignNewsKind = 34;

classCivilization* SavingEmpire() {
  return g_pGalaxy != nullptr ? g_pGalaxy->GetCivilization(g_ulLocalPlayerID) : nullptr;
}

std::string SavedTemplateName(const classShipTypes& design) { return std::string(design.GetName()) + "_t"; }

// The component definition of a saved design or template.
void FillSavedDesignBucket(CComponentDef& bucket, const classShipTypes& design, LONG componentClass) {
  bucket = CComponentDef();
  bucket.AddInt("Version", GetShipDesignVersion());
  bucket.AddValue("Name", design.GetName());
  bucket.AddValue("DisplayName", design.GetDisplayName());
  bucket.AddValue("Model", design.GetModel());
  bucket.AddValue("Image", design.GetModel());
  bucket.AddValue("Thumbnail", design.GetModel());
  bucket.AddValue("Description", design.GetDescription());
  bucket.AddInt("ComponentClass", componentClass);
  bucket.CacheFields();
}

// Writes the ship configuration of a saved design or template into the
// player's folder of its kind (the 3D view holds the placed parts). A failure
// is logged with the path; the record stays registered, and its model then
// comes from its component list.
void WriteSavedConfig(CShipDesignWindow* view, const classShipTypes& record, const char* prefix) {
  if (view == nullptr) return;
  const bool isTemplate = record.IsTemplate() != 0;
  const std::string file = GetComponentModelFile(record.GetSourceDefinition(), prefix);
  const DWORD version = static_cast<DWORD>(GetShipDesignVersion());
  const HRESULT written = isTemplate ? view->SaveTemplateConfig(file.c_str(), version)
                                     : view->SaveShipConfig(file.c_str(), version);
  if (FAILED(written)) {
    const std::string folder = isTemplate ? GetShipTemplatesDirectory() : GetShipsDirectory();
    DebugError("Ship %s %s: the configuration %s\\%s was not written; it keeps its parts list.",
               isTemplate ? "template" : "design", record.GetName(), folder.c_str(), file.c_str());
  }
}

// Removes a thumbnail the map rendered into the player's thumbnail folder,
// so that it is rendered again. The key's file name must be a plain name.
void DeleteThumbnailFile(const std::string& key) {
  const std::size_t slash = key.find_last_of("/\\");
  std::string file = slash == std::string::npos ? key : key.substr(slash + 1);
  constexpr std::string_view kExtension = ".png";
  if (file.size() <= kExtension.size() ||
      file.compare(file.size() - kExtension.size(), kExtension.size(), kExtension) != 0)
    return;
  const std::string stem = file.substr(0, file.size() - kExtension.size());
  if (IsValidFileName(reinterpret_cast<const unsigned char*>(stem.c_str())) == 0) {
    DebugError("Thumbnail \"%s\" is not a plain file name; not deleted.", file.c_str());
    return;
  }
  const std::string path = plat::UserDataFolder() + "/Gfx/Thumbnails/" + file;
  if (plat::FileExists(path)) plat::DeleteFile(path);
}

// The key of the design's thumbnail in a style for the local player, as the
// map names it (numbered by the empire's race).
std::string ThumbnailKey(const classShipTypes& design, const char* prefix) {
  const classCivilization* local = SavingEmpire();
  std::string key;
  design.GetThumbnailPath(
      prefix != nullptr ? prefix : "",
      local != nullptr ? local->Banner().m_RaceID : static_cast<LONG>(g_ulLocalPlayerID), key);
  return key;
}

// The thumbnail of the design for the local empire: the cached texture goes
// and the map renders it again.
void RenewThumbnail(const classShipTypes& design) {
  classCivilization* local = SavingEmpire();
  if (local == nullptr) return;
  const char* prefix = local->Ships().GetShipStylePrefix();
  std::string key = ThumbnailKey(design, prefix);
  RemoveNamedTexture(key.c_str());
  EnsureShipThumbnail(&design, prefix != nullptr ? prefix : "", local->Banner().m_ModuleStyle,
                      static_cast<LONG>(g_ulLocalPlayerID), &key);
}

void EnsureLocalThumbnail(const classShipTypes* design) {
  classCivilization* local = SavingEmpire();
  if (design == nullptr || local == nullptr) return;
  const char* prefix = local->Ships().GetShipStylePrefix();
  std::string key;
  EnsureShipThumbnail(design, prefix != nullptr ? prefix : "", local->Banner().m_ModuleStyle,
                      static_cast<LONG>(g_ulLocalPlayerID), &key);
}

// The text of a "Dialog" entry as a format.
const char* SaveDialogText(const char* entry) {
  const char* text = g_pStringTable != nullptr ? g_pStringTable->GetString("Dialog", entry, 1) : nullptr;
  return text != nullptr ? text : entry;
}

}  // namespace

// ---- Beginning a save ---------------------------------------------------------

void CShipDesignScreen::BeginSave() {
  if (m_pDesign == nullptr) return;
  WORD classField = 0xFFFF;
  if (FindFieldId(ids::ShipDesignWnd::SDesign_Class_Value, &classField) != 0) {
    const char* typed = GetFieldEntryText(classField);
    if (typed == nullptr) typed = GetFieldText(classField);
    std::string name = typed != nullptr ? typed : "";
    m_pDesign->SetDisplayName(name.c_str());
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    m_pDesign->SetName(name.c_str());
  }
  m_pDesign->SetUserDefined(1);
  UIOpenShipDescription(m_pDesign);
}

void CShipDesignScreen::SaveChecked(bool asTemplate) {
  if (m_pDesign == nullptr || g_pGalaxy == nullptr) return;
  // A player command over the galaxy's design lists, which the AI worker
  // adds to during its phases.
  GameStateGuard state;
  classShipTypes* keptTemplate = nullptr;
  // The base game has no templates.
  if (asTemplate && !IsBaseEdition()) {
    classShipTypes* existing =
        g_pGalaxy->Ships().FindShipTemplateByName(SavedTemplateName(*m_pDesign).c_str(), 0, 0);
    if (existing == nullptr) {
      MakeTemplate(-1);
    } else if (existing->IsUserDefined() == 0 || existing->IsMod() != 0) {
      UIShowCannotOverwriteShipDesign(existing);
      return;
    } else {
      keptTemplate = existing;
    }
  }
  classShipTypes* existing = g_pGalaxy->Ships().FindShipTypeByName(m_pDesign->GetName(), true);
  if (existing != nullptr) {
    if (existing->IsMod() != 0 || existing->IsUserDefined() == 0) {
      UIShowCannotOverwriteShipDesign(existing);
      return;
    }
    // The new design takes the old one's place (AddShipType renames it).
    m_pDesign->SetIdentifier(existing->GetIdentifier());
    UIPromptOverwriteShipDesign(existing, keptTemplate, m_pDesign);
    return;
  }
  if (const CComponentDef* part = FindComponentDef(m_pDesign->GetName());
      part != nullptr && part->GetComponentClass() != kClassDesign) {
    UIShowCannotNameSameAsComponent();
    return;
  }
  m_pDesign->SetIdentifier(-1);
  if (keptTemplate != nullptr)
    UIPromptOverwriteShipDesign(nullptr, keptTemplate, nullptr);
  else
    SaveDesign(true);
}

void CShipDesignScreen::AnswerOverwrite(classShipTypes* oldDesign, classShipTypes* oldTemplate, int button) {
  if (button != 1) {
    // Keep designing: the design stays as it was, unsaved.
    if (oldDesign != nullptr) SaveDesign(false);
    return;
  }
  if (g_pGalaxy == nullptr) return;
  GameStateGuard state;
  if (oldDesign != nullptr && oldDesign->IsTemplate() == 0) oldDesign->SetObsolete(1);
  if (oldTemplate != nullptr) {
    oldTemplate->SetObsolete(1);
    RenewThumbnail(*oldTemplate);
  }
  // Modifying a design that has ships: offer to refit them all.
  if (m_pSourceDesign != nullptr && oldDesign != nullptr && g_pUpgradeShipWnd != nullptr &&
      m_pDesign != nullptr &&
      g_pGalaxy->Objects().CountShipsOfType(oldDesign, static_cast<LONG>(g_ulLocalPlayerID), false) > 0) {
    g_pUpgradeShipWnd->SetUpgradeClass(oldDesign);
    m_pendingUpgradeFrom = oldDesign;
  }
  EnsureLocalThumbnail(oldDesign);
  // A template is made whether or not its box was ticked.
  MakeTemplate(oldTemplate != nullptr ? oldTemplate->GetIdentifier() : -1);
  SaveDesign(true);
}

// ---- Handing the design to the galaxy -----------------------------------------

void CShipDesignScreen::SaveDesign(bool save) {
  if (!save) {
    if (g_pGameScreen != nullptr) g_pGameScreen->SwitchScreen(kGameScreenMode, false);
    return;
  }
  classShipTypes* saved = m_pDesign;
  if (saved != nullptr && g_pGalaxy != nullptr) {
    classCivilization* local = SavingEmpire();
    {
      GameStateGuard state;
      saved->SetTemplate(0);
      g_pGalaxy->Ships().AddShipType(saved);
      // The galaxy owns it from here on.
      m_pDesign = nullptr;
      if (local != nullptr) saved->SetOwner(local->Ships().GetNameHash());
      saved->SetModel(
          plat::Format("UD_%s%lu", saved->GetName(), static_cast<unsigned long>(saved->GetVersion()))
              .c_str());
      FillSavedDesignBucket(m_designBucket, *saved, kClassDesign);
      CComponentDef* registered = RegisterComponentDef(m_designBucket);
      saved->SetSourceDefinition(registered);
      EraseEntriesOf(registered);
    }
    DeleteThumbnailFile(ThumbnailKey(*saved, StylePrefix()));
    WriteSavedConfig(m_pDesignView, *saved, StylePrefix());
    if (GetPreferenceInt("GameOptions", "SaveShipDesignsToDisk", 0) != 0 && saved->SaveDesignXml(0) != 0)
      DebugError("Ship design %s: its design file was not written; the design stays registered.",
                 saved->GetName());
    SwitchFromSourceDesign(*saved);
    if (local != nullptr) RenewThumbnail(*saved);
    PostDesignNews(*saved);
    m_modified = false;
  }
  ResetDesign();
  if (g_pGameScreen != nullptr) g_pGameScreen->SwitchScreen(kShipyardMode, false);
  // The refit of an overwritten design's ships is offered over the
  // shipyard, once the new design has the galaxy's identifier.
  if (m_pendingUpgradeFrom != nullptr && g_pUpgradeShipWnd != nullptr && saved != nullptr &&
      m_pDesign == nullptr) {
    g_pUpgradeShipWnd->ChooseUpgradeTarget(saved->GetIdentifier());
    g_pUpgradeShipWnd->BringToFront(1);
    g_pUpgradeShipWnd->Show();
  }
  m_pendingUpgradeFrom = nullptr;
}

void CShipDesignScreen::SwitchFromSourceDesign(const classShipTypes& design) {
  classShipTypes* source = m_pSourceDesign;
  if (source == nullptr || source->IsTemplate() != 0 || std::strcmp(source->GetName(), design.GetName()) == 0)
    return;
  GameStateGuard state;
  if (std::strcmp(source->GetDisplayName(), design.GetDisplayName()) == 0) source->SetObsolete(1);
  if (classCivilization* local = SavingEmpire())
    local->Orders().ReplaceDesignAtStarports(source, const_cast<classShipTypes*>(&design), 0);
}

void CShipDesignScreen::PostDesignNews(const classShipTypes& design) {
  classCivilization* local = SavingEmpire();
  // The base game posts no news of designs.
  if (local == nullptr || IsBaseEdition()) return;
  std::string text;
  if (m_pSourceDesign != nullptr)
    FormatTableText(text, SaveDialogText("UpgradedShipDesignEvent"), "%s %s",
                    m_pSourceDesign->GetDisplayName(), design.GetDisplayName());
  else
    FormatTableText(text, SaveDialogText("DesignedNewShipEvent"), "%s", design.GetDisplayName());
  ONNMessage news;
  news.m_Kind = kSavedDesignNewsKind;
  CopyToField(news.m_Headline, ONNMessage::TEXT_SIZE, text.c_str());
  GameStateGuard state;
  local->Messages().PostMessage(news, true);
}

void CShipDesignScreen::MakeTemplate(LONG replaceId) {
  if (g_pGalaxy == nullptr || m_pDesign == nullptr || IsBaseEdition()) return;
  classCivilization* local = SavingEmpire();
  auto* record = new classShipTypes();
  {
    GameStateGuard state;
    classShipTypes* replaced = replaceId >= 0 ? g_pGalaxy->Ships().FindShipTemplateById(replaceId) : nullptr;
    if (replaced == nullptr)
      replaced = g_pGalaxy->Ships().FindShipTemplateByName(SavedTemplateName(*m_pDesign).c_str(), 0, 0);
    if (replaced != nullptr) replaced->SetObsolete(1);
    record->CopyFrom(*m_pDesign);
    record->SetIdentifier(replaced != nullptr ? replaced->GetIdentifier() : -1);
    record->StripToHull();
    if (local != nullptr) record->SetOwner(local->Ships().GetNameHash());
    record->SetTemplate(1);
    g_pGalaxy->Ships().AddShipTemplate(record);
    record->SetModel(
        plat::Format("UD_T_%s%lu", record->GetName(), static_cast<unsigned long>(record->GetVersion()))
            .c_str());
    record->SetName(SavedTemplateName(*record).c_str());
    CComponentDef bucket;
    FillSavedDesignBucket(bucket, *record, kClassTemplate);
    CComponentDef* registered = RegisterComponentDef(bucket);
    record->SetSourceDefinition(registered);
    EraseEntriesOf(registered);
  }
  DeleteThumbnailFile(ThumbnailKey(*record, StylePrefix()));
  WriteSavedConfig(m_pDesignView, *record, StylePrefix());
  if (record->SaveDesignXml(1) != 0)
    DebugError("Ship template %s: its design file was not written; the template stays registered.",
               record->GetName());
  if (local != nullptr) RenewThumbnail(*record);
}

// ---- Designs and definitions that go away ---------------------------------------

void CShipDesignScreen::EraseEntriesOf(const CComponentDef* component) {
  if (component == nullptr) return;
  auto [first, last] = m_entryCache.equal_range(const_cast<CComponentDef*>(component));
  for (auto it = first; it != last; ++it) {
    CComponentEntryWnd* row = it->second;
    // The selection only points into the cache: it must not outlive the row.
    if (row == m_pSelectedEntry) m_pSelectedEntry = nullptr;
    // A row the parts list shows goes from it (the list only links it).
    const auto shown = std::find(m_shownRows.begin(), m_shownRows.end(), row);
    if (shown != m_shownRows.end()) {
      if (row->ownerList != nullptr) row->ownerList->RemoveEntry(row);
      m_shownRows.erase(shown);
      row->Release();
    }
    row->Release();
  }
  m_entryCache.erase(first, last);
}

void CShipDesignScreen::OnDesignDeleted(classShipTypes* design) {
  if (design == nullptr || design->IsUserDefined() == 0) return;
  // Its picture in the empire's style goes from the player's folder; the
  // texture stays while ships of the design still show it.
  classCivilization* local = SavingEmpire();
  const std::string key =
      ThumbnailKey(*design, local != nullptr ? local->Ships().GetShipStylePrefix() : nullptr);
  DeleteThumbnailFile(key);
  if (g_pGalaxy == nullptr || g_pGalaxy->Objects().CountShipsOfType(design, -1, false) == 0)
    RemoveNamedTexture(key.c_str());
  EraseEntriesOf(design->GetSourceDefinition());
}

void CShipDesignScreen::OnDesignRemoved(classShipTypes* design) {
  if (design == nullptr) return;
  if (CComponentDef* component = FindComponentDef(design->GetName())) {
    EraseEntriesOf(component);
    RemoveComponentDef(component);
  }
  design->SetSourceDefinition(nullptr);
}

void CShipDesignScreen::ForgetEntries() {
  if (IsCreated() == 0) return;
  ReleaseEntryCache();
}

void CShipDesignScreen::ClearPartsList() {
  if (IsCreated() == 0) return;
  if (m_pPartsList != nullptr) m_pPartsList->ClearEntries();
  for (CComponentEntryWnd* row : m_shownRows) row->Release();
  m_shownRows.clear();
}

// ---- The hooks the prompts, the game reset and the galaxy reach ----------------

void NotifyDesignScreenDesignRemoved(classShipTypes* design) {
  if (g_pShipDesignScreen != nullptr && g_pShipDesignScreen->IsCreated())
    g_pShipDesignScreen->OnDesignRemoved(design);
}

void CShipDesignScreen::ForgetDesign(classShipTypes* design) {
  if (IsCreated()) OnDesignRemoved(design);
}

void NotifyDesignScreenDefsCleared() {
  if (g_pShipDesignScreen != nullptr && g_pShipDesignScreen->IsCreated())
    g_pShipDesignScreen->ForgetEntries();
}
