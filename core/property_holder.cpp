#include "core/property_holder.h"

#include <vector>

#include "platform/safeguards.h"

namespace {

std::string NameOf(const char* name) { return name != nullptr ? std::string(name) : std::string(); }

}  // namespace

CCorePropertyHolder::~CCorePropertyHolder() {
  // The own values go before the parent reference, in that order.
  m_Properties.clear();
  m_pParent.Reset();
}

ICorePropertyHolder* CCorePropertyHolder::FindInParents(const char* name) {
  // Any holder seen before ends the walk, so a chain that loops (back to the
  // first parent or further up) cannot run forever. Chains are short.
  std::vector<ICorePropertyHolder*> seen;
  for (ICorePropertyHolder* p = m_pParent.Get(); p != nullptr; p = p->GetParent()) {
    for (ICorePropertyHolder* s : seen)
      if (s == p) return nullptr;
    if (p->HasOwnProperty(name)) return p;
    seen.push_back(p);
  }
  return nullptr;
}

bool CCorePropertyHolder::HasOwnProperty(const char* name) {
  return m_Properties.find(NameOf(name)) != m_Properties.end();
}

bool CCorePropertyHolder::HasProperty(const char* name) {
  return HasOwnProperty(name) || FindInParents(name) != nullptr;
}

CCoreVariant& CCorePropertyHolder::GetProperty(CCoreVariant& out, const char* name) {
  auto it = m_Properties.find(NameOf(name));
  if (it != m_Properties.end()) return out.Assign(it->second);
  if (ICorePropertyHolder* owner = FindInParents(name)) return owner->GetProperty(out, name);
  out.Clear();
  return out;
}

CCoreVariant* CCorePropertyHolder::GetPropertyRef(const char* name) {
  const std::string key = NameOf(name);
  auto it = m_Properties.find(key);
  if (it != m_Properties.end()) return &it->second;
  CCoreVariant inherited;
  if (m_pParent != nullptr) m_pParent->GetProperty(inherited, name);
  return &(m_Properties[key] = inherited);
}

int CCorePropertyHolder::GetPropertyCount() { return static_cast<int>(m_Properties.size()); }

bool CCorePropertyHolder::CopyPropertyFrom(const char* name, ICorePropertyHolder* source) {
  if (source == nullptr || !source->HasProperty(name)) return false;
  CCoreVariant value;
  source->GetProperty(value, name);
  m_Properties[NameOf(name)] = value;
  return true;
}

CCoreVariant* CCorePropertyHolder::SetProperty(const char* name, const CCoreVariant& value) {
  CCoreVariant& stored = m_Properties[NameOf(name)];
  stored = value;
  return &stored;
}

void CCorePropertyHolder::RemoveProperty(const char* name) { m_Properties.erase(NameOf(name)); }

void CCorePropertyHolder::RemoveAllProperties() { m_Properties.clear(); }

ICorePropertyHolder* CCorePropertyHolder::GetParent() { return m_pParent.Get(); }

void CCorePropertyHolder::SetParent(ICorePropertyHolder* parent) {
  // The holder references the new parent before it releases the old one:
  // they may be the same.
  m_pParent = CCoreRef<ICorePropertyHolder>(parent);
}

void CCorePropertyHolder::ForEachProperty(CorePropertyCallback callback, void* user) {
  if (callback == nullptr) return;
  for (auto& [name, value] : m_Properties) callback(name.c_str(), &value, user);
}

bool CCorePropertyHolder::CopyAllPropertiesFrom(ICorePropertyHolder* source) {
  SetParent(nullptr);
  RemoveAllProperties();
  if (source == nullptr || source == this) return true;
  // Through the interface, so any holder implementation can be the source.
  source->ForEachProperty(
      [](const char* name, CCoreVariant* value, void* user) {
        static_cast<CCorePropertyHolder*>(user)->m_Properties[name] = *value;
      },
      this);
  return true;
}
