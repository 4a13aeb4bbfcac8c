// A scriptable process for the flow tests: it writes what happens to it
// ("A init", "A 16" for an update of 16 ms, "A gone") into a shared journal,
// so a test states the whole expected order of events as one list.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "flow/process.h"
#include "flow/process_manager.h"

namespace flowtest {

constexpr LONG kProbeType = 100;

struct Journal {
  std::vector<std::string> events;
  void Add(std::string event) { events.push_back(std::move(event)); }
};

class Probe : public CProcess {
 public:
  Probe(Journal& journal, std::string name, LONG type = kProbeType)
      : CProcess(type), m_journal(journal), m_name(std::move(name)) {}
  ~Probe() override { m_journal.Add(m_name + " gone"); }

  void OnInitialize() override {
    m_journal.Add(m_name + " init");
    if (oneShot) Kill();
  }
  void OnUpdate(LONG elapsedMs) override {
    // A one-shot keeps the base update: its whole work is OnInitialize.
    if (oneShot) return CProcess::OnUpdate(elapsedMs);
    InitializeOnce();
    m_journal.Add(m_name + " " + std::to_string(elapsedMs));
    ++updates;
    if (onUpdate) onUpdate(*this);
  }
  bool RefersTo(const QVObject* object) const override { return object != nullptr && object == refersTo; }

  bool oneShot = false;
  int updates = 0;
  const QVObject* refersTo = nullptr;
  // Runs after each logged update.
  std::function<void(Probe&)> onUpdate;

 private:
  Journal& m_journal;
  std::string m_name;
};

// A probe wrapped once, with the raw pointer for scripting it.
struct Made {
  SmartPtr<CProcess> handle;
  Probe* probe;
};
inline Made MakeProbe(Journal& journal, const std::string& name, LONG type = kProbeType) {
  auto* probe = new Probe(journal, name, type);
  return {SmartPtr<CProcess>(probe), probe};
}
inline Made MakeOneShot(Journal& journal, const std::string& name, LONG type = kProbeType) {
  Made made = MakeProbe(journal, name, type);
  made.probe->oneShot = true;
  return made;
}

}  // namespace flowtest
