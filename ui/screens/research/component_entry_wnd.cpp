/*
 * Builds the list rows that show ship parts and the picture cells of the designer's slot grid.
 * Filling a part row derives its name, stat text, picture path and model file from the component,
 * keeps them in members and pushes them to the controls, but only marks the picture as pending. A
 * later LoadThumbnail call swaps in a cached or freshly rendered texture, and DeleteThumbnail
 * makes the picture pending again. Slot cells hold no such state: they show the picture they are
 * given and turn clicks into selection changes or a notice to the design screen.
 */
#include "ui/screens/research/component_entry_wnd.h"

#include <cstdio>
#include <cstring>

#include "core/debug_log.h"
#include "core/render_lock.h"
#include "core/string_table.h"
#include "data/component_def.h"
#include "data/game_types.h"
#include "data/ship_types.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_ships.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/format.h"
#include "platform/text.h"
#include "ports/interface_color.h"
#include "scene3d/resource_manager.h"
#include "ui/framework/named_textures.h"
#include "ui/screens/game/galaxy_map_thumbnails.h"
#include "ui/screens/research/ship_design_screen.h"
#include "ui/screens/research/ship_design_window.h"
#include "platform/safeguards.h"

namespace {

constexpr const char* kEntryTable = "SDesignEntryWnd";
constexpr const char* kEntryPackage = "screens\\SDesignEntryWnd.dxpack";
constexpr const char* kEntryBack = "SDesign_Part_Entry_Back";
constexpr const char* kEntryName = "SDesign_Part_Name_Title";
constexpr const char* kEntryStat = "SDesign_Part_Stat_Title";
constexpr const char* kEntryPicture = "SDesign_Part_Picture";
constexpr const char* kSlotPackage = "screens\\ShipDesignSlotWnd.dxpack";
constexpr const char* kSlotBack = "SDesign_Slots_Entry_Back";
constexpr const char* kSlotPicture = "SDesign_ListGrid_Picture";

// The thumbnail cache folder's game path as rows name it; the "Nothing"
// row writes its folder in lower case.
constexpr const char* kThumbnailFolder = "./Gfx/Thumbnails/";

// One fifteenth: a range value in parsecs.
constexpr double kParsecsPerRange = 0.0666667;

// A missing string table or entry gives an empty string, so callers can pass the result's c_str()
// straight to Format.
std::string PartText(const char* table, const char* entry) {
  const char* text = g_pStringTable != nullptr ? g_pStringTable->GetString(table, entry) : nullptr;
  return text != nullptr ? text : std::string();
}
std::string PartLabel(const char* entry) { return PartText(kEntryTable, entry); }

// Null until a galaxy exists, so LoadThumbnail tests the result before it renders anything.
classCivilization* PartLocalEmpire() {
  if (g_pGalaxy == nullptr) return nullptr;
  return g_pGalaxy->GetCivilization(g_ulLocalPlayerID);
}

// The record a design or template row stands for (obsolete designs left out).
classShipTypes* PartRecordOf(const CComponentDef* component, LONG componentClass) {
  // Both lookups go by name, so a component without one cannot stand for a record.
  if (g_pGalaxy == nullptr || component == nullptr || component->GetName() == nullptr) return nullptr;
  if (componentClass == COMPONENT_SHIP)
    return g_pGalaxy->Ships().FindShipTypeByName(component->GetName(), false);
  if (componentClass == COMPONENT_SHIPTEMPLATE)
    return g_pGalaxy->Ships().FindShipTemplateByName(component->GetName(), 0, 0);
  // Ordinary parts have no record; FillComponentEntry then keeps the component's own name.
  return nullptr;
}

// The file name a row's picture path gives inside the thumbnail cache folder,
// or "" when the path lies elsewhere or the name could leave the folder.
std::string ThumbnailFileName(const std::string& picturePath) {
  // The prefix is 17 characters and is compared without case: "./gfx/thumbnails/S0_Laser.png"
  // gives "S0_Laser.png". A path of just the folder is no longer than the prefix and gives "".
  const std::size_t prefix = std::strlen(kThumbnailFolder);
  if (picturePath.size() <= prefix ||
      !plat::EqualsNoCase(std::string_view(picturePath).substr(0, prefix), kThumbnailFolder))
    return {};
  std::string name = picturePath.substr(prefix);
  // What is left must be a bare file name. Separators, a drive colon or ".." refuse the whole
  // name, even a harmless one such as "a..b.png".
  if (name.find_first_of("/\\:") != std::string::npos || name.find("..") != std::string::npos) return {};
  return name;
}

}  // namespace

// ---- Component rows -------------------------------------------------------------

namespace {

// A drag that begins or ends over a row is the designer's (it chooses the
// row's part, or drops the chosen one): the row lets it pass on to its
// list's parent, where a list row would answer it for the control under the
// pointer.
LONG ComponentEntryProc(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  // The two constants bound an inclusive range, so every message kind numbered between them is
  // passed on as well.
  if (kind >= CShipDesignScreen::kDragPickKind && kind <= CShipDesignScreen::kDragDropKind) return 0;
  return CustomListEntryProc(window, message, wparam, lparam);
}

}  // namespace

CComponentEntryWnd::CComponentEntryWnd(MWin* list, ComponentRowTemplate* rowTemplate)
    : CCustomListBoxEntry(list) {
  // Null when the parent is not a CustomListBox.
  ownerList = dynamic_cast<CustomListBox*>(list);
  LoadPlanetRow(*this, "ComponentEntryWnd", kEntryPackage, kEntryBack, rowTemplate);
  messageProc = &ComponentEntryProc;
}

CComponentEntryWnd::~CComponentEntryWnd() = default;

void CComponentEntryWnd::Create() { m_created = true; }

LONG CComponentEntryWnd::OnMessage(MWin*, DWORD, WPARAM, LPARAM) { return 0; }

// Also -1 for a "Nothing" row, because SetNothing drops the component.
LONG CComponentEntryWnd::GetEntryComponentClass() const {
  return m_component != nullptr ? m_component->GetComponentClass() : -1;
}

// A null component leaves the row exactly as it was. The component is kept as a plain pointer, so
// it must outlive its use by the row. The record set through SetRecord is not touched here.
void CComponentEntryWnd::FillComponentEntry(CComponentDef* component, const char* stylePrefix, LONG value) {
  if (component == nullptr) return;
  m_component = component;
  m_nothing = false;
  const LONG componentClass = component->GetComponentClass();
  // Must be set before GetDescriptionText runs below, since that prints m_sizeValue and does not
  // ask the component for its size.
  m_sizeValue = component->GetSize();
  const char* displayName = component->GetString("DisplayName", nullptr);
  m_name = displayName != nullptr ? displayName : PartLabel("NoName");
  m_statText.clear();
  // For a design or template the record's display name replaces the component's; when no record is
  // found the component's name stays.
  if (const classShipTypes* record = PartRecordOf(component, componentClass)) {
    m_name = record->GetDisplayName();
    // A record of hull class 2 looks up "HullSize2" in the "Common" table, and the bracketed
    // result goes in front of the description.
    if (componentClass == COMPONENT_SHIPTEMPLATE)
      m_statText = plat::Format(
          "(%s) ",
          PartText("Common",
                   plat::Format("HullSize%lu", static_cast<unsigned long>(record->GetHullClass())).c_str())
              .c_str());
  }
  // Refilling drops any earlier time or count suffix, so SetNameWithTime or SetNameWithCount has
  // to be called again afterwards.
  m_suffixedName = m_name;
  m_statText += GetDescriptionText(component);

  // The picture name comes from "Thumbnail", then from "Model", and last falls back to "NoImage".
  std::string picture = component->GetString("Thumbnail", "");
  m_value = value;
  // Stored before the picture name and the model file are worked out, as both are built from it.
  m_stylePrefix = stylePrefix != nullptr ? stylePrefix : "";
  m_cost = component->GetCost();
  if (picture.empty()) picture = component->GetString("Model", "NoImage");
  // With prefix "S0", picture "Frigate" and local player 2, a design gives "S0_FrigateR2", a
  // template "S0_T_FrigateR2" and a part "S0_Frigate". The player number keeps designs apart
  // because they are rendered in an empire's colours.
  if (componentClass == COMPONENT_SHIP)
    picture = plat::Format("%s_%sR%lu", m_stylePrefix.c_str(), picture.c_str(),
                           static_cast<unsigned long>(g_ulLocalPlayerID));
  else if (componentClass == COMPONENT_SHIPTEMPLATE)
    picture = plat::Format("%s_T_%sR%lu", m_stylePrefix.c_str(), picture.c_str(),
                           static_cast<unsigned long>(g_ulLocalPlayerID));
  else
    picture = plat::Format("%s_%s", m_stylePrefix.c_str(), picture.c_str());
  m_picturePath = plat::Format("%s%s.png", kThumbnailFolder, picture.c_str());
  // A picture the data set or a mod ships wins over the one made at run time.
  const char* found = ResourceManagerFindFile(m_picturePath.c_str());
  // Once replaced, the path may lie outside the thumbnail folder, and DeleteThumbnail then leaves
  // that file alone.
  if (found != nullptr && found[0] != '\0' && plat::FileExists(found)) m_picturePath = found;

  m_modelFile = GetComponentModelFile(component, m_stylePrefix.c_str());
  ShowTexts();
  m_thumbnailPending = true;
}

// Pushes the stored texts to the controls and respects the last ShowSuffixedName choice, so a
// refilled row keeps showing the suffixed form.
void CComponentEntryWnd::ShowTexts() {
  SetFieldText(GetFieldId(kEntryName), (m_showSuffix ? m_suffixedName : m_name).c_str());
  SetFieldText(GetFieldId(kEntryStat), m_statText.c_str());
  SetPictureFrame(GetFieldId(kEntryPicture), m_picturePath.empty() ? nullptr : m_picturePath.c_str());
}

// The size printed is the row's own m_sizeValue, which SetSizeValue can change without touching
// the component; the other figures come from the component.
std::string CComponentEntryWnd::GetDescriptionText(const CComponentDef* component) const {
  if (component == nullptr) {
    DebugMessage("WARNING: ComponentEntryWnd::GetDescriptionText: Component is NULL");
    return {};
  }
  const LONG size = m_sizeValue;
  const int cost = component->GetInt("Cost", 0);
  const char bullet = kBullet;
  // The labels are table texts; they go in as arguments, never as formats.
  switch (component->GetInt("ComponentClass", -1)) {
    case COMPONENT_MODULE:
      // With English labels, size 10 and cost 25 read "Size: 10 • Cost: 25".
      return plat::Format("%s: %ld %c %s: %d", PartLabel("Size").c_str(), static_cast<long>(size), bullet,
                          PartLabel("Cost").c_str(), cost);
    case COMPONENT_WEAPON:
    case COMPONENT_DEFENSE: {
      // Weapons and defences share one layout; only the last pair differs, taking "Damage" for a
      // weapon and "Absorption" under the "Defense" label otherwise.
      const bool weapon = component->GetComponentClass() == COMPONENT_WEAPON;
      return plat::Format("%s: %s %c %s: %ld %c %s: %d %c %s: %d", PartLabel("Class").c_str(),
                          PartClassName(*component).c_str(), bullet, PartLabel("Size").c_str(),
                          static_cast<long>(size), bullet, PartLabel("Cost").c_str(), cost, bullet,
                          PartLabel(weapon ? "Damage" : "Defense").c_str(),
                          component->GetInt(weapon ? "Damage" : "Absorption", 0));
    }
    case COMPONENT_DRIVE:
      return plat::Format("%s: %ld %c %s: %d %c %s: %d", PartLabel("Size").c_str(), static_cast<long>(size),
                          bullet, PartLabel("Cost").c_str(), cost, bullet, PartLabel("Speed").c_str(),
                          component->GetInt("Speed", 0));
    case COMPONENT_SENSOR:
      // The cost is asked for the local empire here, where the other classes print the plain
      // "Cost" value.
      return plat::Format("%s: %ld %c %s: %ld %c %s: %ld", PartLabel("Size").c_str(), static_cast<long>(size),
                          bullet, PartLabel("Cost").c_str(),
                          static_cast<long>(component->GetCostFor(PartLocalEmpire())), bullet,
                          PartLabel("Sensors").c_str(), static_cast<long>(component->GetSensorRange()));
    case COMPONENT_LIFESUPPORT:
      // The range is converted to parsecs with one decimal: 40 * 0.0666667 prints as 2.7, with the
      // abbreviation following directly.
      return plat::Format("%s: %ld %c %s: %d %c %s: %2.1f%s", PartLabel("Size").c_str(),
                          static_cast<long>(size), bullet, PartLabel("Cost").c_str(), cost, bullet,
                          PartLabel("Range").c_str(), component->GetRange() * kParsecsPerRange,
                          PartText("ShipStr", "ParsecAbbreviation").c_str());
    case COMPONENT_HULL:
      // For a hull the size value is the room it offers, hence the "Capacity" label.
      return plat::Format("%s: %ld %c %s: %d %c %s: %d", PartLabel("Capacity").c_str(),
                          static_cast<long>(size), bullet, PartLabel("Cost").c_str(), cost, bullet,
                          PartLabel("HitPoints").c_str(), component->GetInt("HP", 0));
    // Designs, templates and components without a class show their own description text.
    default:
      return component->GetString("Description", "");
  }
}

void CComponentEntryWnd::SetSizeValue(LONG size) {
  m_sizeValue = size;
  // A "Nothing" row keeps its text; the stored number is overwritten by the next
  // FillComponentEntry.
  if (m_component == nullptr) return;
  m_statText = GetDescriptionText(m_component);
  SetFieldText(GetFieldId(kEntryStat), m_statText.c_str());
}

// Only prepares the text; the control changes at the next ShowSuffixedName(true) or ShowTexts. It
// starts from m_name each time, so repeated calls replace the suffix and do not stack it.
void CComponentEntryWnd::SetNameWithTime(LONG n) {
  m_suffixedName = plat::Format("%s (%ld %s)", m_name.c_str(), static_cast<long>(n),
                                PartText("Units", "TimeUnit").c_str());
}

void CComponentEntryWnd::SetNameWithCount(LONG n) {
  // Checked by class, so a "Nothing" row, whose class is -1, does take a count.
  if (GetEntryComponentClass() == COMPONENT_SHIPTEMPLATE) return;
  m_suffixedName = plat::Format("%s (%ld)", m_name.c_str(), static_cast<long>(n));
}

// The choice is remembered for ShowTexts, not just applied once.
void CComponentEntryWnd::ShowSuffixedName(bool show) {
  m_showSuffix = show;
  SetFieldText(GetFieldId(kEntryName), (show ? m_suffixedName : m_name).c_str());
}

void CComponentEntryWnd::SetNothing(bool nothing) {
  m_nothing = nothing;
  // Clearing the flag restores nothing: the component and texts come back only through
  // FillComponentEntry, which clears the flag itself.
  if (!nothing) return;
  m_component = nullptr;
  m_name = PartLabel("Nothing");
  m_suffixedName = m_name;
  m_statText = PartLabel("NothingDescription");
  m_value = 0;
  m_modelFile.clear();
  // The lower-case folder still matches in ThumbnailFileName, which ignores case.
  m_picturePath = "./gfx/Thumbnails/NoImage.png";
  ShowTexts();
}

void CComponentEntryWnd::LoadThumbnail() {
  if (!m_thumbnailPending) return;
  // Cleared before the work, so a picture that could not be made is not tried again until the row
  // is refilled or DeleteThumbnail is called.
  m_thumbnailPending = false;
  const WORD field = GetFieldId(kEntryPicture);
  // A texture already in the cache is shown at once, without taking the render lock or rendering.
  if (IsNamedTexture(m_picturePath.c_str())) {
    SetPictureFrameTexture(field, m_picturePath.c_str(), nullptr, true, false);
    return;
  }
  // A "Nothing" row has class -1 and no component, so it skips both rendering branches and shows
  // its file path.
  const LONG componentClass = GetEntryComponentClass();
  {
    // Held only while the picture is made; the scope ends before the control is updated.
    RenderLockGuard lock;
    classCivilization* local = PartLocalEmpire();
    if (componentClass == COMPONENT_SHIP || componentClass == COMPONENT_SHIPTEMPLATE) {
      if (const classShipTypes* record = PartRecordOf(m_component, componentClass)) {
        std::string path;
        if (local != nullptr) {
          // The thumbnail service renders the design in the empire's colours
          // and style into the named-texture cache and names its key.
          EnsureShipThumbnail(record, local->Ships().GetShipStylePrefix(), 0,
                              static_cast<LONG>(g_ulLocalPlayerID), &path);
        } else {
          // Without a local empire nothing is rendered here; the record only names the path for
          // this style prefix and player.
          record->GetThumbnailPath(m_stylePrefix.c_str(), static_cast<LONG>(g_ulLocalPlayerID), path);
        }
        // An empty answer keeps the path chosen by FillComponentEntry.
        if (!path.empty()) m_picturePath = path;
      }
    } else if (m_component != nullptr && local != nullptr && m_component->GetModelName()[0] != '\0') {
      // Parts get here only with a model name and a local empire; the others keep their file path.
      std::string path;
      EnsureComponentThumbnail(m_component, m_stylePrefix.c_str(), 0, &path, 0);
      if (!path.empty()) m_picturePath = path;
    }
  }
  // Asked again because the path may have just become a cache key. If it names no texture it is
  // used as a file path, and an empty one clears the frame.
  if (IsNamedTexture(m_picturePath.c_str()))
    SetPictureFrameTexture(field, m_picturePath.c_str(), nullptr, true, false);
  else
    SetPictureFrame(field, m_picturePath.empty() ? nullptr : m_picturePath.c_str());
}

void CComponentEntryWnd::DeleteThumbnail(bool removeFromCache) {
  // Only a picture of the user data folder's thumbnail cache is ever deleted:
  // the name comes from data files, so one that would leave the folder
  // deletes nothing.
  const std::string name = ThumbnailFileName(m_picturePath);
  // The target is put together from the user data folder and the bare name, never from the row's
  // path itself.
  if (!name.empty()) plat::DeleteFile(plat::UserDataFolder() + "/Gfx/Thumbnails/" + name);
  // The frame is emptied before the texture may leave the cache, so the control is not left
  // showing a removed one.
  if (IsNamedTexture(m_picturePath.c_str())) {
    SetPictureFrame(GetFieldId(kEntryPicture), nullptr);
    if (removeFromCache) RemoveNamedTexture(m_picturePath.c_str());
  }
  // The path is kept, so the next LoadThumbnail starts from the same key: a texture left in the
  // cache is shown again, a removed one has to be made anew.
  m_thumbnailPending = true;
}

std::string PartClassName(const CComponentDef& part) {
  static constexpr const char* kWeapons[] = {"GunClass", "BeamClass", "MissileClass"};
  static constexpr const char* kDefences[] = {"ArmorClass", "ShieldClass", "PointDefenseClass"};
  const int value = part.GetInt("Class", -1);
  // Guards the table index below; a missing "Class" reads as -1 and ends here too.
  if (value < 0 || value > 2) return "Unknown";
  // Class 1 is "BeamClass" for a weapon and "ShieldClass" for anything else.
  return PartText("ShipStr", (part.GetComponentClass() == COMPONENT_WEAPON ? kWeapons : kDefences)[value]);
}

int CompareComponentEntries(const CComponentEntryWnd* a, const CComponentEntryWnd* b) {
  if (a == nullptr || b == nullptr || a->GetComponent() == nullptr || b->GetComponent() == nullptr) return 0;
  const CComponentDef& x = *a->GetComponent();
  const CComponentDef& y = *b->GetComponent();
  const LONG cx = x.GetComponentClass();
  const LONG cy = y.GetComponentClass();
  // Ascending keys compare x to y, descending ones y to x.
  auto order = [](LONG left, LONG right) { return left < right ? -1 : (left > right ? 1 : 0); };
  if (cx == cy && (cx == COMPONENT_WEAPON || cx == COMPONENT_DEFENSE)) {
    // Weaker parts go first; at equal strength the larger goes first. Sizes 8 and 12 compare as
    // order(12, 8) = 1, so the part of size 12 leads.
    if (const int c = order(x.GetStrength(), y.GetStrength())) return c;
    return order(y.GetSize(), x.GetSize());
  }
  if (cx == cy && cx == COMPONENT_DRIVE) {
    if (const int c = order(x.GetSpeed(), y.GetSpeed())) return c;
    return order(y.GetSize(), x.GetSize());
  }
  // These pairs count as equal, so only a stable sort keeps their incoming order.
  if (cx == cy && (cx == COMPONENT_HULL || cx == COMPONENT_SHIP || cx == COMPONENT_STRUCTURE)) return 0;
  // Everything else, pairs of different classes included, goes by range, capacity and sensor range
  // upwards, then size downwards, then cost upwards. The first key that differs decides.
  if (const int c = order(x.GetRange(), y.GetRange())) return c;
  if (const int c = order(x.GetInt("MaxCapacity", 0), y.GetInt("MaxCapacity", 0))) return c;
  if (const int c = order(x.GetSensorRange(), y.GetSensorRange())) return c;
  if (const int c = order(y.GetSize(), x.GetSize())) return c;
  return order(x.GetCost(), y.GetCost());
}

// ---- Slot cells -------------------------------------------------------------------

CShipDesignSlotWnd::CShipDesignSlotWnd(MWin* list, ComponentRowTemplate* rowTemplate)
    : CCustomListBoxEntry(list) {
  ownerList = dynamic_cast<CustomListBox*>(list);
  LoadPlanetRow(*this, "ShipDesignSlotWnd", kSlotPackage, kSlotBack, rowTemplate);
  SetColourARGB(GetInterfaceColor());
}

CShipDesignSlotWnd::~CShipDesignSlotWnd() = default;

void CShipDesignSlotWnd::SetSlotPicture(const std::string& picture) {
  const WORD field = GetFieldId(kSlotPicture);
  // The same string may be a texture cache key or a file path; the cache is asked first, and an
  // empty string clears the picture.
  if (IsNamedTexture(picture.c_str()))
    SetPictureFrameTexture(field, picture.c_str(), nullptr, true, false);
  else
    SetPictureFrame(field, picture.empty() ? nullptr : picture.c_str());
}

void CShipDesignSlotWnd::SetSlotTooltip(const std::string& text) {
  SetFieldToolTip(GetFieldId(kSlotPicture), text.c_str());
}

LONG CShipDesignSlotWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  switch (MWinKind(message)) {
    case MWIN_MSG_LCLICK:
      // The click still counts as handled when the cell sits in no CustomListBox.
      if (ownerList == nullptr) return 1;
      if (selected != 0) {
        // A click on the selected cell toggles it off and also clears the designer's chosen
        // component, so the two do not disagree. Selecting a cell goes through the list alone.
        ownerList->DeselectEntry(this);
        if (g_pShipDesignScreen != nullptr && g_pShipDesignScreen->DesignView() != nullptr)
          g_pShipDesignScreen->DesignView()->SelectComponent(nullptr);
      } else {
        ownerList->SelectEntry(this, true);
      }
      return 1;
    // The cell's id travels inside the message and its key as wparam. The selection stays as it
    // is, and the click is consumed even with no design screen open.
    case MWIN_MSG_RCLICK:
      // The designer's own callback hears it (the screen removes that part).
      if (g_pShipDesignScreen != nullptr)
        g_pShipDesignScreen->Notify(MWinMessage(kSlotRightClick, id), key, 0);
      return 1;
    default:
      return 0;
  }
}
