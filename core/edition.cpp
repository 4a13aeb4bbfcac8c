/*
 * Holds one atomic value, Expansion until set; relaxed order is enough because no other data is
 * published through it.
 */
#include "core/edition.h"

#include <atomic>

#include "platform/safeguards.h"

namespace {
std::atomic<Edition> g_edition{Edition::Expansion};
}  // namespace

Edition GetEdition() { return g_edition.load(std::memory_order_relaxed); }

void SetEdition(Edition edition) { g_edition.store(edition, std::memory_order_relaxed); }

bool IsBaseEdition() { return GetEdition() == Edition::Base; }
