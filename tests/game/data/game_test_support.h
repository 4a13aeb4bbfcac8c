// Helpers for the game-model tests: a fresh galaxy installed as g_pGalaxy and
// a debug log redirected into the test's temporary folder.
#pragma once

#include <pugixml.hpp>
#include <string>

#include "galaxy/galaxy_scope.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_support.h"

namespace qvtest {

class GameScope {
 public:
  classGalaxy& Galaxy() { return m_scope.Galaxy(); }
  const TempFolders& Folders() const { return m_log.Folders(); }
  // Everything logged since the scope began.
  std::string Log() const { return m_log.Text(); }

 private:
  LogCapture m_log;  // first, so the log is redirected before the galaxy exists
  ::GalaxyScope m_scope;
};

// Gives back the one reference a test holds on a reference-counted record
// (scenarios, campaigns) when the holder goes.
struct ReleaseRef {
  template <typename T>
  void operator()(T* object) const {
    object->Release();
  }
};
template <typename T>
using RefHolder = std::unique_ptr<T, ReleaseRef>;

inline pugi::xml_node ParseXml(pugi::xml_document& doc, const char* text) {
  doc.load_string(text);
  return doc.document_element();
}

}  // namespace qvtest
