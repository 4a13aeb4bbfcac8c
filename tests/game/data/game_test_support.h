// Helpers for the game-model tests: a fresh galaxy installed as g_pGalaxy and
// a debug log redirected into the test's temporary folder.
#pragma once

#include <memory>
#include <pugixml.hpp>
#include <string>

#include "core/debug_log.h"
#include "galaxy/galaxy.h"
#include "tests/support/test_support.h"

namespace qvtest {

class GalaxyScope {
 public:
  GalaxyScope() : m_galaxy(new classGalaxy()), m_oldGalaxy(g_pGalaxy), m_oldLocal(g_ulLocalPlayerID) {
    g_pGalaxy = m_galaxy.get();
    m_oldLog = GetDebugFile();
    m_log = m_folders.Root() + "/debug.err";
    SetDebugFile(m_log.c_str());
  }
  ~GalaxyScope() {
    g_pGalaxy = m_oldGalaxy;
    g_ulLocalPlayerID = m_oldLocal;
    SetDebugFile(m_oldLog.c_str());
  }
  classGalaxy& Galaxy() { return *m_galaxy; }
  const TempFolders& Folders() const { return m_folders; }
  // Everything logged since the scope began.
  std::string Log() const { return ReadFileBytes(m_log); }

 private:
  TempFolders m_folders;
  std::unique_ptr<classGalaxy> m_galaxy;
  classGalaxy* m_oldGalaxy;
  unsigned m_oldLocal;
  std::string m_oldLog;
  std::string m_log;
};

inline pugi::xml_node ParseXml(pugi::xml_document& doc, const char* text) {
  doc.load_string(text);
  return doc.document_element();
}

}  // namespace qvtest
