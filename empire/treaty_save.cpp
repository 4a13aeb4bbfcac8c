// The "Treaties" section of a saved game: every treaty in force, written
// once though both parties hold it, and read back into both parties' lists.
#include <algorithm>
#include <set>
#include <vector>

#include "core/debug_log.h"
#include "core/membuffer.h"
#include "empire/civilization.h"
#include "empire/treaty.h"
#include "galaxy/galaxy.h"
#include "platform/safeguards.h"

namespace {

// The smallest record: the kind and the body length, with an empty body.
constexpr DWORD kMinRecordBytes = 2 * sizeof(DWORD);

}  // namespace

void SaveTreatiesSection(MemBuffer& out) {
  std::vector<ITreaty*> active;
  std::set<ITreaty*> seen;
  if (g_pGalaxy != nullptr) {
    for (LONG slot = 0; slot < NUM_CIV_SLOTS; ++slot) {
      classCivilization* civ = g_pGalaxy->GetCivilization(static_cast<ULONG>(slot));
      if (civ == nullptr || civ->m_Eliminated != 0) continue;
      std::vector<CCoreRef<ITreaty>> held;
      civ->GetTreaties(held);
      for (const CCoreRef<ITreaty>& treaty : held)
        if (treaty->IsActive() && seen.insert(treaty.Get()).second) active.push_back(treaty.Get());
    }
  }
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
    if (length > 0) {
      const void* body = in.ReadPointer(length);
      DWORD consumed = 0;
      treaty->Load(body, length, consumed, version);
    }
    loaded.push_back(std::move(treaty));
  }
  for (const CCoreRef<ITreaty>& treaty : loaded) {
    if (classCivilization* first = treaty->GetFirstParty()) first->AddTreaty(treaty.Get());
    classCivilization* second = treaty->GetSecondParty();
    if (second != nullptr) second->AddTreaty(treaty.Get());
  }
  return 0;
}
