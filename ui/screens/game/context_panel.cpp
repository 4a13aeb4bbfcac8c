/*
 * Shows one galaxy object in the main screen's display area, with a 3D model, a title, a
 * description and, for stars, a rename button. SetObject sorts the object into one typed pointer
 * by its kind, asks the main map for a separate graphic and then calls UpdateFields. UpdateFields
 * composes title and text from whichever typed pointer is set and can run again later to refresh
 * the same object. Neither takes a lock, so ShowInPanel and RefreshPanel wrap them in the
 * game-state lock.
 */
#include "ui/screens/game/context_panel.h"

#include <cstdio>

#include "control_ids/ContextWnd.h"
#include "control_ids/MainWnd.h"
#include "core/debug_log.h"
#include "core/game_state_lock.h"
#include "core/render_lock.h"
#include "core/safe_format.h"
#include "core/string_table.h"
#include "data/game_types.h"
#include "data/tech.h"
#include "empire/civilization_planets.h"
#include "galaxy/galaxy_techs.h"
#include "graphics/galaxy_view.h"
#include "objects/anomaly.h"
#include "objects/asteroid_field.h"
#include "objects/object_types.h"
#include "objects/planet.h"
#include "objects/star.h"
#include "scene3d/camera.h"
#include "scene3d/scene_node.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/model_view.h"
#include "ui/screens/game/prompt_builders.h"
#include "platform/safeguards.h"

namespace {

constexpr const char* kTable = "ContextWnd";

// The entry's text; the key itself without a table or entry.
std::string Text(const char* entry) {
  const char* text = g_pStringTable != nullptr ? g_pStringTable->GetString(kTable, entry, 1) : nullptr;
  return text != nullptr ? text : entry;
}

std::string NumberedText(const char* format, unsigned long number) {
  // The format must hold exactly one %lu: "AnomalyHeader%lu" with 3 looks up "AnomalyHeader3". A
  // key longer than 63 characters would be cut and then not match its entry.
  char key[64];
  std::snprintf(key, sizeof key, format, number);
  return Text(key);
}

}  // namespace

// Turns each written pair of backslash and n into one real line break and copies everything else,
// including a backslash before another letter.
std::string ExpandLineBreaks(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // The length test comes before the look at the next character, so a backslash at the very end
    // is copied as it is.
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

CContextWnd::CContextWnd(MWin* parent) : classEditFieldWin(parent) {
  id = NextWindowId();
  SetName("ContextWnd");
}

CContextWnd::~CContextWnd() = default;

void CContextWnd::Create() {
  // SetObject calls Create for every object it is given, so the set-up below has to run only once.
  if (!CreateOnce(m_created)) return;
  // The model view type is registered before the load because the package holds a control of that
  // type, which FieldAs looks for below.
  RegisterModelViewType(*controlGroup);
  if (!LoadScreenPackage(*this, "screens\\ContextWnd.dxpack")) return;
  FitToBackControl(GetFieldId(ids::ContextWnd::Context_Window));
  SetPosition(0, 0);
  m_modelView = FieldAs<CModelViewWindow>(GetFieldId(ids::ContextWnd::Context_Object_Modle));
  if (m_modelView != nullptr) {
    m_modelView->Show();
    m_modelView->InitCamera();
  }
  m_textId = GetFieldId(ids::ContextWnd::Context_FText);
  m_titleId = GetFieldId(ids::ContextWnd::Context_Name_Title);
  m_iconId = GetFieldId(ids::ContextWnd::Context_Object_Type_Icon);
  SetFieldToolTip(m_titleId, Text("Context_Name_Title").c_str());
  const WORD rename = GetFieldId(ids::ContextWnd::Context_Rename_Button);
  m_renameButton = GetFieldWindow(rename);
  SetFieldToolTip(rename, Text("Context_Rename_Button").c_str());
  // The rename button starts hidden and SetObject shows it for stars. The three numbered buttons
  // are hidden too, and neither SetObject nor UpdateFields brings them back.
  SetFieldHidden(rename, true, false);
  for (const char* button : {"Context_Button_1", "Context_Button_2", "Context_Button_3"})
    SetFieldHidden(GetFieldId(button), true, false);
}

// Returns the first pointer that is set, or null when nothing is shown. SetObject sets m_object
// for every kind, so after it m_object is the answer. The casts give the list's elements the one
// common type it needs.
QVObject* CContextWnd::GetObject() const {
  for (QVObject* o : {m_object, static_cast<QVObject*>(m_star), static_cast<QVObject*>(m_anomaly),
                      static_cast<QVObject*>(m_resource), static_cast<QVObject*>(m_field),
                      static_cast<QVObject*>(m_planet)})
    if (o != nullptr) return o;
  return nullptr;
}

bool CContextWnd::IsRenameShown() const {
  return m_renameButton != nullptr && (m_renameButton->flags & MWF_HIDDEN) == 0;
}

// All pointers are cleared first, so at most one typed pointer is set afterwards and UpdateFields
// cannot describe the previous object. A null object returns 0 right there, leaving the text and
// model on screen as they were; any other object returns 1.
LONG CContextWnd::SetObject(QVObject* object) {
  m_object = nullptr;
  m_star = nullptr;
  m_anomaly = nullptr;
  m_resource = nullptr;
  m_field = nullptr;
  m_planet = nullptr;
  if (object == nullptr) return 0;
  m_object = object;
  // Comes before the first use of the model view and the field ids, which are empty until the
  // package is loaded.
  Create();
  // The graphic is the map's picture of the object, made apart from the
  // map (skip), so the map and the object keep theirs.
  ISceneNode* graphic = nullptr;
  // Without a main map no graphic can be made; the view then drops its old model, and the text is
  // still filled in.
  C3DWindow* map = g_pMainMap;
  // The kind decides the cast, so it must match the object's real class.
  switch (object->GetKind()) {
    case OBJECT_KIND_STAR:
      m_star = static_cast<classStar*>(object);
      if (map != nullptr) graphic = map->CreateStarGraphic(m_star, true);
      break;
    case OBJECT_KIND_PLANET:
      m_planet = static_cast<classPlanet*>(object);
      if (map != nullptr) graphic = map->CreatePlanetGraphic(m_planet, false, true, -1.0f);
      break;
    case OBJECT_KIND_ANOMALY:
      m_anomaly = static_cast<classAnomaly*>(object);
      if (map != nullptr) graphic = map->CreateAnomalyGraphic(m_anomaly, true);
      break;
    case OBJECT_KIND_RESOURCE:
      m_resource = static_cast<classResource*>(object);
      if (map != nullptr) graphic = map->CreateResourceGraphic(m_resource, true);
      break;
    case OBJECT_KIND_ASTEROID_FIELD:
      m_field = static_cast<CAsteroidField*>(object);
      if (map != nullptr) graphic = map->CreateAsteroidFieldGraphic(m_field, true);
      break;
    // An object of another kind keeps only m_object: the view releases its model, and UpdateFields
    // writes an empty title and text.
    default:
      break;
  }
  const WORD rename = GetFieldId(ids::ContextWnd::Context_Rename_Button);
  SetFieldHidden(rename, m_star == nullptr, false);
  // The title's tooltip goes with renaming, since a click on the title renames only a star.
  SetFieldToolTip(m_titleId, m_star != nullptr ? Text("Context_Name_Title").c_str() : "");
  if (m_modelView != nullptr) {
    if (graphic != nullptr) {
      // The identity matrix clears any placement the graphic was made with, so the model sits at
      // the origin, unrotated and at its own scale.
      D3DXMATRIX identity;
      D3DXMatrixIdentity(&identity);
      graphic->SetLocalMatrix(&identity);
      m_modelView->SetModel(graphic);
      // 1077 is the command that the camera panel's "Camera_Rotate_Top" button sends (1074 + 3).
      // It follows SetModel so that it acts on the new model.
      m_modelView->OnMessage(m_modelView, MWinMessage(1077, m_modelView->id), 0, 0);
    } else {
      m_modelView->ReleaseModel();
    }
  }
  // This gives up the reference received from the map's create call, whether or not there was a
  // model view to take the graphic. It has to come after SetModel, which still uses the graphic.
  if (graphic != nullptr) graphic->Release();
  UpdateFields();
  return 1;
}

void CContextWnd::ComposeStar(const classStar& star) {
  m_title = star.GetName();
  std::string planetOwners;
  std::string fieldOwners;
  star.ListColonyOwners(planetOwners);
  star.ListMiningBaseOwners(fieldOwners);
  char counts[512];
  // The counts have a bounded length apart from their labels, and snprintf cuts anything beyond
  // the buffer. The owner lists, which can grow with the number of empires, are appended to the
  // string afterwards instead.
  std::snprintf(counts, sizeof counts, "%lu %s\n%lu %s\n%lu %s\n%lu %s\n",
                static_cast<unsigned long>(star.CountPlanets()), Text("PlanetsInSystem").c_str(),
                static_cast<unsigned long>(star.CountHabitablePlanets()), Text("HabitablePlanets").c_str(),
                static_cast<unsigned long>(star.CountColonizedPlanets()), Text("ColonizedPlanets").c_str(),
                static_cast<unsigned long>(star.CountAsteroidFields()), Text("AsteroidFields").c_str());
  m_text = counts;
  m_text += Text("PlanetOwners") + " " + planetOwners + "\n";
  m_text += Text("AsteroidFieldOwners") + " " + fieldOwners + "\n";
}

// Describes the planet as the local player's empire sees it: the same planet can read as habitable
// for one empire and uninhabitable for another. When there is no such empire, title and text stay
// as UpdateFields cleared them and the icon stays hidden.
void CContextWnd::ComposePlanet(classPlanet& planet) {
  classCivilization* local = g_pGalaxy != nullptr ? g_pGalaxy->GetCivilization(g_ulLocalPlayerID) : nullptr;
  // Without a local empire nothing new is shown.
  if (local == nullptr) return;
  m_title = planet.GetName();
  char line[256];
  std::snprintf(line, sizeof line, "%s %ld\n", Text("PlanetClass").c_str(),
                static_cast<long>(planet.GetPlanetClass()));
  m_text = line;
  m_text += Text("Habitability") + " ";
  const LONG kind = planet.GetHabitabilityType();
  if (local->Planets().CanColonize(&planet, false)) {
    m_text += Text("Habitable") + "\n" + NumberedText("Habitability%lu", static_cast<unsigned long>(kind));
  } else {
    m_text += Text("Uninhabitable") + "\n";
    // The range test keeps kind - 2 inside the five entries of the table: kind 4 gives index 2,
    // the toxic technology. Other kinds get no technology line. A new kind needs both the range
    // and the table extended, in the same order.
    if (kind >= 2 && kind <= 6) {
      // The galaxy's technology that opens the kind, in the kinds' order.
      static constexpr int kKindTechs[] = {classGalaxy::SPECIAL_TECH_HEAVY_GRAVITY, classGalaxy::SPECIAL_TECH_AQUATIC,
                                           classGalaxy::SPECIAL_TECH_TOXIC, classGalaxy::SPECIAL_TECH_BARREN,
                                           classGalaxy::SPECIAL_TECH_RADIOACTIVE};
      const classTech* tech =
          g_pGalaxy->Techs().GetTech(g_pGalaxy->Techs().GetSpecialTechId(kKindTechs[kind - 2]));
      if (tech != nullptr) {
        std::string needs;
        FormatTableText(needs, Text("RequiresTech").c_str(), "Requires %s", tech->m_DisplayName.c_str());
        m_text += needs;
      } else {
        m_text += Text("Uninhabitable");
      }
    }
  }
  std::string icon;
  std::string tip;
  local->Planets().GetHabitabilityOverlay(kind, icon, tip);
  // UpdateFields hides this icon before composing, so it is visible only after a planet has been
  // described here.
  if (MWin* field = GetFieldWindow(m_iconId)) {
    SetPictureFrame(m_iconId, icon.c_str());
    SetFieldToolTip(m_iconId, tip.c_str());
    field->Show();
  }
}

void CContextWnd::UpdateFields() {
  if (GetObject() == nullptr) return;
  // Title, text and icon are reset before the branches, because a branch may leave some of them
  // untouched, such as a resource without a type record.
  m_title.clear();
  m_text.clear();
  if (MWin* icon = GetFieldWindow(m_iconId)) icon->Hide(1);
  if (m_anomaly != nullptr) {
    const auto type = static_cast<unsigned long>(m_anomaly->m_lType);
    m_title = NumberedText("AnomalyHeader%lu", type);
    m_text = NumberedText("AnomalyDescription%lu", type);
  } else if (m_resource != nullptr) {
    m_title = NumberedText("ResourceHeader%lu", static_cast<unsigned long>(m_resource->m_lResourceType));
    // The type's description can hold line breaks written as a backslash and n, so it is expanded
    // before display.
    if (const classResourceType* type = m_resource->GetTypeRecord()) m_text = ExpandLineBreaks(type->m_Description);
  } else if (m_star != nullptr) {
    ComposeStar(*m_star);
  } else if (m_field != nullptr) {
    m_title = m_field->GetName();
    char line[256];
    // The size is shown as a number of asteroids, 10000 for each unit: a field of size 3 reads
    // 30000.
    std::snprintf(line, sizeof line, "%s %lu\n", Text("NumberOfAsteroids").c_str(),
                  static_cast<unsigned long>(m_field->GetSize()) * 10000ul);
    m_text = line + Text("AsteroidText");
  } else if (m_planet != nullptr) {
    ComposePlanet(*m_planet);
  }
  // Written after every branch, so an empty title or text also wipes what the last object left in
  // the fields.
  SetFieldText(m_titleId, m_title.c_str());
  SetFieldFormattedText(m_textId, m_text.c_str());
  classEditFieldWin::UpdateFields();
}

LONG CContextWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  const WORD field = static_cast<WORD>(message & 0xFFFF);
  // The rename button and a click on the title lead to the same prompt. Both are consumed even
  // when the object is not a star.
  if ((kind == MWIN_MSG_ACTIVATE && field == GetFieldId(ids::ContextWnd::Context_Rename_Button)) ||
      (kind == MWIN_MSG_STATIC_CLICK && field == m_titleId)) {
    // Only a star is renamed here; the star field is null otherwise.
    if (m_star != nullptr) UIPromptRenameStar(m_star);
    return 1;
  }
  // Mouse moves and clicks on the panel stop here, before the base class sees them.
  if (kind == MWIN_MSG_MOUSE_MOVE || kind == MWIN_MSG_LCLICK || kind == MWIN_MSG_RCLICK) return 1;
  return classEditFieldWin::OnMessage(window, message, wparam, lparam);
}

// The lock covers the whole change, since SetObject reads the object while making its graphic and
// text. The panel keeps plain pointers, so the object must still exist whenever the panel is
// refreshed.
void CContextWnd::ShowInPanel(QVObject* object) {
  GameStateGuard lock;
  SetObject(object);
}

// Rereads the names and figures of the current object under the lock. The 3D model is not rebuilt;
// that takes another ShowInPanel.
void CContextWnd::RefreshPanel() {
  GameStateGuard lock;
  UpdateFields();
}

// Returns null and registers nothing when the screen has no main display. Otherwise the panel
// becomes a child of that area and is created before the screen learns of it, because its
// constructor does not load the package.
CContextWnd* RegisterObjectContextPanel(CGameScreen& screen) {
  MWin* area = screen.GetFieldWindow(screen.GetFieldId(ids::MainWnd::MainDisplay));
  if (area == nullptr) return nullptr;
  auto* panel = new CContextWnd(area);
  panel->Create();
  screen.RegisterContextPanel(CGameScreen::PANEL_OBJECT, panel);
  return panel;
}
