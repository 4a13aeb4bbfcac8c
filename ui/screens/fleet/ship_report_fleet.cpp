// The ship report's fleet page: the members laid out in the model view as
// groups in formation, row after row, and the fleet's summed values.
#include <algorithm>
#include <string>
#include <vector>

#include "battle/battle_seams.h"
#include "control_ids/ShipReportWnd.h"
#include "core/random_range.h"
#include "core/render_lock.h"
#include "empire/civilization_banner.h"
#include "graphics/display_random.h"
#include "graphics/fleet_formation.h"
#include "graphics/ship_graphic.h"
#include "objects/fleet.h"
#include "objects/starship.h"
#include "scene3d/bound_box.h"
#include "scene3d/scene_node.h"
#include "ui/screens/fleet/ship_report_internal.h"
#include "ui/screens/fleet/ship_report_wnd.h"
#include "ui/screens/game/galaxy_map.h"
#include "ui/screens/game/model_view.h"
#include "ui/screens/planet/planet_texts.h"
#include "platform/safeguards.h"

namespace {

// A formation that has taken no member yet has neither a size class nor an
// armed state.
constexpr LONG kUnsetSizeClass = 7;
// Formations stand 40 apart; a row ends once the cursor passes 1000.
constexpr float kFormationGap = 40.0f;
constexpr float kRowEnd = 1000.0f;

enum class Armed { Unset, No, Yes };

Armed ArmedStateOf(classStarShip& ship) { return ship.GetAttack(-1) != 0 ? Armed::Yes : Armed::No; }

// The formations of the page, each holding the reference its creation gave.
class FormationList {
 public:
  FormationList() = default;
  ~FormationList() {
    for (CFleetFormation* formation : m_formations) formation->Release();
  }
  FormationList(const FormationList&) = delete;
  FormationList& operator=(const FormationList&) = delete;
  void Take(CFleetFormation* formation) { m_formations.push_back(formation); }
  const std::vector<CFleetFormation*>& All() const { return m_formations; }

 private:
  std::vector<CFleetFormation*> m_formations;
};

// Spaced for the hull size class, as the battle spaces its formations; a
// large hull's echelon would overlap, so it stands in the default
// formation instead.
void FitFormationToSize(CFleetFormation* formation, LONG sizeClass) {
  const float factor = HullScale(static_cast<int>(sizeClass)) + 0.25f;
  formation->Scale(factor, factor, factor);
  if (sizeClass > 2 && formation->GetType() == 3) formation->SetType(1);
}

void TranslateTo(ISceneNode* node, float x, float y, float z) {
  D3DXMATRIX matrix;
  D3DXMatrixTranslation(&matrix, x, y, z);
  node->SetLocalMatrix(&matrix);
}

}  // namespace

void LayOutFormationRows(const std::vector<CFleetFormation*>& formations) {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  float rowHeight = 0.0f;
  float rowDepth = 0.0f;
  bool opensRow = true;
  for (CFleetFormation* formation : formations) {
    // Measured where it stands unmoved: a formation measures its ships in
    // its parent's space from the origin on, so once moved its width would
    // also count the way from the origin to it.
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    formation->SetLocalMatrix(&identity);
    formation->PlaceShips();
    formation->ComputeBounds();
    const float width = formation->GetWidth();
    const float height = formation->GetHeight();
    const float depth = formation->GetDepth();
    if (!opensRow) x -= formation->GetMinX();
    TranslateTo(formation, x, y, z);
    formation->PlaceShips();
    formation->ComputeBounds();
    x += width + kFormationGap;
    rowHeight = std::max(rowHeight, height);
    rowDepth = std::max(rowDepth, depth);
    opensRow = false;
    if (x > kRowEnd) {
      x = 0.0f;
      y += rowHeight + kFormationGap;
      z -= rowDepth * 0.5f + kFormationGap;
      rowHeight = rowDepth = 0.0f;
      opensRow = true;
    }
  }
}

float FleetZoomMaximum(float largest) { return std::max(750.0f, largest + 250.0f); }

CFleetFormation* CShipReportWnd::CreateFormation(bool first) {
  auto* formation = new CFleetFormation();
  formation->AddRef();
  // The formations come from the galaxy's "FleetFormations" files, which
  // the formation finds by name. The later formations take a kind drawn
  // at random; the draw and the mirroring are the display's, never the
  // rules' stream (the caller holds the display stream).
  formation->ResetAndSetType(first ? 1 : 6);
  if (RandomFloatInRange(0.0f, 10.0f) < 5.0f) formation->Mirror();
  return formation;
}

void CShipReportWnd::ShowFleetPage(CFleet& fleet) {
  if (!fleet.IsFleet() || m_modelView == nullptr) return;
  SetLabels("FleetStat");
  m_modelView->ReleaseModel();
  TintForOwner(fleet);
  m_anchoredMembers = 0;

  classStarShip* shown[kShownMembers] = {fleet.GetPreview(0), fleet.GetPreview(1), fleet.GetPreview(2)};
  ISceneNode* shownNodes[kShownMembers] = {};
  std::string description = PlanetTableText("ShipDetailsWnd", "ShipsInFleet") + "\n";

  CrtStreamScope display(g_DisplayRandom);
  FormationList stored;
  CFleetFormation* current = CreateFormation(true);
  LONG currentClass = kUnsetSizeClass;
  Armed currentArmed = Armed::Unset;
  auto* main = new CSceneNode();
  main->AddRef();

  CGalaxyMapWnd* map = GetGalaxyMap();
  long long cost = 0;
  long long crew = 0;
  long long carried = 0;
  float length = 0.0f;
  float width = 0.0f;
  float mass = 0.0f;
  for (classStarShip* member : fleet.GetMembers()) {
    if (member == nullptr) continue;
    cost += member->GetCost();
    if (current->IsFull()) {
      stored.Take(current);
      current = CreateFormation(false);
      currentClass = kUnsetSizeClass;
      currentArmed = Armed::Unset;
    }
    ISceneNode* node = map != nullptr ? map->CreateShipGraphic(member, true) : nullptr;
    if (node == nullptr) continue;
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    node->SetLocalMatrix(&identity);
    main->AddChild(node);
    description += member->GetName() + "\n";

    float memberLength = 10.0f;
    float memberWidth = 10.0f;
    float memberMass = 10.0f;
    const LONG hull = member->GetHullSize();
    ShipGraphicOf graphic(node);
    if (graphic) {
      graphic->CloneFrames();
      graphic->LimitSize(100.0f);
      const LONG sizeClass = static_cast<LONG>(graphic->GetSizeClass());
      const float scale = graphic->GetSizeScale();
      CBoundBox box;
      if (node->GetBounds(&box) != nullptr && !box.IsEmpty()) {
        memberLength = box.Range(2) * scale * 6.66666f;
        memberWidth = box.Range(1) * scale * 6.66666f;
        memberMass =
            std::max(box.Range(0) * box.Range(1) * box.Range(2) * GetMassFactor(hull) * scale * 0.0750001f, 1.0f);
      }
      const Armed armed = ArmedStateOf(*member);
      if (currentArmed == Armed::Unset) currentArmed = armed;
      if (currentClass == kUnsetSizeClass) {
        FitFormationToSize(current, sizeClass);
        currentClass = sizeClass;
      }
      if (sizeClass != currentClass || armed != currentArmed) {
        if (!current->IsEmpty()) {
          stored.Take(current);
          current = CreateFormation(false);
        }
        FitFormationToSize(current, sizeClass);
        currentClass = sizeClass;
      }
      current->AddShip(member, node);
      currentArmed = armed;
    }
    crew += CrewOf(*member);
    if (member->CanInvade() || member->CanColonizeShip()) carried += std::max<LONG>(member->m_lCargoCount, 0);
    length = std::max(length, memberLength);
    width = std::max(width, memberWidth);
    mass += memberMass;
    for (int n = 0; n < kShownMembers; ++n)
      if (shown[n] == member) shownNodes[n] = node;
    node->Release();  // the main node holds it
  }
  if (!current->IsEmpty())
    stored.Take(current);
  else
    current->Release();

  LayOutFormationRows(stored.All());

  // Where the shown members stand, for their callouts: member n's point in
  // place n, and a member without a model has none.
  for (int n = 0; n < kShownMembers; ++n) {
    m_memberAnchored[n] = shownNodes[n] != nullptr;
    if (!m_memberAnchored[n]) continue;
    D3DXMATRIX world;
    shownNodes[n]->GetWorldMatrix(&world);
    m_memberAnchors[n] = D3DXVECTOR3(world._41, world._42, world._43);
    ++m_anchoredMembers;
  }

  // The group turns about its middle.
  main->UpdateBounds();
  CBoundBox bounds;
  float largest = 0.0f;
  if (main->GetBounds(&bounds) != nullptr && !bounds.IsEmpty()) {
    const D3DXVECTOR3 middle = bounds.Mid();
    TranslateTo(main, -middle.x, -middle.y, -middle.z);
    for (D3DXVECTOR3& anchor : m_memberAnchors) anchor -= middle;
    largest = std::max({bounds.Range(0), bounds.Range(1), bounds.Range(2)});
  }
  m_modelView->SetModel(main);
  main->Release();
  ResetView(FleetZoomMaximum(largest));

  m_length = length;
  m_width = width;
  m_mass = mass;
  classCivilization* owner = fleet.GetOwnerCiv();
  SetValue(1, owner != nullptr ? owner->Banner().m_DisplayName : "");
  SetValue(2, PlanetFormat("%lu", static_cast<unsigned long>(fleet.GetMembers().size())));
  const std::string lengthUnit = ShipReportText("LengthUnit");
  SetValue(3, PlanetFormat("%ld %s", static_cast<long>(length), lengthUnit.c_str()));
  SetValue(4, PlanetFormat("%ld %s", static_cast<long>(width), lengthUnit.c_str()));
  std::string massText;
  FormatMass(massText, mass);
  SetValue(5, PlanetFormat("%s %s", massText.c_str(), ShipReportText("MassUnit").c_str()));
  SetValue(6, PlanetFormat("%ld %s", static_cast<long>(fleet.m_lMovesPerTurn),
                           PlanetTableText("StarportWnd", "ParsecsPerWeek").c_str()));
  SetValue(7, PlanetFormat("%ld %s", static_cast<long>(fleet.GetRange()),
                           PlanetTableText("StarportWnd", "ParsecsAbbreviation").c_str()));
  SetValue(8, AttackTriple(&ShipAttack, fleet));
  SetValue(9, AttackTriple(&ShipDefense, fleet));
  const std::string crewText = ShipReportText("Crew");
  const char* cargo = fleet.CanInvade() ? "Troops" : fleet.CanColonizeShip() ? "Colonists" : nullptr;
  if (cargo != nullptr)
    SetValue(10, PlanetFormat("%lld %s + %lld %s", crew, crewText.c_str(), carried,
                              PlanetTableText("ShipContextWnd", cargo).c_str()));
  else
    SetValue(10, PlanetFormat("%lld %s", crew, crewText.c_str()));
  SetValue(11, PlanetFormat("%ld / %ld", static_cast<long>(fleet.m_lHitPoints),
                            static_cast<long>(fleet.CalcMaxHitPoints())));
  SetValue(12, PlanetFormat("%lld %s", cost, PlanetTableText("Units", "Money").c_str()));
  SetPictureFrame(
      Field(ids::ShipReportWnd::ShipReport_Race_Logo),
      owner != nullptr && !owner->Banner().m_Logo.empty() ? owner->Banner().m_Logo.c_str() : nullptr);
  SetFieldFormattedText(Field(ids::ShipReportWnd::Ship_Details_Description_Text), description.c_str());
}
