// NamedObjectRegistry: named reference-counted objects the shell keeps for
// the run of the game loop. The registry holds one reference per object and
// releases them all when it is destroyed. Main thread only.
#pragma once

#include <map>
#include <string>

#include "core/core_unknown.h"

class NamedObjectRegistry {
 public:
  NamedObjectRegistry() = default;
  ~NamedObjectRegistry();
  NamedObjectRegistry(const NamedObjectRegistry&) = delete;
  NamedObjectRegistry& operator=(const NamedObjectRegistry&) = delete;

  // Takes over one reference of object (the caller's); an object already
  // kept under the name is released. A null object only removes the name.
  void Add(const std::string& name, ICoreUnknown* object);
  // The object kept under the name, without a new reference; null if none.
  ICoreUnknown* Find(const std::string& name) const;
  std::size_t Count() const { return m_Objects.size(); }

 private:
  std::map<std::string, ICoreUnknown*> m_Objects;
};
