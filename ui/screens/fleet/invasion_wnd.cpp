/*
 * Plays a ground invasion as a small battle scene and reports its outcome, while an invasion
 * process decides the result. SetInvasion fills the texts, makes the process and builds terrain
 * and units; when the process is dead, UpdateFields calls TakeResult, which turns start and
 * surviving troops into a queue of volleys. Ticks then play that queue through AdvanceScene, or
 * FinishBattle runs through it at once. The pointer m_process and the flags m_started and m_done
 * together tell which phase the window is in, so the order in which they change matters.
 * ClearBattle brings all of it back to the start before the next invasion.
 */
#include "ui/screens/fleet/invasion_wnd.h"

#include <algorithm>
#include <map>
#include <string>

#include "control_ids/InvasionWnd.h"
#include "core/debug_log.h"
#include "core/edition.h"
#include "core/game_state_lock.h"
#include "core/render_lock.h"
#include "core/safe_format.h"
#include "core/text_template.h"
#include "data/game_types.h"
#include "data/high_score.h"
#include "data/ship_style.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_messages.h"
#include "empire/civilization_ships.h"
#include "empire/empire_texts.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_ships.h"
#include "graphics/display_random.h"
#include "graphics/lit_node.h"
#include "graphics/overlay_graphic.h"
#include "graphics/ship_graphic.h"
#include "objects/planet.h"
#include "objects/planet_surface.h"
#include "objects/starship.h"
#include "platform/files.h"
#include "scene3d/bound_box.h"
#include "scene3d/camera.h"
#include "scene3d/render_state_manager.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "ui/screens/game/interface_glue.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/scene_view.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/planet/planet_map.h"
#include "ui/screens/planet/planet_texts.h"
#include "platform/safeguards.h"

CInvasionWnd* g_pInvasionWnd = nullptr;

namespace {

constexpr const char* kViewTable = "InvasionWnd";
constexpr const char* kViewAttackButton = "Invasion_Attack_Button";
constexpr const char* kViewToggleButton = "Invasion_View_Toggle";
constexpr const char* kGroundFallback = "Gfx\\Invasion\\Invasion_Ground01.png";
constexpr const char* kHorizonFallback = "Gfx\\Invasion\\Invasion_Horizon01.png";
constexpr const char* kDestroyedImage = ".\\gfx\\Invasion\\DestroyedImp.png";
constexpr const char* kLossesPicture = "Gfx\\Msg_Graveyard.png";
// The empire that holds the menace's soldiers arms them with its own blast.
constexpr LONG kMenaceRace = 23;
constexpr float kPi = 3.14159265358979f;
// The low view looks along the ground, the high one down on it.
constexpr float kLowPitch = kPi / 20.0f;
// About 63 degrees, against 9 for the low view; ToggleView swaps between the two pitches together
// with their zoom distances.
constexpr float kHighPitch = 1.0995574f;
constexpr float kLowZoom = 300.0f;
constexpr float kHighZoom = 500.0f;
// The same z on which PlaceInvasionUnits centres its rows. The camera is panned to it and units
// are created on it, so a change here without one there moves the rows out of the middle of the
// picture.
constexpr float kRowsCentreZ = -133.33333f;

std::string ViewText(const char* entry) { return PlanetTableText(kViewTable, entry); }

LONG Offence(classCivilization* civ) {
  return civ != nullptr ? civ->Abilities().GetAbility(ABILITY_SOLDIERING) : 0;
}

DWORD CivColour(const classCivilization* civ) {
  return civ != nullptr ? civ->Banner().m_RaceColor : 0xFFFFFFFFu;
}

// A picture name through the resource index, else as given.
std::string Resolve(const std::string& name) {
  // An empty name stays empty and is not looked up, which lets TerrainPicture tell "no picture"
  // from one that has to be found.
  if (name.empty()) return name;
  const char* found = ResourceManagerFindFile(name.c_str());
  return found != nullptr ? std::string(found) : name;
}

// The terrain picture, or the fall-back when the planet's does not exist.
std::string TerrainPicture(const std::string& name, const char* fallback) {
  const std::string resolved = Resolve(name);
  // Both tests are needed: Resolve hands an unknown name back unchanged, so a filled string does
  // not yet mean that there is a file behind it.
  if (!resolved.empty() && plat::FileExists(resolved)) return resolved;
  return Resolve(fallback);
}

// The number of the side's unit models ("S<n>_...X"): its ship style's.
LONG StyleNumberOf(const classCivilization* civ) {
  // No civilization, no style and a negative style number all give 0, so a model name built from
  // the result has no minus sign in it and falls on the S0 set.
  const CShipStyle* style = civ != nullptr ? civ->Ships().GetShipStyle() : nullptr;
  return style != nullptr ? std::max<LONG>(style->GetModuleStyle(), 0) : 0;
}

struct UnitLook {
  const char* name;  // the model is "S<style>_<name>.X"
  const char* weapon;
  const char* attackSound;
  const char* explosion;
  const char* explosionSound;
};

// Indexed by InvasionUnitKind, so the rows must stay in the order turret, carrier, tank, soldier.
// The soldier's empty strings are passed on to SetWeapon as they are.
constexpr UnitLook kLooks[kInvasionUnitKinds] = {
    {"Turret", "wfx_miniballs01.X", "battle_mini_attack", "explosion01.png", "battle_explosion_small"},
    {"Carrier", "WFX_Sparrow01.X", "battle_mini_attack", "explosion01.png", "battle_explosion_small"},
    {"Tank", "wfx_spacecannon01.X", "battle_mini_attack", "explosion01.png", "battle_explosion_small_2"},
    {"Soldier", "WFX_Invasion_Laser.X", "invasion_laser_attack", "", ""},
};

// The model of the kind in the side's style; the style-0 model when that
// style has none.
std::string UnitModel(int kind, LONG style) {
  // For style 3 and a tank this tries "S3_Tank.X" and, if the resource index does not know it,
  // returns "S0_Tank.X". The style-0 name is returned without a lookup, so a missing one shows up
  // later, as a unit without a model.
  const std::string own = PlanetFormat("S%ld_%s.X", static_cast<long>(style), kLooks[kind].name);
  if (style != 0 && ResourceManagerFindFile(own.c_str()) != nullptr) return own;
  return PlanetFormat("S0_%s.X", kLooks[kind].name);
}

// A quad of the battlefield's terrain: seen from either side, since the
// ground and the horizon face the camera with opposite windings.
class CInvasionTerrainGraphic : public COverlayGraphic {
 public:
  HRESULT PreRender(IScene* scene) override {
    // Pushed here and popped in PostRender under the same condition on the scene, so the two stay
    // balanced; a push without its pop would leave culling off for what is drawn afterwards.
    if (IRenderStateManager* states = scene != nullptr ? scene->GetRenderStateManager() : nullptr)
      states->PushRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    return COverlayGraphic::PreRender(scene);
  }
  HRESULT PostRender(IScene* scene) override {
    const HRESULT hr = COverlayGraphic::PostRender(scene);
    if (IRenderStateManager* states = scene != nullptr ? scene->GetRenderStateManager() : nullptr)
      states->PopRenderState(D3DRS_CULLMODE);
    return hr;
  }
};

}  // namespace

// The planet map and scene view types are registered with the control group before Create loads
// the screen package, whose fields TileMap and SceneView cast to them. The ticks started here
// drive both the process and the battle in OnMessage.
CInvasionWnd::CInvasionWnd(MWin* parent) : classEditFieldWin(parent) {
  id = NextWindowId();
  SetName("InvasionWnd");
  RegisterPlanetMapType(*controlGroup);
  RegisterInvasionSceneViewType(*controlGroup);
  StartTicks();
}

CInvasionWnd::~CInvasionWnd() {
  // The units' models live in the scene view's scene, which goes with it.
  m_attackers.ReleaseUnits();
  m_defenders.ReleaseUnits();
}

CSceneViewWnd* CInvasionWnd::SceneView() const {
  return FieldAs<CSceneViewWnd>(Field(ids::InvasionWnd::InvasionBattle_Screen_Back));
}

CPlanet3DWindow* CInvasionWnd::TileMap() const {
  return FieldAs<CPlanet3DWindow>(Field(ids::InvasionWnd::Invasion_Map_Window));
}

// The plain cast holds because SetInvasion is where m_process gets its object, a CInvasionProcess.
// The result is null before the first invasion and again once TakeResult or ClearBattle has
// dropped the process.
CInvasionProcess* CInvasionWnd::Process() const { return static_cast<CInvasionProcess*>(m_process.get()); }

// Looked up anew on each call, so the result can be null even after a valid SetInvasion; callers
// test it.
classPlanet* CInvasionWnd::Planet() const { return dynamic_cast<classPlanet*>(m_planet.Find()); }

void CInvasionWnd::Create() {
  // Show and SetInvasion also call this when needed, so the flag keeps the package from being
  // loaded twice.
  if (m_created) return;
  m_created = true;
  LoadScreenPackage(*this, "screens\\InvasionWnd.dxpack");
  SetColourARGB(GetDefaultInterfaceColor(nullptr, nullptr, nullptr));
  FitToBackControl(Field(ids::InvasionWnd::Invasion_Window_Back));
  if (CSceneViewWnd* view = SceneView()) {
    view->Show();
    view->InitCamera();
    view->SetAutoRotation(0.0f);
    view->SetLight(D3DXVECTOR3(0.0f, -1.0f, 0.0f), D3DXCOLOR(1.0f, 1.0f, 1.0f, 1.0f));
    // The view stays hidden until SetUpCamera has aimed the camera for an actual battle and shows
    // it.
    view->Hide(0);
  }
  if (CPlanet3DWindow* map = TileMap()) map->Show();
  static constexpr struct {
    const char* objId;
    const char* entry;
  } kTitles[] = {{"Invasion_Advantage_Title", "Advantage"}, {"Invasion_Right_Off_Title", "Offense"},
                 {"Invasion_Left_Off_Title", "Offense"},    {"Invasion_Right_Def_Title", "Defense"},
                 {"Invasion_Left_Def_Title", "Defense"},    {"Invasion_Right_Tech_Title", "Tech"},
                 {"Invasion_Left_Tech_Title", "Tech"},      {"Invasion_Right_Troops_Title", "Troops"},
                 {"Invasion_Left_Troops_Title", "Troops"}};
  for (const auto& title : kTitles) SetFieldText(Field(title.objId), ViewText(title.entry).c_str());
  for (const char* bar : {"Invasion_Attacking_Status", "Invasion_Defending_Status"})
    SetFieldValue(Field(bar), 0, 100);
  classEditFieldWin::Create();
}

void CInvasionWnd::Show() {
  if (!m_created) Create();
  // The setting is read before it is switched off; the other way round Hide would find false and
  // never switch it back on.
  m_ambientWasOn = IsGlobalAmbientOn();
  SetGlobalAmbientOn(false);
  classEditFieldWin::Show();
  MWin::SetFocus(this);
  SetColour(255, 0, 0);
}

void CInvasionWnd::Hide(int mode) {
  // Hiding a hidden window must do nothing, otherwise a second Hide would switch the global
  // ambient on again although no Show had turned it off.
  if (IsHidden()) return;
  classEditFieldWin::Hide(mode);
  if (m_ambientWasOn) SetGlobalAmbientOn(true);
}

// Runs in a fixed order: clear the old battle, read names and pictures under the lock, make the
// process without it, copy the sides, then build the scene, since the number of units comes from
// the troops at the start. A null planet or ship leaves a cleared window with a default result and
// no process.
void CInvasionWnd::SetInvasion(classPlanet* planet, classStarShip* ship,
                               const classInvasionTacticType* tactic) {
  if (!m_created) Create();
  ClearBattle();
  m_planet = PromptObject::Of(planet);
  m_ship = PromptObject::Of(ship);
  m_tactic = tactic;
  m_result = InvasionProcessResult();
  if (planet == nullptr || ship == nullptr) return;
  CPlanet3DWindow* map = TileMap();
  {
    GameStateGuard lock;
    if (map != nullptr) {
      map->SetSurface(planet->GetSurface());
      map->ShowOverlays(true);
    }
    // With an empty list no tile counts as destroyed, so overlays are shown just where an
    // improvement stands and marks of an earlier invasion disappear. It finds the planet through
    // m_planet, which therefore has to be set first.
    FlagDestroyedImprovements({});
    // The two sides are kept as slots because the planet's owner can be another one after the
    // invasion is resolved, and TakeResult lets go of the ship. Names, colours and the final
    // report still need the original opponents.
    m_attackerSlot = ship->GetOwner();
    m_defenderSlot = planet->GetOwner();

    CCoreTextExpander expander;
    expander.AddValue("PLANETNAME", planet->GetName());
    std::string title = ViewText("ScreenTitle");
    expander.Expand(title, 0);
    SetFieldText(Field(ids::InvasionWnd::Invasion_Window_Title), title.c_str());
    SetFieldText(Field(kViewAttackButton), ViewText("AttackBtn").c_str());
    const auto side = [this](const char* nameId, const char* logoId, const classCivilization* civ) {
      SetFieldText(Field(nameId), civ != nullptr ? civ->Banner().m_DisplayName.c_str() : "");
      SetPictureFrameTexture(
          Field(logoId),
          civ != nullptr && !civ->Banner().m_Logo.empty() ? civ->Banner().m_Logo.c_str() : nullptr,
          nullptr, true, false);
    };
    side("Invasion_Name_Right_Title", "Invasion_Logo_Right_Picture", empire_texts::CivAt(m_defenderSlot));
    side("Invasion_Name_Left_Title", "Invasion_Logo_Left_Picture", empire_texts::CivAt(m_attackerSlot));
    // Added to the expander that already knows the planet's name, so the landing text can name
    // both.
    expander.AddValue("SHIPNAME", ship->GetName());
    std::string landing = ViewText("InvasionTitle");
    expander.Expand(landing, 0);
    SetFieldFormattedText(Field(ids::InvasionWnd::Invasion_Left_FText), landing.c_str());

    // A request without a tactic gets the default one when the local player attacks. For another
    // attacker it stays null here, and the tactic is read back from the resolver once the process
    // exists.
    if (m_tactic == nullptr && empire_texts::IsLocalPlayer(m_attackerSlot) && g_pGalaxy != nullptr)
      m_tactic = g_pGalaxy->Registries().FindInvasionTacticByName(kDefaultTactic);
  }
  // The process takes the game-state lock itself for the rules' work.
  m_process = SmartPtr<CProcess>(new CInvasionProcess(planet, ship, m_tactic));
  // One update with no time elapsed, run before the sides are copied and the scene is built, so
  // that an invasion nobody plays is already resolved when the test for a dead process comes
  // below.
  m_process->OnUpdate(0);
  CInvasionProcess* process = Process();
  if (m_tactic == nullptr) m_tactic = process->Resolver().GetTactic();
  // Copied because the figures are still shown after TakeResult has dropped the process;
  // UpdateFields refreshes the copies as long as it lives.
  m_attackerSide = process->Resolver().Attacker();
  m_defenderSide = process->Resolver().Defender();
  SetUpScene();
  ShowFigures(m_attackerSide.troopsAtStart, m_defenderSide.troopsAtStart);
  {
    GameStateGuard lock;
    classCivilization* attacker = empire_texts::CivAt(m_attackerSlot);
    classCivilization* defender = empire_texts::CivAt(m_defenderSlot);
    const auto number = [this](const char* objId, long value) {
      SetFieldText(Field(objId), PlanetFormat("%ld", value).c_str());
    };
    number("Invasion_Left_Off_Value", Offence(attacker));
    number("Invasion_Right_Off_Value", Offence(defender));
    // The defence figures show a field the invasion never fills.
    number("Invasion_Left_Def_Value", 0);
    number("Invasion_Right_Def_Value", 0);
    number("Invasion_Left_Tech_Value", m_attackerSide.researchTotal);
    number("Invasion_Right_Tech_Value", m_defenderSide.researchTotal);
    SetFieldTextColour(Field(ids::InvasionWnd::Invasion_Left_Troops_Value), CivColour(attacker));
    SetFieldTextColour(Field(ids::InvasionWnd::Invasion_Right_Troops_Value), CivColour(defender));
  }
  // This has to come after SetUpScene, which clears m_started and m_done. With m_done already true
  // FinishBattle plays no steps and goes on to UpdateFields, which takes the result from the dead
  // process and shows the survivors and the verdict.
  if (m_process->IsDead()) {
    // Nobody plays this one: it resolved on its first update.
    m_started = true;
    m_done = true;
    SetFieldText(Field(kViewAttackButton), ViewText("DoneBtn").c_str());
    FinishBattle();
  }
}

void CInvasionWnd::ShowFigures(LONG attackerTroops, LONG defenderTroops) {
  // Both bars share the larger starting strength as their range, so their lengths can be compared.
  // With 800 attackers and 500 defenders the range is 800: the left bar starts at 0 and the right
  // at 500, and with 600 attackers left the left bar stands at 200.
  const LONG range = std::max(m_attackerSide.troopsAtStart, m_defenderSide.troopsAtStart);
  const classCivilization* attacker = empire_texts::CivAt(m_attackerSlot);
  const classCivilization* defender = empire_texts::CivAt(m_defenderSlot);
  const auto bar = [this, range](const char* objId, const classCivilization* civ, LONG position) {
    const WORD field = Field(objId);
    if (MWin* control = GetFieldWindow(field)) control->SetColourARGB(CivColour(civ));
    // The clamp keeps the bar inside its range when the losses counted so far exceed the troops;
    // the number in the text field is shown unclamped.
    SetFieldValue(field, std::clamp<LONG>(position, 0, range), range);
  };
  // The attackers' bar runs the other way: it fills as they fall.
  bar("Invasion_Attacking_Status", attacker, range - attackerTroops);
  bar("Invasion_Defending_Status", defender, defenderTroops);
  SetFieldText(Field(ids::InvasionWnd::Invasion_Left_Troops_Value),
               PlanetFormat("%ld", static_cast<long>(attackerTroops)).c_str());
  SetFieldText(Field(ids::InvasionWnd::Invasion_Right_Troops_Value),
               PlanetFormat("%ld", static_cast<long>(defenderTroops)).c_str());
}

// ---- The scene ----

void CInvasionWnd::SetUpScene() {
  CSceneViewWnd* view = SceneView();
  // AddTerrain and AddUnits use the view and its scene without testing them and rely on this
  // check. Without a scene the invasion still runs, just with no units and no picture.
  if (view == nullptr || view->GetScene() == nullptr) return;
  const classCivilization* attacker = empire_texts::CivAt(m_attackerSlot);
  const classCivilization* defender = empire_texts::CivAt(m_defenderSlot);
  // Colours and style names are set before AddUnits, because each unit is created with a pointer
  // to its force and should find them there.
  m_attackers.SetColors(attacker != nullptr ? attacker->Banner().m_BaseColor : 0xFFFFFFFFu,
                        attacker != nullptr ? attacker->Banner().m_TrimColor : 0xFFFFFFFFu);
  m_defenders.SetColors(defender != nullptr ? defender->Banner().m_BaseColor : 0xFFFFFFFFu,
                        defender != nullptr ? defender->Banner().m_TrimColor : 0xFFFFFFFFu);
  m_attackers.SetStyleName(attacker != nullptr && attacker->Ships().GetShipStylePrefix() != nullptr
                               ? attacker->Ships().GetShipStylePrefix()
                               : "");
  m_defenders.SetStyleName(defender != nullptr && defender->Ships().GetShipStylePrefix() != nullptr
                               ? defender->Ships().GetShipStylePrefix()
                               : "");
  AddTerrain();
  // Turrets are allowed for the defender alone. The force passed second is the one the new units
  // will shoot at, so the two calls name the forces in opposite order.
  AddUnits(m_defenderSide.troopsAtStart, m_defenders, m_attackers, true, true);
  AddUnits(m_attackerSide.troopsAtStart, m_attackers, m_defenders, false, false);
  m_done = false;
  m_started = false;
  // Set so that TogglePause flips it to false and passes that on to the view. Both forces come out
  // not running, since m_started is still false: they stand in place until the attack is pressed.
  m_paused = true;
  TogglePause();
}

void CInvasionWnd::AddTerrain() {
  CSceneViewWnd* view = SceneView();
  IScene* scene = view->GetScene();
  std::string ground;
  std::string horizon;
  classPlanet* planet = Planet();
  IPlanetSurface* surface = planet != nullptr ? planet->GetSurface() : nullptr;
  // Without a planet or surface both names stay empty and the quads are built all the same, so the
  // field keeps its shape.
  if (surface != nullptr) {
    std::string groundName;
    std::string horizonName;
    surface->PickSchemeText(groundName, horizonName);
    ground = TerrainPicture(groundName, kGroundFallback);
    horizon = TerrainPicture(horizonName, kHorizonFallback);
  }
  const auto quad = [view, scene](int width, int height, const std::string& image, const D3DXMATRIX& place) {
    auto* node = new CInvasionTerrainGraphic();
    node->AddRef();
    node->SetSize(width, height);
    if (FAILED(node->Build(scene, 255, 255, 255, 255))) {
      node->Release();
      return;
    }
    node->SetImages(image, "", "", "");
    node->SetLocalMatrix(&place);
    view->AddNode(node, nullptr);
  };
  // Nine tiles in steps of their own size, so they meet edge to edge: x starts at -1300, -434 and
  // 432, z at -400, -134 and 132. Three widths make 2598, which matches the 2600 of the horizon
  // behind them.
  for (int x = 0; x <= 1732; x += 866) {
    for (int z = 0; z <= 532; z += 266) {
      D3DXMATRIX place;
      D3DXMatrixTranslation(&place, static_cast<float>(x) - 1300.0f, 0.0f, static_cast<float>(z) - 400.0f);
      quad(866, 266, ground, place);
    }
  }
  D3DXMATRIX turn;
  D3DXMATRIX move;
  D3DXMatrixRotationX(&turn, -1.4137167f);
  D3DXMatrixTranslation(&move, -1300.0f, 0.0f, 400.0f);
  // The product turns first and moves second. The quad is tipped by 81 degrees about its own
  // origin and then set at z = 400; in the other order the rotation would also swing its position.
  quad(2600, 650, horizon, turn * move);
}

void CInvasionWnd::AddUnits(LONG troops, GroundForce& group, GroundForce& enemy, bool defender,
                            bool turrets) {
  CSceneViewWnd* view = SceneView();
  IScene* scene = view->GetScene();
  BYTE red = 255;
  BYTE green = 255;
  BYTE blue = 255;
  classPlanet* planet = Planet();
  if (IPlanetSurface* surface = planet != nullptr ? planet->GetSurface() : nullptr)
    surface->GetColorSchemeColor(&red, &green, &blue);
  // Half the planet's colour: a channel of 255 becomes 127 / 255, about 0.5. Without a surface the
  // colour stays white, so the tint is a plain mid grey.
  const D3DXCOLOR tint(static_cast<float>(red / 2) / 255.0f, static_cast<float>(green / 2) / 255.0f,
                       static_cast<float>(blue / 2) / 255.0f, 1.0f);
  const classCivilization* civ = empire_texts::CivAt(defender ? m_defenderSlot : m_attackerSlot);
  const LONG style = StyleNumberOf(civ);
  const bool menace = civ != nullptr && civ->Banner().m_RaceID == kMenaceRace;
  // The animation's numbers come from the display stream.
  CrtStreamScope display(g_DisplayRandom);
  const std::vector<InvasionUnitPlan> plan = PlanInvasionUnits(troops, turrets);
  float width[kInvasionUnitKinds] = {};
  float depth[kInvasionUnitKinds] = {};
  std::vector<float> speeds;
  // Units already in the force keep their places: spot i belongs to unit first + i, which holds
  // because each planned unit adds exactly one entry to both the force and the speeds.
  const size_t first = group.GetUnits().size();
  for (const InvasionUnitPlan& unit : plan) {
    const UnitLook& look = kLooks[unit.kind];
    auto* made = new CGroundUnit();
    const std::string model = UnitModel(unit.kind, style);
    // Made on its own side of the field, so it faces the enemy; placed in
    // its row below.
    const D3DXVECTOR3 start(defender ? 1.0f : -1.0f, 0.05f, kRowsCentreZ);
    made->Create(scene, &group, model.c_str(), -kPi / 2.0f, 1.0f, start, tint,
                 static_cast<DWORD>(unit.worth));
    made->SetSpeed(unit.speed);
    const char* weapon = look.weapon;
    const char* sound = look.attackSound;
    if (unit.kind == kInvasionSoldier) {
      // The edition is tested before the race, so in the base edition the menace's soldiers carry
      // the ordinary laser as well. Other kinds keep the weapon from kLooks.
      if (IsBaseEdition()) {
        weapon = "wfx_laser01.X";
        sound = "battle_phasor_attack";
      } else if (menace) {
        weapon = "WFX_SubspaceBlast01.X";
      }
    }
    made->SetWeapon(weapon, sound, look.explosion, look.explosionSound, unit.kind == kInvasionSoldier ? 1 : 0,
                    1);
    // The size of a kind is taken from its models, the last one measured winning. A kind whose
    // models are all missing or empty keeps size 0, so its units stand apart by no more than the
    // random part of the spacing.
    if (made->GetModel() != nullptr) {
      CBoundBox box;
      made->GetModel()->GetBounds(&box);
      if (!box.IsEmpty()) {
        width[unit.kind] = box.Range(0);
        depth[unit.kind] = box.Range(2);
      }
    }
    group.AddUnit(made);
    made->SetEnemyForce(&enemy);
    speeds.push_back(unit.speed);
  }
  // Placement has to wait for the loop above, because a row is centred by the number of its units
  // and their size. It draws random numbers too and must stay inside the display stream's scope.
  const std::vector<InvasionUnitSpot> spots = PlaceInvasionUnits(speeds, width, depth, defender);
  for (size_t i = 0; i < spots.size(); ++i)
    group.GetUnits()[first + i]->SetPosition(D3DXVECTOR3(spots[i].x, 0.05f, spots[i].z));
}

void CInvasionWnd::SetUpCamera() {
  CSceneViewWnd* view = SceneView();
  ICamera* camera = view != nullptr ? view->GetCamera() : nullptr;
  // Leaving without a camera keeps m_sceneReady false, so ticks do not advance the scene and the
  // next UpdateFields tries again.
  if (camera == nullptr) return;
  view->Hide(0);
  view->InitCamera();
  camera->SetSmoothing(false, 0.1f);
  camera->SetYAxisUp(true);
  camera->ResetOrientation();
  camera->SetFieldOfView(kPi / 4.0f);
  // Equal lower and upper limits fix the pitch, and the distance below is fixed the same way,
  // which leaves ToggleView as the way to change them.
  camera->SetPitchRange(kLowPitch, kLowPitch);
  camera->Rotate(kLowPitch, 0.0f, false);
  camera->Pan(D3DXVECTOR2(0.0f, kRowsCentreZ), true);
  D3DVIEWPORT9 viewport{0,
                        0,
                        static_cast<DWORD>(std::max<int>(view->width, 1)),
                        static_cast<DWORD>(std::max<int>(view->height, 1)),
                        50.0f,
                        5000.0f};
  // A viewport the camera already has keeps its corner, while the size comes from the control and
  // is at least 1 by 1, so a control not yet laid out gives no empty viewport.
  if (D3DVIEWPORT9 current{}; camera->GetViewport(&current) != nullptr) {
    viewport.X = current.X;
    viewport.Y = current.Y;
  }
  camera->SetViewport(viewport);
  camera->SetDistanceRange(kLowZoom, kLowZoom);
  camera->SetDistance(kLowZoom, true);
  camera->SetViewport(viewport);
  camera->Update(0.0f);
  m_sceneReady = true;
  view->SetProcessesPaused(false);
  view->SetScenePaused(false);
  view->Show();
}

void CInvasionWnd::ToggleView() {
  CSceneViewWnd* view = SceneView();
  ICamera* camera = view != nullptr ? view->GetCamera() : nullptr;
  if (camera == nullptr) return;
  // Flipped after the camera test, so the flag keeps matching what the camera shows. ClearBattle
  // resets it, and SetUpCamera starts the next battle in the low view.
  m_highView = !m_highView;
  const float pitch = m_highView ? kHighPitch : kLowPitch;
  const float zoom = m_highView ? kHighZoom : kLowZoom;
  // The limits are moved before the camera is, because the old ones admit nothing but the old
  // pitch; the same goes for the distance.
  camera->SetPitchRange(pitch, pitch);
  camera->Rotate(pitch, 0.0f, false);
  camera->SetDistanceRange(zoom, zoom);
  camera->SetDistance(zoom, true);
  camera->Update(0.0f);
}

void CInvasionWnd::TogglePause() {
  m_paused = !m_paused;
  if (CSceneViewWnd* view = SceneView()) {
    view->SetProcessesPaused(m_paused);
    view->SetScenePaused(m_paused);
  }
  // Pausing leaves the forces' running state alone, since OnMessage does not advance a paused
  // scene. On resuming it is worked out afresh: units run just between the start and the end of
  // the battle.
  if (m_paused) return;
  const bool running = m_started && !m_done;
  m_attackers.SetRunning(running);
  m_defenders.SetRunning(running);
}

// ---- The battle ----

void CInvasionWnd::PressAttack() {
  // One button with three meanings: the first press resolves the invasion and starts the battle,
  // the second skips to its end, the third clears and closes. The caption set in each branch names
  // what the next press will do.
  if (!m_started) {
    SetFieldText(Field(kViewAttackButton), ViewText("SkipBattleBtn").c_str());
    if (m_process && !m_process->IsDead()) {
      m_process->Kill();  // the invasion is resolved here
      // Finds the process dead and takes the result, which fills the volleys. It runs while
      // m_started is still false, so the figures stay at the starting troops. If a tick has
      // already taken the result, there is no process left and the press just starts the playback.
      UpdateFields();
    }
    m_started = true;
    // The same flip as in SetUpScene; m_started is already true by now, so TogglePause sets both
    // forces running.
    m_paused = true;
    TogglePause();
  } else if (!m_done) {
    SetFieldText(Field(kViewAttackButton), ViewText("DoneBtn").c_str());
    FinishBattle();
  } else {
    ClearBattle();
    Hide(1);
  }
}

void CInvasionWnd::ClearBattle() {
  m_attackers.ReleaseUnits();
  m_defenders.ReleaseUnits();
  m_volleys.clear();
  m_process = SmartPtr<CProcess>();
  // Stops the ticks from advancing an emptied scene and makes the next UpdateFields aim the camera
  // afresh.
  m_sceneReady = false;
  m_highView = false;
  m_started = false;
  m_done = false;
  m_selfPressPending = false;
  m_processMs = 0;
  // The shots' processes go with every node under the scene's root.
  if (CSceneViewWnd* view = SceneView()) view->ClearScene();
}

void CInvasionWnd::AdvanceScene(float seconds, bool fast) {
  CSceneViewWnd* view = SceneView();
  IScene* scene = view != nullptr ? view->GetScene() : nullptr;
  if (scene == nullptr) return;
  // Fast: no shot or explosion processes at all.
  CProcessManager* processes = fast ? nullptr : view->GetProcessManager();
  const LONG ms = static_cast<LONG>(seconds * 1000.0f);
  if (m_started) {
    // Nothing fires until the start delay is used up; the forces are still updated at the end of
    // the method, so the units move meanwhile.
    if (m_startDelay > 0) {
      m_startDelay -= ms;
    } else {
      m_accumulated += ms;
      if (m_accumulated >= m_volleyInterval) {
        // A long frame plays several volleys and drops the rest of the time: with an interval of
        // 100 ms and 250 ms gathered, two volleys are played and the counter starts again from 0.
        const LONG count = m_accumulated / m_volleyInterval;
        m_accumulated = 0;
        if (!m_volleys.empty()) {
          for (LONG i = 0; i < count && !m_volleys.empty(); ++i) {
            const InvasionVolley volley = m_volleys.front();
            m_volleys.pop_front();
            GroundForce& shooters = volley.attackerFires ? m_attackers : m_defenders;
            GroundForce& targets = volley.attackerFires ? m_defenders : m_attackers;
            // The side under fire is updated without a shot, marked by -1, -1 and 0, and then the
            // firing side with its volley. The indices are positions in each force's unit list, so
            // those lists must not be reordered during a battle.
            targets.Update(scene, processes, seconds, -1, -1, 0);
            shooters.Update(scene, processes, seconds, volley.shooter, volley.target, volley.damage);
          }
          UpdateFields();
          // Both forces have already been advanced for each volley, so the update at the end of
          // the method is skipped; otherwise they would move once more in this frame.
          return;
        }
        UpdateFields();
        // Deliberately only in the steps that reach the interval: at short
        // frames the end phase lasts longer unless the shots finish first.
        m_endDelay -= ms;
        // Asks the view for the manager, since the local pointer is null in a fast run. With no
        // shot or explosion left the battle ends at once instead of waiting out the delay.
        if (m_endDelay < 0 || view->GetProcessManager()->CountProcesses() == 0) {
          m_done = true;
          SetFieldText(Field(kViewAttackButton), ViewText("DoneBtn").c_str());
          m_attackers.SetRunning(false);
          m_defenders.SetRunning(false);
          // Safe to call from within FinishBattle's own loop: m_done is already true, so the inner
          // call plays no further steps and the outer loop stops after this one.
          FinishBattle();
        }
      }
    }
  }
  m_attackers.Update(scene, processes, seconds, -1, -1, 0);
  m_defenders.Update(scene, processes, seconds, -1, -1, 0);
}

void CInvasionWnd::FinishBattle() {
  CSceneViewWnd* view = SceneView();
  // One step is one volley interval, so a fast run gets through the queue without waiting for real
  // time. AdvanceScene plays volleys just when m_started is set, which the callers have done.
  const float step = static_cast<float>(m_volleyInterval) / 1000.0f;
  if (view == nullptr || view->GetScene() == nullptr) {
    m_done = true;  // nothing to play
  } else {
    // Shots fired before the skip (a volley, or a running unit's own shot)
    // land now: their damage is dealt and their beams and explosions go,
    // so the finished field shows no shot still in flight.
    CProcessManager* processes = view->GetProcessManager();
    for (int pass = 0; pass < kInFlightPasses && processes->CountProcesses() > 0; ++pass)
      processes->UpdateProcesses(kInFlightPassMs);
    // Each step either plays a volley or takes a step off a delay, so the
    // battle ends; the bound only guards against a broken step.
    const size_t bound = m_volleys.size() + static_cast<size_t>((kStartDelayMs + kEndDelayMs) / 100 + 100);
    for (size_t i = 0; !m_done && i < bound; ++i) AdvanceScene(step, true);
    // Also set when the bound ended the loop, so UpdateFields below reports the final figures
    // either way.
    m_done = true;
    // A skipped battle shows its end: whoever fell in the last steps lies
    // where it fell, not still standing at the start of its fall.
    for (GroundForce* force : {&m_attackers, &m_defenders})
      for (const CGroundUnitRef& unit : force->GetUnits()) unit->FinishDying();
  }
  UpdateFields();
}

void CInvasionWnd::TakeResult() {
  CInvasionProcess* process = Process();
  m_attackerSide = process->Resolver().Attacker();
  m_defenderSide = process->Resolver().Defender();
  // A draw counts for the defender: if both sides are wiped out, 0 is not greater than 0, the
  // defender fires the last shot and the verdict in UpdateFields is "Thwarted" by the same
  // comparison.
  const bool attackerWon = m_attackerSide.troopsLeft > m_defenderSide.troopsLeft;
  m_result = process->GetResult();
  std::map<int, LONG> attackers;
  std::map<int, LONG> defenders;
  for (size_t i = 0; i < m_attackers.GetUnits().size(); ++i)
    attackers[static_cast<int>(i)] = static_cast<LONG>(m_attackers.GetUnits()[i]->GetHitPoints());
  for (size_t i = 0; i < m_defenders.GetUnits().size(); ++i)
    defenders[static_cast<int>(i)] = static_cast<LONG>(m_defenders.GetUnits()[i]->GetHitPoints());
  {
    CrtStreamScope display(g_DisplayRandom);
    // Example: attackers fall from 1000 to 400 and defenders from 500 to 0, so the losses are 600
    // and 500. A volley takes at most 1100 / 50 = 22 troops, the attacker is chosen on about 45
    // percent of the draws, and one of the 500 is held back for its closing shot.
    m_volleys =
        BuildInvasionVolleys(attackers, defenders, m_attackerSide.troopsAtStart - m_attackerSide.troopsLeft,
                             m_defenderSide.troopsAtStart - m_defenderSide.troopsLeft, !attackerWon);
  }
  m_startDelay = kStartDelayMs;
  m_endDelay = kEndDelayMs;
  m_volleyInterval = kVolleyIntervalMs;
  m_accumulated = 0;
  m_ship = PromptObject();

  classPlanet* planet = Planet();
  GameStateGuard lock;
  const std::string tactic = m_tactic != nullptr ? m_tactic->m_DisplayName : std::string();
  std::string text;
  if (empire_texts::IsLocalPlayer(m_attackerSlot)) {
    // The owner is read after the invasion has been resolved, so a planet the attacking local
    // player has just won is opened; after a failed attack it is not.
    if (planet != nullptr && empire_texts::IsLocalPlayer(planet->GetOwner())) UIOpenPlanet(planet, 0, 0);
    FormatTableText(text, ViewText("OurTacticsSummary").c_str(), "%s %s", tactic.c_str(),
                    planet != nullptr ? planet->GetName() : "");
  } else {
    FormatTableText(text, ViewText("TheirTacticsSummary").c_str(), "%s", tactic.c_str());
  }
  text += " ";
  const struct {
    const char* entry;
    LONG value;
  } kCosts[] = {{"PlanetQualOverview", m_result.qualityLost},
                {"ImprovementsOverview", m_result.improvementsDestroyed},
                {"InfluenceOverview", m_result.influenceLost}};
  bool anyCost = false;
  for (const auto& cost : kCosts) {
    // A loss of 0 gets no line. With 2 quality, no improvements and 5 influence lost, the report
    // has the summary and two lines.
    if (cost.value == 0) continue;
    std::string line;
    FormatTableText(line, ViewText(cost.entry).c_str(), "%ld", static_cast<long>(cost.value));
    text += line + " ";
    anyCost = true;
  }
  // Without any loss the summary is dropped and no message appears.
  if (anyCost && g_pGalaxy != nullptr)
    g_pGalaxy->Messages().QueueMessagePopup(kLossesPicture, text.c_str(), nullptr, -1, -1, 0);
  // Dropped last, after the sides and the result were copied. This also makes the method run once
  // for each invasion, and from here on UpdateFields chooses the figures by m_started and m_done.
  m_process = SmartPtr<CProcess>();
}

// Goes over the whole surface and sets each tile's overlay, so a call also undoes what an earlier
// one showed. Both callers hold the game-state lock while it reads the surface; without a map or
// surface it does nothing.
void CInvasionWnd::FlagDestroyedImprovements(const std::vector<PlanetTile>& tiles) {
  CPlanet3DWindow* map = TileMap();
  classPlanet* planet = Planet();
  IPlanetSurface* surface = planet != nullptr ? planet->GetSurface() : nullptr;
  if (map == nullptr || surface == nullptr) return;
  const std::string mark = Resolve(kDestroyedImage);
  const SurfaceSize size = surface->GetSize();
  for (LONG row = 0; row < size.rows; ++row) {
    for (LONG column = 0; column < size.columns; ++column) {
      const PlanetTile tile{row, column};
      const bool built = surface->GetImprovementAt(tile) != nullptr;
      // An improvement standing on the tile now outranks the list, so a tile built on again shows
      // its improvement and not the mark.
      const bool destroyed = !built && std::any_of(tiles.begin(), tiles.end(), [&tile](const PlanetTile& t) {
        return t.row == tile.row && t.column == tile.column;
      });
      if (destroyed)
        map->SetTileOverlay(static_cast<int>(row), static_cast<int>(column), 255, 255, 255, 255, mark);
      map->SetTileOverlayShown(static_cast<int>(row), static_cast<int>(column), built || destroyed);
    }
  }
}

void CInvasionWnd::UpdateFields() {
  // The camera is set up with the first refresh of a new battle, not in SetInvasion, because
  // ClearBattle has reset the flag.
  if (!m_sceneReady) SetUpCamera();
  if (CInvasionProcess* process = Process()) {
    m_attackerSide = process->Resolver().Attacker();
    m_defenderSide = process->Resolver().Defender();
    SetFieldText(Field(ids::InvasionWnd::Invasion_Advantage_Value),
                 PlanetFormat("%ld %s %ld", static_cast<long>(m_attackerSide.value), ViewText("vs").c_str(),
                              static_cast<long>(m_defenderSide.value))
                     .c_str());
  }
  // Comes before the choice of figures, since TakeResult clears m_process and the branches below
  // depend on that. A finished battle shows the survivors, a running one the start less the losses
  // so far, such as 1000 - 150 = 850, and one not yet started its full troops.
  if (m_process && m_process->IsDead()) TakeResult();
  if (!m_process && m_done) {
    ShowFigures(m_attackerSide.troopsLeft, m_defenderSide.troopsLeft);
    SetFieldFormattedText(
        Field(ids::InvasionWnd::Invasion_Left_FText),
        ViewText(m_attackerSide.troopsLeft > m_defenderSide.troopsLeft ? "Successful" : "Thwarted").c_str());
    GameStateGuard lock;
    FlagDestroyedImprovements(m_result.destroyedTiles);
  } else if (!m_process && m_started) {
    ShowFigures(m_attackerSide.troopsAtStart - m_attackers.GetLosses(),
                m_defenderSide.troopsAtStart - m_defenders.GetLosses());
  } else {
    ShowFigures(m_attackerSide.troopsAtStart, m_defenderSide.troopsAtStart);
  }
  // An observer's game runs on by itself: the view starts, skips and closes
  // on its own, one press per dispatch.
  if (g_bAITestMode) m_selfPressPending = true;
}

LONG CInvasionWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  const WORD field = static_cast<WORD>(message & 0xFFFF);
  switch (kind) {
    case MWIN_MSG_TICK: {
      const LONG elapsed = static_cast<LONG>(wparam);
      if (m_selfPressPending && !IsHidden()) {
        // Cleared before the press, because PressAttack can reach UpdateFields, which sets the
        // flag again for the next tick; clearing it afterwards would lose that request and stall
        // an observer's game.
        m_selfPressPending = false;
        PressAttack();
      }
      if (m_process) {
        m_processMs += elapsed;
        if (m_processMs >= kProcessStepMs) {
          m_processMs = 0;
          m_process->OnUpdate(elapsed);
          // Follows each process update because this is where a process that died in it is noticed
          // and its result taken.
          UpdateFields();
        }
      }
      // The time scale changes the speed of the battle alone; the process above is stepped with
      // real time.
      if (m_sceneReady && !m_paused) AdvanceScene(static_cast<float>(elapsed) * m_timeScale / 1000.0f, false);
      return 1;
    }
    case MWIN_MSG_ACTIVATE:
      if (field == Field(kViewAttackButton)) {
        if (g_pGalaxy != nullptr) g_pGalaxy->Messages().PlayClickSound(kClickSound);
        PressAttack();
      } else if (field == Field(kViewToggleButton)) {
        ToggleView();
      }
      return 1;
    // Answered here and not handed to the base class, unlike the messages in the default branch.
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_RCLICK:
    case MWIN_MSG_KEY_DOWN:
      return 1;
    default:
      return classEditFieldWin::OnMessage(window, message, wparam, lparam);
  }
}

void CInvasionWnd::RestoreUnits() {
  m_attackers.RefreshFrames();
  m_defenders.RefreshFrames();
}

CInvasionWnd* CreateInvasionWindow(MWin* parent) {
  auto* window = new CInvasionWnd(parent);
  window->registration.Register(window, g_pInvasionWnd)
      .PopupKind(CInvasionWnd::kPopupKind, [](PopupRequest& request) -> MWin* {
        CInvasionWnd* view = g_pInvasionWnd;
        auto* planet = dynamic_cast<classPlanet*>(request.pTarget);
        auto* ship = dynamic_cast<classStarShip*>(request.pObject);
        // A cast of a null or wrong object gives null, so one test covers a planet or ship that is
        // gone as well as a planet that already belongs to the ship's owner. No window is opened
        // then.
        if (view == nullptr || planet == nullptr || ship == nullptr || planet->GetOwner() == ship->GetOwner())
          return nullptr;
        // A negative value means that no tactic was chosen; null is passed on and SetInvasion
        // settles which one applies.
        const classInvasionTacticType* tactic =
            g_pGalaxy != nullptr && request.nValue >= 0
                ? g_pGalaxy->Registries().GetInvasionTactic(request.nValue)
                : nullptr;
        // The battle is built before the window is shown, so the previous invasion does not appear
        // first.
        view->SetInvasion(planet, ship, tactic);
        view->EnableKeyMap(0);
        view->SetPopup(1);
        view->Show();
        return view;
      });
  window->Create();
  window->Hide(0);
  return window;
}
