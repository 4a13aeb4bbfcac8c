// SectorObjectMap: a spatial map with one bucket per sector key.
#include "galaxy/sector_object_map.h"

#include <algorithm>

#include "platform/safeguards.h"

// Files objects by sector key: a key TableIndex accepts leads straight to its table bucket, any
// other to the ordered overflow. Find never adds a bucket and answers an unknown overflow key with
// a shared empty one, while Get creates the bucket it lacks. BucketAt joins both stores into one
// run of positions for iteration.
const SectorObjectMap::Bucket& SectorObjectMap::Find(LONG key) const {
  static const Bucket kEmpty;
  const LONG index = TableIndex(key);
  if (index >= 0) return m_Table[static_cast<size_t>(index)];
  auto it = m_Overflow.find(key);
  return it != m_Overflow.end() ? it->second : kEmpty;
}

SectorObjectMap::Bucket& SectorObjectMap::Get(LONG key) {
  const LONG index = TableIndex(key);
  if (index >= 0) return m_Table[static_cast<size_t>(index)];
  auto inserted = m_Overflow.emplace(key, Bucket());
  if (inserted.second) {
    // A new overflow key: iteration visits the overflow in key order.
    m_OverflowOrder.clear();
    // Map nodes stay where they are when others are inserted, so these pointers hold until
    // clear().
    for (const auto& entry : m_Overflow) m_OverflowOrder.push_back(&entry.second);
  }
  return inserted.first->second;
}

const SectorObjectMap::Bucket& SectorObjectMap::BucketAt(size_t index) const {
  // The index must be below BucketCount(); nothing here checks it.
  if (index < m_Table.size()) return m_Table[index];
  return *m_OverflowOrder[index - m_Table.size()];
}

bool SectorObjectMap::EraseOne(LONG key, const QVObject* object) {
  const LONG index = TableIndex(key);
  Bucket* bucket = nullptr;
  if (index >= 0) {
    bucket = &m_Table[static_cast<size_t>(index)];
  } else {
    auto it = m_Overflow.find(key);
    if (it == m_Overflow.end()) return false;
    bucket = &it->second;
  }
  auto found = std::find_if(bucket->begin(), bucket->end(),
                            [object](const value_type& e) { return e.second == object; });
  if (found == bucket->end()) return false;
  // An overflow bucket emptied here stays in the map, so m_OverflowOrder remains valid.
  bucket->erase(found);  // the others keep their order
  return true;
}

void SectorObjectMap::clear() {
  for (Bucket& bucket : m_Table) bucket.clear();
  m_Overflow.clear();
  m_OverflowOrder.clear();
}

size_t SectorObjectMap::size() const {
  size_t count = 0;
  for (const Bucket& bucket : m_Table) count += bucket.size();
  for (const auto& entry : m_Overflow) count += entry.second.size();
  return count;
}
