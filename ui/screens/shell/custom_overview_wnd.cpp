/*
 * Fills a read-only page from g_pCustomRaceCiv. Create loads the screen package, sets the fixed
 * texts and prepares the model view; after that, UpdateFields copies the race's state into the
 * controls whenever it is called, so a change to the race shows at its next call. For the ship,
 * ShowModel takes the file name from ColonyShipFile and then applies the banner's colours and logo
 * to the loaded model. OnMessage writes nothing to the race itself and hands the Edit button on to
 * UIPromptRaceDescription.
 */
#include "ui/screens/shell/custom_overview_wnd.h"

#include <string>

#include "control_ids/CustomOverViewWnd.h"
#include "core/text_helpers.h"
#include "data/political_party.h"
#include "data/ship_types.h"
#include "data/tech.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_elections.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_research.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_descriptions.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/galaxy_techs.h"
#include "graphics/ship_graphic.h"
#include "graphics/starbox.h"
#include "platform/files.h"
#include "ui/framework/list_box.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/screens/game/interface_glue.h"
#include "ui/screens/game/model_view.h"
#include "ui/screens/game/report_window_support.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/shell/custom_race_wnd.h"
#include "platform/safeguards.h"

CCustomRaceOverviewWnd* g_pCustomRaceOverviewWnd = nullptr;

namespace {

constexpr const char* kRaceOverviewTable = "CustomRaceOverviewWnd";
constexpr float kRotationPerMillisecond = 0.0002f;
constexpr int kStars = 1000;
constexpr int kNebulae = 25;

const char* OverviewPageText(const char* entry) { return ReportText(kRaceOverviewTable, entry); }

// D3DXCOLOR takes red, green, blue, alpha, while the packed value holds alpha in its top byte, so
// alpha is read last. Bytes are divided by 255: 0xFF336699 becomes 0.2, 0.4, 0.6 and 1.0.
D3DXCOLOR ColourOf(DWORD argb) {
  return D3DXCOLOR(static_cast<float>((argb >> 16) & 0xFF) / 255.0f,
                   static_cast<float>((argb >> 8) & 0xFF) / 255.0f, static_cast<float>(argb & 0xFF) / 255.0f,
                   static_cast<float>((argb >> 24) & 0xFF) / 255.0f);
}

}  // namespace

CCustomRaceOverviewWnd::CCustomRaceOverviewWnd(MWin* parent) : classEditFieldWin(parent) {
  RegisterModelViewType(*controlGroup);
  SetName("CustomRaceOverviewWnd");
  registration.Register(this, g_pCustomRaceOverviewWnd);
}

CCustomRaceOverviewWnd::~CCustomRaceOverviewWnd() = default;

WORD CCustomRaceOverviewWnd::Field(const char* objId) const { return ReportField(*this, objId); }

void CCustomRaceOverviewWnd::Create() {
  classEditFieldWin::Create();
  if (m_created) return;
  Init();
  // An empty objIdMap after Init leaves m_created false, so a later Create runs Init again and
  // UpdateFields leaves the page alone until then.
  m_created = !objIdMap.empty();
}

void CCustomRaceOverviewWnd::Init() {
  LoadScreenPackage(*this, "screens\\CustomOverViewWnd.dxpack");
  const D3DCOLOR colour = GetDefaultInterfaceColor(nullptr, nullptr, nullptr);
  SetColourARGB(colour);
  FitReportToBack(*this, Field(ids::CustomOverViewWnd::CustomOverView_Tab_Back));
  const struct {
    const char* field;
    const char* entry;
  } texts[] = {{"CustomOverView_Tab_Title", "ScreenTitle"},
               {"CustomOverView_Abilities_Title", "RaceAbilities"},
               {"CustomOverView_Tech_Title", "RaceTechnologies"},
               {"CustomOverView_Special_Title", "SpecialAbility"},
               {"CustomOverView_Description_Title", "Description"},
               {"CustomOverView_Description_Button", "EditBtn"}};
  for (const auto& text : texts) SetFieldText(Field(text.field), OverviewPageText(text.entry));
  for (const char* list : {"CustomOverView_Abilities_FText", "CustomOverView_Tech_FText"})
    if (MWin* control = GetFieldWindow(Field(list))) {
      // Read-only lists: a click selects nothing.
      control->flags &= ~static_cast<DWORD>(LBF_CLICK_SELECTS | LBF_FOLLOW_POINTER);
      control->SetColourARGB(colour);
    }
  m_modelView = FieldAs<CModelViewWindow>(Field(ids::CustomOverViewWnd::CustomOverView_Model_Window));
  // The model set-up comes last, so a package without this control still gets its texts and lists.
  // ShowModel makes the same null check.
  if (m_modelView == nullptr) return;
  m_modelView->Show();
  m_modelView->InitCamera();
  m_modelView->SetAutoRotation(kRotationPerMillisecond);
  m_modelView->SetLight(D3DXVECTOR3(0.0f, -1.0f, 0.0f), D3DXCOLOR(1.0f, 1.0f, 1.0f, 1.0f));
  if (IScene* scene = m_modelView->GetScene())
    if (CStarbox* starbox = CreateStarbox(scene, kStars, kNebulae, false)) {
      m_modelView->SetBackground(starbox);
      starbox->Release();
    }
}

// Joins style prefix and model with an underscore: "A" and "B" give "A_B.shipcfg". The player's
// race falls back to "A_ColonyShip.shipcfg" when there is no galaxy or no such design. An opponent
// without a ship style gets "_.shipcfg", so the result is never empty but need not name a real
// file.
std::string CCustomRaceOverviewWnd::ColonyShipFile(const classCivilization& race, bool playerRace) {
  // Without a ship style the prefix (and an opponent's template) is empty.
  const std::string style = race.Ships().GetShipStyle() != nullptr ? race.Ships().GetShipStylePrefix() : "";
  std::string file;
  if (playerRace) {
    const classShipTypes* design =
        g_pGalaxy != nullptr ? g_pGalaxy->Ships().FindShipTypeByName("ColonyShip", false) : nullptr;
    if (design != nullptr)
      FormatString(file, "%s_%s.shipcfg", style.c_str(), design->GetModel());
    else
      FormatString(file, "%s_ColonyShip.shipcfg", style.c_str());
    return file;
  }
  std::string model;
  if (race.Ships().GetShipStyle() != nullptr) race.Identity().GetAIShipTemplateModel(model, 0, 0);
  FormatString(file, "%s_%s.shipcfg", style.c_str(), model.c_str());
  return file;
}

// m_modelFile is set before the null check, so ModelFile() gives the name even on a page without a
// model view.
void CCustomRaceOverviewWnd::ShowModel(const classCivilization& race) {
  m_modelFile = ColonyShipFile(race, IsEditingPlayerRace() != 0);
  if (m_modelView == nullptr) return;
  m_modelView->LoadModel(m_modelFile.c_str(), true, nullptr);
  m_modelView->SetModelColor(0, ColourOf(race.Banner().m_BaseColor));
  m_modelView->SetModelColor(1, ColourOf(race.Banner().m_TrimColor));
  m_modelView->SetModelColor(2, ColourOf(race.Banner().m_EngineColor));
  // The reference from GetModel is given back at the end, so a return added between the null check
  // and Release would leak it. The inner block closes first, which destroys graphic while the node
  // is still held.
  ISceneNode* model = m_modelView->GetModel();
  if (model == nullptr) return;
  {
    ShipGraphicOf graphic(model);
    if (graphic) {
      char drive[plat::MAX_DRIVE] = "", folder[plat::MAX_DIR] = "", name[plat::MAX_FNAME] = "",
           extension[plat::MAX_EXT] = "";
      plat::SplitPath(race.Banner().m_Logo.c_str(), drive, folder, name, extension);
      graphic->SetCivLogo((std::string(drive) + folder).c_str(), name, extension);
      graphic->SetCentered(true);
    }
  }
  model->Release();
}

void CCustomRaceOverviewWnd::UpdateFields() {
  classEditFieldWin::UpdateFields();
  const classCivilization* race = g_pCustomRaceCiv;
  if (!m_created || race == nullptr) return;

  if (auto* abilities = FieldAs<ListBox>(Field(ids::CustomOverViewWnd::CustomOverView_Abilities_FText))) {
    abilities->RemoveAllItems();
    for (int i = 0; i < NUM_ABILITIES; ++i) {
      // The figure is adjustment plus racial ability. 10 and 5 print as "+15%", since %+ld writes
      // the sign; -10 and 10 cancel to 0 and the ability is left out.
      const LONG sum = race->Abilities().GetAbilityAdjustment(i) + race->Abilities().GetRaceAbility(i);
      if (sum == 0) continue;
      std::string key, line;
      FormatString(key, "Ability%lu", static_cast<unsigned long>(i));
      FormatString(line, "%s: %+ld%%", ReportText("Abilities", key.c_str()), static_cast<long>(sum));
      abilities->AddItem(line.c_str(), static_cast<DWORD>(i), LBI_END, 0, 0);
    }
  }
  if (auto* techs = FieldAs<ListBox>(Field(ids::CustomOverViewWnd::CustomOverView_Tech_FText))) {
    techs->RemoveAllItems();
    // With no galaxy the count is 0, so the loop body, which uses g_pGalaxy unchecked, doesn't
    // run. Index 0 is passed over.
    const LONG count = g_pGalaxy != nullptr ? g_pGalaxy->Techs().GetTechCount() : 0;
    for (LONG i = 1; i < count; ++i) {
      const classTech* tech = g_pGalaxy->Techs().GetTech(i);
      // Read unsigned: the researched mark (-1) always covers the cost.
      if (tech != nullptr && static_cast<DWORD>(race->Research().GetTechPoints(i)) >= tech->m_Cost)
        techs->AddItem(tech->m_DisplayName.c_str(), static_cast<DWORD>(i), LBI_END, 0, 0);
    }
  }
  ShowModel(*race);

  // An unknown party id or a missing galaxy gives null, and the name and bonuses are then set
  // empty. A non-null party implies a galaxy, so the Descriptions() call needs no test of its own.
  const classPoliticalPartyType* party =
      g_pGalaxy != nullptr
          ? g_pGalaxy->Registries().FindPoliticalPartyById(race->Elections().m_PoliticalParty)
          : nullptr;
  std::string bonuses;
  if (party != nullptr) g_pGalaxy->Descriptions().GetPartyAbilitiesText(bonuses, party);
  SetPictureFrame(Field(ids::CustomOverViewWnd::CustomOverView_Political_Logo_PictureFrame),
                  party != nullptr ? party->m_Model : nullptr);
  SetFieldFormattedText(Field(ids::CustomOverViewWnd::CustomOverView_Political_FText), bonuses.c_str());
  SetFieldText(Field(ids::CustomOverViewWnd::CustomApperance_ShipColor_Title),
               party != nullptr ? party->m_DisplayName : "");

  // -1 stands for no super ability. The key is formatted regardless, but it is looked up just for
  // other values: 2 reads "SuperAbility2".
  const LONG super = race->Abilities().GetSuperAbility();
  std::string key;
  FormatString(key, "SuperAbility%lu", static_cast<unsigned long>(super));
  SetFieldText(Field(ids::CustomOverViewWnd::CustomOverView_Special_Disctiption_Value),
               super == -1 ? ReportText("ForeignPolicy", "Unknown") : ReportText("Abilities", key.c_str()));
  if (!race->Identity().m_Description.empty())
    SetFieldFormattedText(Field(ids::CustomOverViewWnd::CustomOverView_Description_FText),
                          race->Identity().m_Description.c_str());
  SetFieldDisabled(Field(ids::CustomOverViewWnd::CustomOverView_Description_Button),
                   race->Banner().m_RaceID == RACE_ID_CUSTOM ? 0 : 1, 1);
}

// The low 16 bits of message are compared with the button's id, and the test against 0 keeps an id
// of 0 from matching a lookup that also gave 0. The bare kinds in the switch return 1 without
// further action.
LONG CCustomRaceOverviewWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  const WORD control = static_cast<WORD>(message & 0xFFFF);
  if (kind < 0x8004 || kind > 0x8041) return 0;
  switch (kind) {
    case MWIN_MSG_ACTIVATE:
      if (control == Field(ids::CustomOverViewWnd::CustomOverView_Description_Button) && control != 0 &&
          g_pCustomRaceCiv != nullptr)
        UIPromptRaceDescription(g_pCustomRaceCiv, 0);
      return 1;
    case 0x8004:
    case 0x8006:
    case 0x800A:
    case 0x8041:
      return 1;
    default:
      return 0;
  }
}
