/*
 * Presents a researched technology as a news broadcast in a popup, with two movies, a title and
 * lists of what the technology unlocks. CreateHeadlineWindow builds the window hidden and
 * registers a factory that gives it each request's technology, refreshes it and shows it. Refresh
 * sets the colour, logo and network title; UpdateFields fills in the rest, copying strings out of
 * the galaxy under the state lock and touching controls after releasing it. Movies go through the
 * installed IMoviePlayer; without one the text is still filled in. UpdateFields mutes the sound
 * system and the Done button unmutes it.
 */
#include "ui/screens/game/headline_wnd.h"

#include <vector>

#include "control_ids/HeadlineWnd.h"
#include "core/debug_log.h"
#include "core/game_state_lock.h"
#include "core/render_lock.h"
#include "core/safe_format.h"
#include "core/sound_system.h"
#include "core/string_table.h"
#include "core/text_helpers.h"
#include "data/planet_imp_database.h"
#include "data/ship_types.h"
#include "data/tech.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_improvements.h"
#include "empire/civilization_messages.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_improvements.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/galaxy_techs.h"
#include "platform/text.h"
#include "ports/audio_port.h"
#include "ports/interface_color.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/report_window_support.h"
#include "platform/safeguards.h"

// The popup factory reads this at each request and returns no window while it is null.
CHeadlineWnd* g_pHeadlineWnd = nullptr;

namespace {

constexpr const char* kHeadlinePackage = "screens\\HeadlineWnd.dxpack";
constexpr const char* kHeadlineTable = "HeadlineWnd";
constexpr const char* kSectionTable = "ResearchScrStrings";
constexpr const char* kBackdrop = "Gfx\\NewsRobotBG00.png";
constexpr int kMovieFramesPerSecond = 30;

// The improvement record needs the technology by name or by its resolved
// identifier.
bool RecordNeedsTech(IPlanetImpDBRecord& record, const classTech& tech) {
  // A name, when present, decides alone: if it differs from the technology's, the identifier is
  // not consulted. The identifier counts only for a record without a name, and an identifier of 0
  // never matches.
  const std::string name = record.GetString("S_TechRequirement");
  if (!name.empty() && plat::EqualsNoCase(name.c_str(), tech.m_ID.c_str())) return true;
  DWORD id = 0;
  return name.empty() && record.FindInt("TechRequirementID", id) && static_cast<LONG>(id) == tech.m_Id &&
         id != 0;
}

// A section without lines adds nothing, not even its header. The blank line goes in front of every
// section but the first, so the text never starts with one.
void AddSection(std::string& out, const char* header, const std::string& lines) {
  if (lines.empty()) return;
  if (!out.empty()) out += "\n\n";
  out += ReportText(kSectionTable, header);
  out += "\n\n";
  out += lines;
}

// The player is looked up when the control is made, not when the type is registered, so a null
// result is possible here too.
MWin* MakeMovieControl(MWin* parent, void*, WORD windowId, EFDefinition&, WORD*, IDirect3DDevice9*) {
  IMoviePlayer* player = g_MoviePlayer.Get();
  return player != nullptr ? player->MakeMovieControl(parent, windowId) : nullptr;
}

}  // namespace

Seam<IMoviePlayer> g_MoviePlayer("IMoviePlayer");

// Returns 1 and leaves the type unregistered when no player is installed.
int RegisterMovieControlType(MWinEditFields& group) {
  if (!g_MoviePlayer.IsInstalled()) return 1;
  return group.RegisterCustomType(MovieControlType::kCode, &MakeMovieControl, nullptr, nullptr,
                                  MovieControlType::kTag);
}

// 0 means the movie opened. A missing control or player gives 1, so callers handle it just like a
// movie that fails to open.
int OpenMovieIn(MWin* control, const char* path, int framesPerSecond, int loop, int sound) {
  IMoviePlayer* player = g_MoviePlayer.Get();
  return control != nullptr && player != nullptr
             ? player->OpenMovie(control, path, framesPerSecond, loop, sound)
             : 1;
}

void CloseMovieIn(MWin* control) {
  if (IMoviePlayer* player = g_MoviePlayer.Get(); control != nullptr && player != nullptr)
    player->CloseMovie(control);
}

CHeadlineWnd::CHeadlineWnd(MWin* parent) : classEditFieldWin(parent) {
  // Registered in the constructor so that the control type is known before Create loads the
  // package that uses it.
  RegisterMovieControlType(*controlGroup);
  SetName("HeadlineWnd");
}

CHeadlineWnd::~CHeadlineWnd() = default;

WORD CHeadlineWnd::Field(const char* objId) const { return ReportField(*this, objId); }

// Field id 0 stands for a control that was not found; callers get null and skip the movie.
MWin* CHeadlineWnd::TechMovie() const { return m_techMovie != 0 ? GetFieldWindow(m_techMovie) : nullptr; }
MWin* CHeadlineWnd::RobotMovieWindow() const {
  return m_robotMovie != 0 ? GetFieldWindow(m_robotMovie) : nullptr;
}

// The factory, Refresh and UpdateFields can each get here first; CreateOnce keeps the package from
// being loaded again. The field ids are looked up only after the load has succeeded.
void CHeadlineWnd::Create() {
  if (!CreateOnce(m_created)) return;
  if (!LoadScreenPackage(*this, kHeadlinePackage)) return;
  m_techMovie = Field(ids::HeadlineWnd::Headline_Bink_Window);
  m_robotMovie = Field(ids::HeadlineWnd::Headline_Robot_Bink);
  m_done = GetFieldId(ids::HeadlineWnd::Headline_Button_6);
  m_improvements = GetFieldId(ids::HeadlineWnd::Headline_Improvments_Back);
  m_description = GetFieldId(ids::HeadlineWnd::Headline_Description_Back);
  m_screenBack = GetFieldId(ids::HeadlineWnd::Headline_Screen_Back);
  m_raceLogo = GetFieldId(ids::HeadlineWnd::Headline_Race_Logo);
  m_techName = GetFieldId(ids::HeadlineWnd::Headline_Tech_Name_Title);
  m_ticker = GetFieldId(ids::HeadlineWnd::Headline_Ticker_Title);
  m_mainTitle = GetFieldId(ids::HeadlineWnd::Headline_Main_Title);
  m_network = GetFieldId(ids::HeadlineWnd::Headline_Network_Title);
  SetFieldText(m_done, ReportText(kHeadlineTable, "DoneBtn"));
  SetPictureFrame(m_screenBack, nullptr);
}

void CHeadlineWnd::Refresh() {
  if (!m_created) Create();
  SetColourARGB(GetInterfaceColor());
  // The logo name is copied under the lock, so the controls below are set without holding it.
  std::string logo;
  {
    GameStateGuard state;
    const classCivilization* local =
        g_pGalaxy != nullptr ? g_pGalaxy->GetCivilization(g_ulLocalPlayerID) : nullptr;
    if (local != nullptr) logo = local->Banner().m_Logo;
  }
  SetPictureFrame(m_raceLogo, logo.empty() ? nullptr : logo.c_str());
  SetFieldText(m_network, ReportText(kHeadlineTable, "NetworkTitle"));
}

std::string CHeadlineWnd::RobotMovie(classCivilization& empire, bool alignmentVariant) {
  return empire.Identity().GetRobotMovie(alignmentVariant);
}

// Builds the sections in a fixed order: abilities, ships, improvements, technologies. It walks
// live galaxy lists through references, so call it with the game state locked, as UpdateFields
// does.
std::string CHeadlineWnd::UnlockDescription(const classGalaxy& galaxy, const classCivilization& empire,
                                            const classTech& tech) {
  std::string text, lines, line;
  for (int i = 0; i < NUM_ABILITIES; ++i) {
    if (tech.m_Abilities[i] == 0) continue;
    std::string key;
    // Index 3 with a value of 5 looks up "Ability3" and appends ": +5" to its text; the + flag
    // prints the sign of gains as well as losses.
    FormatString(key, "Ability%lu", static_cast<unsigned long>(i));
    FormatString(line, "%s: %+ld\n", ReportText("Abilities", key.c_str()),
                 static_cast<long>(tech.m_Abilities[i]));
    lines += line;
  }
  AddSection(text, "Ability", lines);

  lines.clear();
  for (const classShipTypes* design = galaxy.Ships().GetFirstShipType(); design != nullptr;
       design = static_cast<const classShipTypes*>(design->GetNext())) {
    // Only the empire's own current designs count; they must also be usable by it and require this
    // technology.
    if (design->GetOwner() != empire.m_PlayerID || design->IsObsolete() != 0 || design->IsDeleted() != 0)
      continue;
    if (!empire.Ships().CanUseShipDesign(design) || !design->RequiresTech(tech.m_Id)) continue;
    lines += design->GetDisplayName();
    lines += "\n";
    const size_t required = design->GetRequiredTechs().size();
    // The count leaves out the technology being announced: a design requiring three shows 2
    // others.
    if (required >= 2) {
      FormatString(line, " (%lu %s)\n", static_cast<unsigned long>(required - 1),
                   ReportText(kSectionTable, "OtherTechsReq"));
      lines += line;
    }
    // The design is still listed when its contents exceed the capacity this empire has for it,
    // with a note added beneath.
    if (design->GetCapacityFor(static_cast<ULONG>(empire.m_PlayerID)) < design->GetUsedSizeWith(nullptr)) {
      lines += ReportText(kSectionTable, "NeedsMiniturization");
      lines += "\n";
    }
  }
  AddSection(text, "NewShips", lines);

  lines.clear();
  if (CPlanetImpDatabase* database = galaxy.Improvements().GetPlanetImpDatabase()) {
    for (LONG i = 0; i < database->GetRecordCount(); ++i) {
      IPlanetImpDBRecord* record = database->GetRecordAt(i);
      if (record == nullptr || !RecordNeedsTech(*record, tech)) continue;
      lines += record->GetString("S_Name");
      lines += "\n";
    }
  }
  AddSection(text, "NewImprovements", lines);

  lines.clear();
  for (LONG i = 0; i < galaxy.Techs().GetTechCount(); ++i) {
    const classTech* next = galaxy.Techs().GetTech(i, true);
    // Lists technologies that have this one as a requirement, skipping empty slots and the
    // technology itself.
    if (next == nullptr || next == &tech || !next->RequiresTech(tech.m_Id, false)) continue;
    lines += next->m_DisplayName;
    lines += "\n";
  }
  AddSection(text, "NewTechs", lines);
  return text;
}

void CHeadlineWnd::UpdateFields() {
  if (!m_created) Create();
  // The mute outlasts this call and is lifted in OnMessage when Done is pressed, so any new way of
  // closing the window must lift it too.
  if (g_pSoundSystem != nullptr) g_pSoundSystem->SetMuted(true);
  GetAudioPort().Play("DISC");
  SetPictureFrame(m_screenBack, kBackdrop);
  // Everything needed from the game state is copied into these strings inside the guarded block;
  // the movie and field calls then run after the lock is released.
  std::string aligned, plain, techMovie, unlocks, description, techName;
  {
    GameStateGuard state;
    classCivilization* local = g_pGalaxy != nullptr ? g_pGalaxy->GetCivilization(g_ulLocalPlayerID) : nullptr;
    if (local != nullptr) {
      aligned = RobotMovie(*local, true);
      plain = RobotMovie(*local, false);
      if (m_tech != nullptr) unlocks = UnlockDescription(*g_pGalaxy, *local, *m_tech);
    }
    if (m_tech != nullptr) {
      techMovie = m_tech->m_Model;
      description = m_tech->m_Description;
      techName = m_tech->m_DisplayName;
    }
  }
  // A movie that cannot open leaves its control empty (the robot's is
  // hidden).
  if (MWin* robot = RobotMovieWindow()) {
    // Shown first because an earlier headline may have hidden it; the window is reused.
    robot->Show();
    const auto opens = [&](const std::string& path) {
      return !path.empty() && OpenMovieIn(robot, path.c_str(), kMovieFramesPerSecond, 0, 1) == 0;
    };
    // The aligned movie is tried first and the plain one only if that fails. An empty path counts
    // as a failure, and the control is hidden when both fail.
    if (!opens(aligned) && !opens(plain)) robot->Hide(0);
  }
  std::string mainTitle;
  if (m_tech != nullptr) {
    if (MWin* movie = TechMovie()) {
      // Ends the previous headline's movie before this technology's is opened in the same control.
      CloseMovieIn(movie);
      std::string path;
      FormatString(path, "Movies\\techs\\%s.bik", techMovie.c_str());
      OpenMovieIn(movie, path.c_str(), kMovieFramesPerSecond, 0, 1);
    }
    SetFieldFormattedText(m_improvements, unlocks.c_str());
    SetFieldFormattedText(m_description, description.c_str());
    SetFieldText(m_techName, techName.c_str());
    SetFieldText(m_ticker, ReportText(kHeadlineTable, "ResearchComplete"));
    FormatString(mainTitle, "%s %s", techName.c_str(), ReportText(kHeadlineTable, "Perfected"));
  }
  // Set outside the branch, so without a technology the title becomes empty instead of keeping the
  // last one.
  SetFieldText(m_mainTitle, mainTitle.c_str());
}

LONG CHeadlineWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  const WORD field = static_cast<WORD>(message & 0xFFFF);
  switch (kind) {
    case MWIN_MSG_ACTIVATE:
      // The test for 0 keeps a message with field 0 from counting as Done when the button was not
      // found.
      if (field == m_done && m_done != 0) {
        if (g_pGalaxy != nullptr) g_pGalaxy->Messages().PlayClickSound(1);
        Hide(0);
        if (g_pSoundSystem != nullptr) {
          g_pSoundSystem->SetMuted(false);
          g_pSoundSystem->FadeOutEventMusic(true);
        }
        return 1;
      }
      break;
    case 0x400:  // the movies' notifications: nothing to do
    case 0x401:
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_RCLICK:
      // These messages are consumed here and do not reach the base class.
      return 1;
    default:
      break;
  }
  return classEditFieldWin::OnMessage(window, message, wparam, lparam);
}

CHeadlineWnd* CreateHeadlineWindow(MWin* parent) {
  auto* window = new CHeadlineWnd(parent);
  window->registration.Register(window, g_pHeadlineWnd)
      .PopupKind(CHeadlineWnd::kPopupKind, [](PopupRequest& request) -> MWin* {
        CHeadlineWnd* headline = g_pHeadlineWnd;
        if (headline == nullptr) return nullptr;
        // The technology must be set before Show, since filling the fields reads it. Create comes
        // before Refresh so that the field ids exist.
        headline->SetTech(request.pTech);
        headline->Create();
        headline->SetPopup(1);
        headline->Refresh();
        // Showing fills the fields (and starts the movies) once.
        headline->Show();
        return headline;
      });
  // Stays hidden until a popup request shows it.
  window->Hide(0);
  return window;
}
