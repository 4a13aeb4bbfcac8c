/*
 * Fills and drives two kinds of list row: one that shows a ship and passes the player's clicks on
 * to the list, the galaxy or the ship itself, and a plain one that pairs a title with a value.
 * SetShip stores the ship and its key, then UpdateFields reads the ship into the cached name,
 * picture and snapshot and writes the fields from those caches. Because the fields are drawn from
 * the caches, a row can still be refreshed after its ship is gone. NotifySelected hands the key
 * and the row to the window that holds the list.
 */
#include "ui/screens/planet/ship_list_entry.h"

#include <cstdio>

#include "core/string_table.h"
#include "data/game_types.h"
#include "data/ship_types.h"
#include "empire/civilization_topics.h"
#include "galaxy/galaxy_units.h"
#include "galaxy/sector_mapper.h"
#include "objects/rally_point.h"
#include "objects/starbase.h"
#include "objects/starship.h"
#include "ui/screens/game/galaxy_map_thumbnails.h"
#include "ui/screens/game/ui_commands_map.h"
#include "platform/safeguards.h"

namespace {

// Fields are found by these names through GetFieldId at each use, so a misspelt name shows up only
// at run time.
constexpr const char* kShipPackage = "screens\\ShipListEntryWnd.dxpack";
constexpr const char* kShipEntryBack = "Ship_Entry_Wnd_Back";
constexpr const char* kShipImage = "Ship_Entry_Planet_Image";
constexpr const char* kShipName = "Ship_Entry_Name_Title";
constexpr const char* kShipDetails = "Ship_Entry_Details_Title";
constexpr const char* kShipCentre = "Ship_Entry_Center_Button";
constexpr const char* kInfoPackage = "screens\\ShipInfoEntryWnd.dxpack";
constexpr const char* kInfoBack = "ShipInfo_Entry_Back";
constexpr const char* kInfoTitle = "ShipInfo_Title";
constexpr const char* kInfoValue = "ShipInfo_Value";

// A missing table or entry gives an empty text, so the result can go straight to a "%s" argument.
// The returned string is a copy that lives until the calling expression ends.
std::string ShipRowText(const char* table, const char* entry) {
  const char* text = g_pStringTable != nullptr ? g_pStringTable->GetString(table, entry) : nullptr;
  return text != nullptr ? text : std::string();
}

// Numbers sectors row by row: with 10 sectors across, column 3 of row 2 gives 3 + 2 * 10 = 23.
int32_t SectorNumber(LONG col, LONG row, LONG across) { return static_cast<int32_t>(col + row * across); }

}  // namespace

// ---- Ship rows ----------------------------------------------------------------------

CShipListEntry::CShipListEntry(MWin* list, PlanetRowTemplate* rowTemplate) : CCustomListBoxEntry(list) {
  // The cast gives null when the parent is not a CustomListBox, which is why the handlers below
  // test ownerList before using it.
  ownerList = dynamic_cast<CustomListBox*>(list);
  LoadPlanetRow(*this, "ShipListEntryWnd", kShipPackage, kShipEntryBack, rowTemplate);
}

// The key is what NotifySelected later sends as the row's identity. A null ship leaves the earlier
// key in place and still refreshes the fields.
void CShipListEntry::SetShip(classStarShip* ship) {
  m_ship = ship;
  if (ship != nullptr) key = static_cast<DWORD>(ship->GetIndex());
  UpdateFields();
}

void CShipListEntry::UpdateFields() {
  classStarShip* ship = m_ship;
  // These stay 0 for a ship that is gone, so the detail line then ends in 00,00.
  LONG sectorCol = 0, sectorRow = 0;
  if (ship == nullptr || ship->IsRemoved()) {
    // A ship that is gone keeps its name and picture; its figures read 0.
    m_snapshot = ShipListSnapshot{};
  } else {
    m_image = ship->GetImagePath();
    // A ship without a picture path of its own asks for a thumbnail by design and style, with
    // m_image passed to receive the path. A ship with no owning civilization uses CIV_SLOT_NONE as
    // the owner.
    if (m_image.empty()) {
      const classCivilization* owner = ship->GetOwnerCiv();
      EnsureShipThumbnail(
          ship->GetDesign(), ship->GetShipStyleName(), 0,
          owner != nullptr ? static_cast<LONG>(ship->GetOwner()) : static_cast<LONG>(CIV_SLOT_NONE),
          &m_image);
    }
    m_name = ship->GetName();
    ShipListSnapshot s;
    // Only stored values and const queries: a shown row changes nothing.
    s.attack = ship->GetAttack(-1);
    s.defence = ship->GetDefense(-1);
    for (LONG type = 0; type < 3; ++type) {
      s.weaponAttack[type] = ship->GetAttack(type);
      s.defenceByType[type] = ship->GetDefense(type);
    }
    s.hitPoints = ship->m_lHitPoints;
    // The maximum is rebuilt from what is left plus the damage taken: 40 points left and 10 of
    // damage give 50.
    s.maxHitPoints = ship->m_lHitPoints + ship->m_lDamage;
    s.level = ship->m_lLevel;
    s.carried = ship->m_lCargoCount;
    s.moves = ship->m_lMovesPerTurn;
    s.movesLeft = ship->m_lMovesLeft;
    s.cost = ship->GetCost();
    s.upkeep = ship->m_lUpkeep;
    const QVObject* target = ship->GetFirstTarget();
    // The first match wins, so a ship on sentry that also has a target reads 3, not 1.
    s.status = ship->m_lSentry != 0 ? 3 : ship->m_lGuard != 0 ? 4 : target != nullptr ? 1 : 0;
    s.target = target != nullptr ? static_cast<int32_t>(target->GetIndex()) : -1;
    // The qualified call runs QVObject's own version, even if a derived class overrides it.
    s.sensorRange = ship->QVObject::GetSensorRange();
    s.supplyRange = ship->m_lSupplyRange;
    const CSectorMapper* mapper = ship->GetSectorMapper();
    // Without a mapper the width counts as 1, and both sector numbers below use the same width.
    const LONG across = mapper != nullptr ? static_cast<LONG>(mapper->GetSectorsAcross()) : 1;
    sectorCol = ship->GetSectorX();
    sectorRow = ship->GetSectorY();
    s.sector = SectorNumber(sectorCol, sectorRow, across);
    // Both coordinates must be non-negative; otherwise destinationSector keeps its default of -1.
    // Tiles are divided down to sectors before numbering.
    if (ship->m_lDestTileX >= 0 && ship->m_lDestTileY >= 0)
      s.destinationSector =
          SectorNumber(ship->m_lDestTileX / TILES_PER_SECTOR, ship->m_lDestTileY / TILES_PER_SECTOR, across);
    s.fleet = ship->GetFleetID();
    s.starbase = ship->IsStarbase() ? 1 : 0;
    s.resourceStarbase =
        ship->GetStarbase() != nullptr && ship->GetStarbase()->m_lType == STARBASE_TYPE_RESOURCE ? 1 : 0;
    s.rallyPoint = ship->m_pTargetRallyPoint != nullptr
                       ? static_cast<int32_t>(ship->m_pTargetRallyPoint->GetIndex())
                       : -1;
    m_snapshot = s;
  }
  SetPictureFrame(GetFieldId(kShipImage), m_image.empty() ? nullptr : m_image.c_str());
  SetFieldText(GetFieldId(kShipName), m_name.c_str());
  // Level 2, attack 5, defence 3, 40 hit points and sector 3,7 read "2   5/  3/ 40" and "03,07"
  // after their labels. A longer line is cut to 255 characters by snprintf.
  char details[256];
  // The labels are table texts and go in as arguments only.
  std::snprintf(details, sizeof details, "%s %ld %3ld/%3ld/%3ld %s %02ld,%02ld",
                ShipRowText("ShipListEntry", "LevelLabel").c_str(), static_cast<long>(m_snapshot.level),
                static_cast<long>(m_snapshot.attack), static_cast<long>(m_snapshot.defence),
                static_cast<long>(m_snapshot.hitPoints), ShipRowText("ShipListEntry", "SectorLabel").c_str(),
                static_cast<long>(sectorCol), static_cast<long>(sectorRow));
  m_details = details;
  SetFieldText(GetFieldId(kShipDetails), m_details.c_str());
}

LONG CShipListEntry::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  // The range test relies on the numeric order of the message constants. Kinds outside it, and
  // every message to a row without a ship, go to the base class; kinds inside it return 1 even
  // when no case acts.
  if (kind < MWIN_MSG_MOUSE_MOVE || kind > MWIN_MSG_ACTIVATE || m_ship == nullptr)
    return CCustomListBoxEntry::OnMessage(window, message, wparam, lparam);
  switch (kind) {
    case MWIN_MSG_MOUSE_MOVE:
      if (ownerList != nullptr && ownerList->hoverHighlight != 0) {
        MWin::SetFocus(this);
        ownerList->SetHighlightedEntry(this);
      }
      break;
    case MWIN_MSG_LCLICK:
      if (ownerList != nullptr && disabled == 0) ownerList->SelectEntry(this, true);
      break;
    case MWIN_MSG_LDOUBLECLICK:
      // Only a ship that has no target and is awaiting orders becomes the current unit.
      if (m_ship->GetFirstTarget() == nullptr && m_ship->IsAwaitingOrders() && g_pGalaxy != nullptr)
        g_pGalaxy->Units().SetCurrentUnit(m_ship);
      break;
    case MWIN_MSG_ACTIVATE:
      // The low word of the message carries the field id. The order needs a visible map, a ship of
      // the local player and no trade route, since the destination is taken from the map's screen
      // centre.
      if ((message & 0xFFFF) == GetFieldId(kShipCentre) && UIIsMapVisible() &&
          static_cast<ULONG>(m_ship->GetOwner()) == g_ulLocalPlayerID && !m_ship->IsOnTradeRoute()) {
        const D3DXVECTOR3 centre = UIGetScreenCentreOnMap();
        WorldPoint point;
        point.x = centre.x;
        point.y = centre.y;
        point.z = centre.z;
        m_ship->SetDestination(point, true);
      }
      break;
    default:
      break;
  }
  return 1;
}

void CShipListEntry::NotifySelected() {
  // The list's parent hears of the selection before the base class does its own part.
  if (ownerList != nullptr && ownerList->parent != nullptr)
    ownerList->parent->Notify(MWinMessage(kActivated, id), key, reinterpret_cast<LPARAM>(this));
  CCustomListBoxEntry::NotifySelected();
}

// ---- Title and value rows -------------------------------------------------------

CShipInfoEntryWnd::CShipInfoEntryWnd(MWin* list, PlanetRowTemplate* rowTemplate) : CCustomListBoxEntry(list) {
  ownerList = dynamic_cast<CustomListBox*>(list);
  LoadPlanetRow(*this, "ShipInfoEntryWnd", kInfoPackage, kInfoBack, rowTemplate);
}

// Both fields are rewritten from the stored texts on each call, so SetInfo(nullptr, "12") changes
// the value and shows the old title again.
void CShipInfoEntryWnd::SetInfo(const char* title, const char* value) {
  if (title != nullptr) m_title = title;
  if (value != nullptr) m_value = value;
  SetFieldText(GetFieldId(kInfoValue), m_value.c_str());
  SetFieldText(GetFieldId(kInfoTitle), m_title.c_str());
}
