// SectorObjectMap: one of the sector mapper's spatial maps, the objects of
// one kind filed by sector key, objects under one key in the order they
// were filed.
//
// It answers what an ordered multimap from key to object answers
// (equal_range, emplace, iteration in key order) but finds a sector's
// objects in constant time: every key a galaxy can have (NO_SECTOR_KEY, and
// columns and rows 0..MAX_SECTORS_ACROSS) has its own bucket; any other key
// goes to an ordered overflow that whole-map iteration visits last. Path
// searches look up several of these maps for every tile they price.
//
// Never owns its objects. Threads: as the sector mapper.
#pragma once

#include <cstddef>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

#include "objects/object_types.h"
#include "platform/win_types.h"

class QVObject;

class SectorObjectMap {
 public:
  using value_type = std::pair<LONG, QVObject*>;
  using Bucket = std::vector<value_type>;
  using const_iterator = Bucket::const_iterator;

  // Whole-map iteration: the table's buckets in key order, then the
  // overflow.
  class AllIterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = SectorObjectMap::value_type;
    using difference_type = std::ptrdiff_t;
    using pointer = const value_type*;
    using reference = const value_type&;

    AllIterator(const SectorObjectMap* map, size_t bucket, size_t at)
        : m_pMap(map), m_Bucket(bucket), m_At(at) {
      Settle();
    }
    reference operator*() const { return m_pMap->BucketAt(m_Bucket)[m_At]; }
    pointer operator->() const { return &**this; }
    AllIterator& operator++() {
      ++m_At;
      Settle();
      return *this;
    }
    bool operator==(const AllIterator& o) const { return m_Bucket == o.m_Bucket && m_At == o.m_At; }
    bool operator!=(const AllIterator& o) const { return !(*this == o); }

   private:
    // Moves past empty buckets.
    void Settle() {
      while (m_Bucket < m_pMap->BucketCount() && m_At >= m_pMap->BucketAt(m_Bucket).size()) {
        ++m_Bucket;
        m_At = 0;
      }
    }
    const SectorObjectMap* m_pMap;
    size_t m_Bucket;
    size_t m_At;
  };

  SectorObjectMap() : m_Table(kTableSize) {}

  std::pair<const_iterator, const_iterator> equal_range(LONG key) const {
    const Bucket& bucket = Find(key);
    return {bucket.begin(), bucket.end()};
  }
  void emplace(LONG key, QVObject* object) { Get(key).emplace_back(key, object); }
  // Takes the object's entry under the key out (the first, when filed
  // twice); false when it is not there.
  bool EraseOne(LONG key, const QVObject* object);
  void clear();
  size_t size() const;
  AllIterator begin() const { return AllIterator(this, 0, 0); }
  AllIterator end() const { return AllIterator(this, BucketCount(), 0); }

 private:
  // Bucket 0 holds NO_SECTOR_KEY, then one per (row, col) row by row.
  static constexpr LONG kSide = MAX_SECTORS_ACROSS + 1;
  static constexpr size_t kTableSize = 1 + static_cast<size_t>(kSide) * kSide;

  static LONG TableIndex(LONG key) {
    if (key == NO_SECTOR_KEY) return 0;
    const LONG col = key & 0xFFFF;
    const LONG row = key >> 16;
    if (row < 0 || row >= kSide || col >= kSide) return -1;
    return 1 + row * kSide + col;
  }
  const Bucket& Find(LONG key) const;
  Bucket& Get(LONG key);
  size_t BucketCount() const { return m_Table.size() + m_Overflow.size(); }
  const Bucket& BucketAt(size_t index) const;

  std::vector<Bucket> m_Table;
  std::map<LONG, Bucket> m_Overflow;
  // Kept in step with m_Overflow for iteration by position.
  std::vector<const Bucket*> m_OverflowOrder;
};
