/*
 * Fills the parts of a ship design showcase: a model view with a starry sky, the attack and
 * defence fields, and a list of statistics. The functions keep no state of their own and work on
 * the view, screen or list the caller passes in. Each one that shows a design replaces what was
 * there before, so a null design empties its part. The sky is made once per view, and its
 * visibility can be set again later from the player's preference.
 */
#include "ui/screens/research/design_showcase.h"

#include <string>

#include "core/core_unknown.h"
#include "core/ini_file.h"
#include "core/render_lock.h"
#include "core/string_table.h"
#include "data/ship_types.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_descriptions.h"
#include "galaxy/galaxy_ships.h"
#include "graphics/ship_graphic.h"
#include "graphics/starbox.h"
#include "platform/files.h"
#include "platform/format.h"
#include "scene3d/scene_node.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/edit_field_win.h"
#include "ui/screens/game/model_view.h"
#include "ui/screens/planet/ship_list_entry.h"
#include "ui/screens/research/component_entry_wnd.h"
#include "platform/safeguards.h"

namespace {

constexpr int kShowcaseStars = 2000;
constexpr int kShowcaseNebulae = 50;
// A fifteenth: internal range units per parsec shown.
constexpr float kShowcaseRangeUnit = 0.0666667f;

std::string ShowcaseText(const char* table, const char* entry) {
  const char* text = g_pStringTable != nullptr ? g_pStringTable->GetString(table, entry) : nullptr;
  return text != nullptr ? text : std::string();
}

}  // namespace

void MakeShowcaseStars(CModelViewWindow& view) {
  IScene* scene = view.GetScene();
  // A view without a scene gets no sky, and the preference is not applied either.
  if (scene == nullptr) return;
  {
    // The view's scene must not be drawn while its sky is put in.
    RenderLockGuard render;
    if (CStarbox* stars = CreateStarbox(scene, kShowcaseStars, kShowcaseNebulae, false)) {
      view.SetBackground(stars);
      // Gives back the reference CreateStarbox handed out; from here on the sky is reached through
      // the view.
      stars->Release();
    }
  }
  // Has to follow SetBackground, because it acts on the view's background and does nothing when
  // there is none.
  ApplyShowcaseStarPreference(&view);
}

void ApplyShowcaseStarPreference(CModelViewWindow* view) {
  if (view == nullptr || view->GetBackground() == nullptr) return;
  // Sets the state both ways, so it can be called again after the preference changes. Only the
  // value 1 hides the sky; a missing entry reads as 0 and shows it.
  view->GetBackground()->SetHidden(GetPreferenceInt("Interface", "HideNebulasAndStars", 0) == 1);
}

void ShowShowcaseModel(CModelViewWindow& view, const CComponentEntryWnd* row, const classShipTypes* design,
                       const classCivilization* logoOwner) {
  if (row == nullptr || design == nullptr) {
    // No design: no model of the last one stays.
    view.SetModel(nullptr);
    return;
  }
  // Empty without a galaxy; the model is then loaded with no configuration folder.
  const std::string folder =
      g_pGalaxy != nullptr ? g_pGalaxy->Ships().GetShipConfigDir(design) : std::string();
  // The row's model file is tried first; if it cannot be loaded, the view shows the ship from the
  // design itself, for the local player.
  if (FAILED(view.LoadModel(row->GetModelFile().c_str(), true, folder.c_str())))
    view.ShowShipDesign(design, static_cast<LONG>(g_ulLocalPlayerID));
  // Without an owner or a logo the model stays as loaded.
  if (logoOwner == nullptr || logoOwner->Banner().m_Logo.empty()) return;
  // GetModel hands out a reference of its own: the holder gives it back.
  const CCoreRef<ISceneNode> model = CCoreRef<ISceneNode>::Adopt(view.GetModel());
  ShipGraphicOf ship(model.Get());
  // The loaded node may be missing or not be a ship graphic; there is then nothing to put a logo
  // on.
  if (!ship) return;
  char drive[plat::MAX_DRIVE] = "", logoFolder[plat::MAX_DIR] = "", file[plat::MAX_FNAME] = "",
       extension[plat::MAX_EXT] = "";
  plat::SplitPath(logoOwner->Banner().m_Logo.c_str(), drive, logoFolder, file, extension);
  ship->SetCivLogo((std::string(drive) + logoFolder).c_str(), file, extension);
  // Comes after SetCivLogo, as it spreads the logo just set over the model's frames.
  ship->ApplyLogoToAllFrames();
}

void ShowShowcaseFigures(classEditFieldWin& screen, const char* prefix, const classShipTypes* design) {
  // Beam, missile and mass driver are the weapon classes 1, 2 and 0; armour,
  // shield and point defence the defence classes 0, 1 and 2.
  static constexpr struct {
    const char* ending;
    bool attack;
    LONG type;
  } kFigures[] = {{"_Beam_Value", true, 1},   {"_Missile_Value", true, 2}, {"_Mass_Value", true, 0},
                  {"_Armor_Value", false, 0}, {"_Shield_Value", false, 1}, {"_Point_Value", false, 2}};
  // The field name is prefix plus ending: with prefix "Left" the first pass writes GetAttack(1)
  // into "Left_Beam_Value".
  for (const auto& figure : kFigures) {
    // Stays empty for a null design, which wipes the figure of the last one.
    std::string text;
    if (design != nullptr)
      text = plat::Format("%d", static_cast<int>(figure.attack ? design->GetAttack(figure.type)
                                                               : design->GetDefense(figure.type)));
    screen.SetFieldText(screen.GetFieldId((std::string(prefix) + figure.ending).c_str()), text.c_str());
  }
  std::string abilities;
  if (design != nullptr && g_pGalaxy != nullptr)
    g_pGalaxy->Descriptions().GetShipAbilitiesText(abilities, design);
  screen.SetFieldFormattedText(screen.GetFieldId((std::string(prefix) + "_Special_Text_Top").c_str()),
                               abilities.c_str());
}

void FillShowcaseStats(CustomListBox& list, PlanetRowTemplate* rowTemplate, const classShipTypes* design,
                       const ShowcaseUnits& units) {
  // Cleared before the design is tested, so a null design leaves an empty list.
  list.ClearEntries();
  if (design != nullptr) {
    const ShipStats& stats = design->GetStats();
    const std::string money = ShowcaseText("GalaxySetup", "bc");
    const auto whole = [](LONG value, const std::string& unit) {
      return plat::Format("%ld %s", static_cast<long>(value), unit.c_str());
    };
    // A range of 40 gives 40 * 0.0666667, shown as "2.7" and the unit.
    const std::string range = plat::Format(
        "%.1f %s", static_cast<double>(design->GetRange()) * kShowcaseRangeUnit, units.range.c_str());
    // The first column holds keys of the "GameScrStrings" table, not shown texts; the order here
    // is the order in which the rows are added.
    const std::string rows[6][2] = {{"string_Hitpoints", whole(stats.lHitPoints, units.hitPoints)},
                                    {"string_cost", whole(stats.lCost, money)},
                                    {"Maintenance", whole(design->GetMaintenance(), money)},
                                    {"string_Speed", whole(stats.lSpeed, units.speed)},
                                    {"Range", range},
                                    {"Sensor", whole(stats.lSensorRange, units.sensor)}};
    for (const auto& row : rows) {
      // The row is handed to the list below and is not freed here.
      auto* entry = new CShipInfoEntryWnd(&list, rowTemplate);
      entry->SetInfo(ShowcaseText("GameScrStrings", row[0].c_str()).c_str(), row[1].c_str());
      list.AddEntry(entry, 0, false);
    }
  }
  // Done once after all rows are in, and also for the emptied list.
  list.Relayout();
}

std::vector<std::string> ShowcaseStatRows(const CustomListBox* list) {
  std::vector<std::string> rows;
  if (list == nullptr) return rows;
  list->ForEachDisplayed([&rows](CCustomListBoxEntry* entry) {
    // Entries of another row type are skipped; the rest come back as "title: value" in the order
    // the list walks them.
    if (const auto* row = dynamic_cast<const CShipInfoEntryWnd*>(entry))
      rows.push_back(row->GetTitle() + ": " + row->GetValue());
    // Keeps the walk going to the last displayed entry.
    return true;
  });
  return rows;
}
