#include "core/named_object_registry.h"

#include "platform/safeguards.h"

NamedObjectRegistry::~NamedObjectRegistry() {
  for (auto& [name, object] : m_Objects)
    if (object) object->Release();
  m_Objects.clear();
}

void NamedObjectRegistry::Add(const std::string& name, ICoreUnknown* object) {
  auto it = m_Objects.find(name);
  if (it != m_Objects.end()) {
    ICoreUnknown* old = it->second;
    if (object)
      it->second = object;
    else
      m_Objects.erase(it);
    // The registry held one reference of the old object; the same object
    // added again came with a reference of its own, so one goes either way.
    if (old) old->Release();
    return;
  }
  if (object) m_Objects[name] = object;
}

ICoreUnknown* NamedObjectRegistry::Find(const std::string& name) const {
  auto it = m_Objects.find(name);
  return it == m_Objects.end() ? nullptr : it->second;
}
