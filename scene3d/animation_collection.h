// Animation sets read from a model file, posed onto a frame tree by name.
//
// cXParser walks a .x file's objects through the file object interface;
// CAnimationCollection is the walker that keeps the file's animation sets.
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "core/core_unknown.h"
#include "render9/anim_keys.h"
#include "render9/d3dx9xof.h"
#include "scene3d/frame_hierarchy.h"

class IAnimationCollection : public ICoreUnknown {
 public:
  // Links every track to the frame of its name below root (null: unbound).
  virtual void BindToFrames(D3DXFRAME_EX* root) = 0;
  // Poses the bound frames of the set (the list's first for a null name) at
  // a time in file ticks. Past the set's length the time wraps when loop is
  // 1 and stops at the length otherwise.
  virtual void Animate(const char* setName, DWORD time, DWORD loop) = 0;
  virtual DWORD GetSetCount() = 0;
  // Index 0 is the last set of the file; null past the end.
  virtual const char* GetSetName(int index) = 0;

 protected:
  ~IAnimationCollection() = default;
};

class cXParser {
 public:
  virtual ~cXParser() = default;
  // Before and after the walk; the walk happens only when OnBegin is true.
  virtual bool OnBegin(void* user);
  virtual bool OnEnd(void* user);
  // Every object reached; false ends the walk. The base visits the children.
  virtual bool VisitObject(ID3DXFileData* object, ID3DXFileData* parent, DWORD depth, void* user, bool reference);

  // Walks the file's top-level objects in order. False when the file cannot
  // be opened or read.
  bool ParseFile(const char* path, void* user);
  // Visits the object's children (references as the objects they name).
  // A child that is already on the path from the top (a reference cycle) is
  // not entered, and nothing is entered more than 64 levels down.
  bool VisitChildren(ID3DXFileData* object, DWORD depth, void* user, bool reference);

 private:
  std::vector<const void*> m_path;  // objects being visited, by data address
  bool m_loggedCut = false;
};

class CAnimationCollection final : public cXParser, public IAnimationCollection, public CCoreRefCount {
 public:
  struct Track : render9anim::TrackData {
    bool hasName = false;
    D3DXFRAME_EX* bound = nullptr;  // the frame named frame; not owned
  };
  struct AnimationSet {
    std::string name;
    bool hasName = false;
    DWORD length = 0;
    std::vector<Track> tracks;  // front: the last track read
  };

  bool QueryInterface(REFIID iid, void** out) override;
  CORE_REFCOUNT_FORWARDERS
  void BindToFrames(D3DXFRAME_EX* root) override;
  void Animate(const char* setName, DWORD time, DWORD loop) override;
  DWORD GetSetCount() override { return static_cast<DWORD>(m_sets.size()); }
  const char* GetSetName(int index) override;

  bool VisitObject(ID3DXFileData* object, ID3DXFileData* parent, DWORD depth, void* user, bool reference) override;

  // Forgets every set and reads the file's.
  bool LoadAnimations(const char* path);
  const std::vector<AnimationSet>& Sets() const { return m_sets; }

 private:
  void ReadKeys(ID3DXFileData* object);
  std::vector<AnimationSet> m_sets;  // front: the last set of the file
};
