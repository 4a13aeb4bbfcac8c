// Property holders: named, typed values (CCoreVariant) with an optional
// parent holder that answers the names a holder does not have itself.
//
// A planet improvement's parent is its definition record, so it answers
// every definition value and stores only what it changes. Names compare
// case-sensitively in byte order; enumeration follows that order.
//
// Ownership: a holder keeps one reference on its parent and owns its
// variants. CCorePropertyHolder leaves QueryInterface, AddRef, Release and
// the destructor to the class that derives from it (normally together with
// CCoreRefCount). No locking: a holder belongs to one thread at a time.
// A parent chain may loop back on itself; lookups then stop instead of
// running forever.
#pragma once

#include <map>
#include <string>

#include "core/core_unknown.h"
#include "core/core_variant.h"

// Called once per own property, in name order.
using CorePropertyCallback = void (*)(const char* name, CCoreVariant* value, void* user);

class ICorePropertyHolder : public ICoreUnknown {
 public:
  // Own or inherited through the parent chain.
  virtual bool HasProperty(const char* name) = 0;
  virtual bool HasOwnProperty(const char* name) = 0;
  // Own or inherited value copied into out; empty when not found.
  virtual CCoreVariant& GetProperty(CCoreVariant& out, const char* name) = 0;
  // The holder's own variant. A missing name is first copied from the
  // parent chain (or made empty) and becomes an own property.
  virtual CCoreVariant* GetPropertyRef(const char* name) = 0;
  virtual int GetPropertyCount() = 0;
  // Copies source's value (own or inherited) of the name; false when the
  // source has none.
  virtual bool CopyPropertyFrom(const char* name, ICorePropertyHolder* source) = 0;
  virtual CCoreVariant* SetProperty(const char* name, const CCoreVariant& value) = 0;
  // Removes the own value only; an inherited one shows through again.
  virtual void RemoveProperty(const char* name) = 0;
  virtual void RemoveAllProperties() = 0;
  // No reference added.
  virtual ICorePropertyHolder* GetParent() = 0;
  virtual void SetParent(ICorePropertyHolder* parent) = 0;
  virtual void ForEachProperty(CorePropertyCallback callback, void* user) = 0;
  // Drops the parent and every own property, then copies the source's own
  // properties.
  virtual bool CopyAllPropertiesFrom(ICorePropertyHolder* source) = 0;

 protected:
  ~ICorePropertyHolder() = default;
};

class CCorePropertyHolder : public ICorePropertyHolder {
 public:
  CCorePropertyHolder() = default;
  CCorePropertyHolder(const CCorePropertyHolder&) = delete;
  CCorePropertyHolder& operator=(const CCorePropertyHolder&) = delete;
  virtual ~CCorePropertyHolder();

  bool HasProperty(const char* name) override;
  bool HasOwnProperty(const char* name) override;
  CCoreVariant& GetProperty(CCoreVariant& out, const char* name) override;
  CCoreVariant* GetPropertyRef(const char* name) override;
  int GetPropertyCount() override;
  bool CopyPropertyFrom(const char* name, ICorePropertyHolder* source) override;
  CCoreVariant* SetProperty(const char* name, const CCoreVariant& value) override;
  void RemoveProperty(const char* name) override;
  void RemoveAllProperties() override;
  ICorePropertyHolder* GetParent() override;
  void SetParent(ICorePropertyHolder* parent) override;
  void ForEachProperty(CorePropertyCallback callback, void* user) override;
  bool CopyAllPropertiesFrom(ICorePropertyHolder* source) override;

 protected:
  // The first holder up the parent chain that owns the name, or null.
  ICorePropertyHolder* FindInParents(const char* name);

  CCoreRef<ICorePropertyHolder> m_pParent;
  std::map<std::string, CCoreVariant> m_Properties;
};
