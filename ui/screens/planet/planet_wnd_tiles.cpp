// The district side of the planet screen: the selected tile and its panel,
// the tile highlights, the projects that can go on the tile and the panel
// that describes one, and the Build, Buy, Agent and demolish commands.
//
// What may stand where, upgrades, placement limits and agents are the
// surface's and the definitions' rules; the screen asks them and shows the
// answers. Every command that changes the colony holds the game-state lock.
#include <string>

#include "core/game_state_lock.h"
#include "data/planet_improvement.h"
#include "objects/planet_surface.h"
#include "platform/text.h"
#include "ui/screens/planet/planet_map.h"
#include "ui/screens/planet/planet_wnd.h"
#include "platform/safeguards.h"

// ---- The selected tile --------------------------------------------------------

void CPlanetWnd::SelectTile(bool followQueue) {
  const bool valid = m_surface != nullptr && m_tileRow >= 0 && m_tileColumn >= 0 &&
                     m_tileRow < m_surface->GetSize().rows && m_tileColumn < m_surface->GetSize().columns;
  m_agentOnTile = valid && m_surface->HasAgent(m_tileRow, m_tileColumn) ? 1 : 0;
  if (!valid) {
    if (m_tileMap != nullptr) m_tileMap->SetCursorVisible(false);
    return;
  }
  if (m_tileMap != nullptr) {
    m_tileMap->SetCursorTile(m_tileRow, m_tileColumn);
    m_tileMap->SetCursorVisible(true);
  }
  if (followQueue) SelectQueueRowOfTile();
}

void CPlanetWnd::SelectDefaultTile() {
  if (m_planet == nullptr || m_surface == nullptr) return;
  GameStateGuard state;
  const SurfaceSize size = m_surface->GetSize();
  for (int pass = 0; pass < 2; ++pass) {
    for (LONG row = 0; row < size.rows; ++row) {
      for (LONG column = 0; column < size.columns; ++column) {
        IPlanetImprovement* improvement = m_surface->GetImprovement(row, column);
        std::string name;
        const bool found =
            pass == 0 ? improvement != nullptr && improvement->GetInternalName(name) &&
                            (plat::StrICmp(name.c_str(), "InitialColony") == 0 ||
                             plat::StrICmp(name.c_str(), "CapitalCity") == 0)
                      : improvement == nullptr && m_surface->GetTileLock(row, column) == 0;
        if (found) {
          SetSelectedTile(row, column);
          SelectTile(true);
          return;
        }
      }
    }
  }
}

void CPlanetWnd::SelectNextFreeTile() {}

// ---- Projects --------------------------------------------------------------------

void CPlanetWnd::BuildProjectPool() {}

void CPlanetWnd::RebuildProjectList(LONG) {}

void CPlanetWnd::UpdateBuildControls() {}

void CPlanetWnd::UpdateTileHighlights() {}

void CPlanetWnd::ShowSelectedProject() {}

void CPlanetWnd::ShowTileImprovement() {}

void CPlanetWnd::AddImprovementStatRows(IPlanetImpDBRecord*) {}

void CPlanetWnd::AddValueRow(const std::string&, LONG, const std::string&, const std::string&, bool) {}

void CPlanetWnd::AddStatRow(const std::string&, const std::string&, const std::string&, bool) {}

CPlanetImprovementEntryWnd* CPlanetWnd::SelectedProjectRow() const { return m_selectedProject; }

LONG CPlanetWnd::SocialProductionRate() const { return 0; }

void CPlanetWnd::SetPicture(const char*, const std::string&, BYTE) {}

// ---- Commands ----------------------------------------------------------------------

bool CPlanetWnd::BuildOnSelectedTile() { return false; }

void CPlanetWnd::OpenPurchase() {}

bool CPlanetWnd::CompletePurchase(IPlanetImprovement*, classPlanet*, const PlanetTile&, LONG) { return false; }

void CPlanetWnd::DemolishSelectedTile() {}

void CPlanetWnd::RefreshTileAt(int row, int column) {
  if (m_tileMap != nullptr) m_tileMap->RefreshTile(row, column);
}

void CPlanetWnd::OnAgentButton() {}

void CPlanetWnd::OnFilterButton(int) {}

void CPlanetWnd::OnProjectDoubleClick() {}

bool CPlanetWnd::OnProjectListMessage(DWORD, WORD, LPARAM) { return false; }
