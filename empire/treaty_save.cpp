// The "Treaties" section of a saved game: every treaty in force, written
// once though both parties hold it, and read back into both parties' lists.
#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "core/debug_log.h"
#include "core/membuffer.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_treaties.h"
#include "empire/treaty.h"
#include "galaxy/galaxy_topics.h"
#include "platform/safeguards.h"

namespace {

// The smallest record: the kind and the body length, with an empty body.
constexpr DWORD kMinRecordBytes = 2 * sizeof(DWORD);

// The treaties in force in an order that keeps every empire's own list in
// its order: the load appends each record to both parties' lists, and the
// order of a list decides the order of the walks over it (and the next
// save's bytes). Each list is in the order its treaties were made, so such
// an order exists; among the treaties that may come next, the one met first
// walking the empires by slot goes first.
std::vector<ITreaty*> TreatiesInListOrder() {
  std::vector<ITreaty*> byFirstSeen;
  std::map<ITreaty*, size_t> rank;
  std::vector<std::vector<ITreaty*>> lists;
  if (g_pGalaxy == nullptr) return byFirstSeen;
  for (LONG slot = 0; slot < NUM_CIV_SLOTS; ++slot) {
    classCivilization* civ = g_pGalaxy->GetCivilization(static_cast<ULONG>(slot));
    if (civ == nullptr || civ->Banner().m_Eliminated != 0) continue;
    std::vector<CCoreRef<ITreaty>> held;
    civ->Treaties().GetTreaties(held);
    std::vector<ITreaty*>& list = lists.emplace_back();
    for (const CCoreRef<ITreaty>& treaty : held) {
      if (!treaty->IsActive()) continue;
      list.push_back(treaty.Get());
      if (rank.emplace(treaty.Get(), byFirstSeen.size()).second) byFirstSeen.push_back(treaty.Get());
    }
  }
  // A treaty waits for those before it in any list that holds it.
  std::vector<std::vector<size_t>> after(byFirstSeen.size());
  std::vector<size_t> waitingFor(byFirstSeen.size(), 0);
  for (const std::vector<ITreaty*>& list : lists)
    for (size_t k = 1; k < list.size(); ++k) {
      after[rank[list[k - 1]]].push_back(rank[list[k]]);
      ++waitingFor[rank[list[k]]];
    }
  std::set<size_t> ready;
  for (size_t i = 0; i < byFirstSeen.size(); ++i)
    if (waitingFor[i] == 0) ready.insert(i);
  std::vector<ITreaty*> order;
  std::vector<bool> placed(byFirstSeen.size(), false);
  while (order.size() < byFirstSeen.size()) {
    // Lists that contradict each other cannot come from play; the rest then
    // follows in the order first met.
    size_t next = 0;
    if (!ready.empty()) {
      next = *ready.begin();
      ready.erase(ready.begin());
    } else {
      while (placed[next]) ++next;
    }
    if (placed[next]) continue;
    placed[next] = true;
    order.push_back(byFirstSeen[next]);
    for (size_t later : after[next])
      if (--waitingFor[later] == 0 && !placed[later]) ready.insert(later);
  }
  return order;
}

}  // namespace

void SaveTreatiesSection(MemBuffer& out) {
  const std::vector<ITreaty*> active = TreatiesInListOrder();
  out.WriteValue(static_cast<DWORD>(active.size()));
  for (ITreaty* treaty : active) {
    out.WriteValue(treaty->GetKind());
    MemBufferChunk body;
    body.Begin(&out, MemBufferChunk::kWrite, 0);
    treaty->Save(out);
    body.End();
  }
}

LONG LoadTreatiesSection(MemBuffer& in, DWORD version) {
  DWORD count = 0;
  in.ReadValue(count);
  if (in.GetError() != 0 || count > in.BytesLeft() / kMinRecordBytes) {
    DebugError("Treaties section refused: a count of %lu does not fit the %lu bytes left",
               static_cast<unsigned long>(count), static_cast<unsigned long>(in.BytesLeft()));
    return 1;
  }
  // Every record is read before any empire takes one, so a damaged record
  // leaves no list half-loaded.
  std::vector<CCoreRef<ITreaty>> loaded;
  loaded.reserve(count);
  for (DWORD i = 0; i < count; ++i) {
    DWORD kind = 0;
    DWORD length = 0;
    in.ReadValue(kind);
    in.ReadValue(length);
    if (in.GetError() != 0) {
      DebugError("Treaties section refused: record %lu is cut short", static_cast<unsigned long>(i));
      return 1;
    }
    if (kind < 1 || kind > static_cast<DWORD>(NUM_TREATY_KINDS)) {
      DebugError("Treaties section refused: record %lu has the unknown kind %lu",
                 static_cast<unsigned long>(i), static_cast<unsigned long>(kind));
      return 1;
    }
    if (length > in.BytesLeft()) {
      DebugError("Treaties section refused: record %lu claims %lu bytes, %lu are left",
                 static_cast<unsigned long>(i), static_cast<unsigned long>(length),
                 static_cast<unsigned long>(in.BytesLeft()));
      return 1;
    }
    CCoreRef<ITreaty> treaty = CreateTreatyOfKind(static_cast<LONG>(kind), nullptr, nullptr, 0);
    if (!treaty) {
      DebugError("Treaties section refused: record %lu is a treaty, which this game does not keep",
                 static_cast<unsigned long>(i));
      return 1;
    }
    if (length > 0) {
      const void* body = in.ReadPointer(length);
      DWORD consumed = 0;
      treaty->Load(body, length, consumed, version);
    }
    loaded.push_back(std::move(treaty));
  }
  for (const CCoreRef<ITreaty>& treaty : loaded) {
    if (classCivilization* first = treaty->GetFirstParty()) first->Treaties().AddTreaty(treaty.Get());
    classCivilization* second = treaty->GetSecondParty();
    if (second != nullptr) second->Treaties().AddTreaty(treaty.Get());
  }
  return 0;
}
