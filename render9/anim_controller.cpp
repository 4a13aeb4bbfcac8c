// Animation sets and the controller that plays them into frame matrices.
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "render9/anim_keys.h"
#include "render9/com_object.h"
#include "render9/mesh_internal.h"

#include "platform/safeguards.h"

const GUID IID_ID3DXAnimationSet = {0x8BA5FB08, 0x5195, 0x40E2, {0xAC, 0x58, 0x0D, 0x98, 0x9C, 0x3A, 0x01, 0x05}};
const GUID IID_ID3DXAnimationController = {
    0x8BA5FB08, 0x5195, 0x40E2, {0xAC, 0x58, 0x0D, 0x98, 0x9C, 0x3A, 0x01, 0x06}};

namespace render9anim {

// The keys must not be empty, because both span indices are used unchecked; PoseTrack and GetSRT
// test for that first. The blend is linear: values 0 and 10 at fraction 0.25 give 2.5.
D3DXVECTOR3 SampleVector(const std::vector<VectorKey>& keys, double ticks) {
  const KeySpan s = FindKeySpan(keys.data(), keys.size(), ticks);
  return keys[s.key].value + (keys[s.next].value - keys[s.key].value) * s.fraction;
}

// Spherical interpolation keeps a blend of unit quaternions at unit length, which a component-wise
// blend would not. The keys must not be empty here either.
D3DXQUATERNION SampleRotation(const std::vector<RotationKey>& keys, double ticks) {
  const KeySpan s = FindKeySpan(keys.data(), keys.size(), ticks);
  D3DXQUATERNION q;
  D3DXQuaternionSlerp(&q, &keys[s.key].value, &keys[s.next].value, s.fraction);
  return q;
}

// Multiplies the channels in a fixed order: scale, rotation, translation, then matrix keys; an
// empty channel adds nothing. D3DX transforms row vectors, so the leftmost factor acts first:
// scale 2 with translation (10, 0, 0) takes (1, 0, 0) to (12, 0, 0), while the opposite order
// would give (22, 0, 0).
D3DXMATRIX PoseTrack(const TrackData& track, double ticks) {
  D3DXMATRIX pose;
  D3DXMatrixIdentity(&pose);
  D3DXMATRIX step;
  if (!track.scale.empty()) {
    const D3DXVECTOR3 v = SampleVector(track.scale, ticks);
    pose *= *D3DXMatrixScaling(&step, v.x, v.y, v.z);
  }
  if (!track.rotation.empty()) {
    const D3DXQUATERNION q = SampleRotation(track.rotation, ticks);
    pose *= *D3DXMatrixRotationQuaternion(&step, &q);
  }
  if (!track.translation.empty()) {
    const D3DXVECTOR3 v = SampleVector(track.translation, ticks);
    pose *= *D3DXMatrixTranslation(&step, v.x, v.y, v.z);
  }
  if (!track.matrix.empty()) {
    const KeySpan s = FindKeySpan(track.matrix.data(), track.matrix.size(), ticks);
    const D3DXMATRIX& a = track.matrix[s.key].value;
    const D3DXMATRIX& b = track.matrix[s.next].value;
    // Matrix keys are blended element by element, without being split into scale, rotation and
    // translation.
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 4; ++c) step.m[r][c] = a.m[r][c] + (b.m[r][c] - a.m[r][c]) * s.fraction;
    }
    pose *= step;
  }
  return pose;
}

}  // namespace render9anim

namespace {

using render9mesh::SetData;

// Callers give positions in seconds while the keys are in ticks; ticksPerSecond_ converts between
// them. Nothing changes the data after construction, so a controller and its clones can share one
// set by reference count.
class AnimationSet final : public r9::ComObject<ID3DXAnimationSet> {
 public:
  AnimationSet(SetData data, double ticksPerSecond) : data_(std::move(data)), ticksPerSecond_(ticksPerSecond) {}
  const GUID& OwnId() const override { return IID_ID3DXAnimationSet; }
  LPCSTR GetName() override { return data_.name.c_str(); }
  // The length is in ticks: 9600 ticks at 4800 per second make a period of 2 seconds.
  double GetPeriod() override { return data_.length / ticksPerSecond_; }
  // Wraps a position into one period. With a period of 2, position 5 gives 1, and -0.5 gives 1.5
  // because fmod keeps the sign and the period is then added. Exactly 2 gives 0, the start of the
  // next loop. An empty period or a non-finite position gives 0.
  double GetPeriodicPosition(double position) override {
    const double period = GetPeriod();
    if (period <= 0 || !std::isfinite(position)) return 0;
    double p = std::fmod(position, period);
    if (p < 0) p += period;
    return p;
  }
  UINT GetNumAnimations() override { return static_cast<UINT>(data_.tracks.size()); }
  // The returned name points into the set's own data, so it is valid only while the set lives.
  HRESULT GetAnimationNameByIndex(UINT index, LPCSTR* name) override {
    if (name == nullptr || index >= data_.tracks.size()) return D3DERR_INVALIDCALL;
    *name = data_.tracks[index].frame.c_str();
    return S_OK;
  }
  HRESULT GetAnimationIndexByName(LPCSTR name, UINT* index) override {
    if (name == nullptr || index == nullptr) return D3DERR_INVALIDCALL;
    for (UINT i = 0; i < data_.tracks.size(); ++i) {
      // The match is exact, case included, and the first of several equal names wins.
      if (data_.tracks[i].frame == name) {
        *index = i;
        return S_OK;
      }
    }
    return D3DERR_NOTFOUND;
  }
  // Expects a position already wrapped by GetPeriodicPosition and does not wrap it itself. Each
  // output pointer may be null; a channel without keys yields its neutral value: scale 1, identity
  // rotation, zero translation.
  HRESULT GetSRT(double periodicPosition, UINT animation, D3DXVECTOR3* scale, D3DXQUATERNION* rotation,
                 D3DXVECTOR3* translation) override {
    if (animation >= data_.tracks.size()) return D3DERR_INVALIDCALL;
    const render9mesh::TrackData& t = data_.tracks[animation];
    const double ticks = periodicPosition * ticksPerSecond_;
    if (scale != nullptr) *scale = t.scale.empty() ? D3DXVECTOR3(1, 1, 1) : render9anim::SampleVector(t.scale, ticks);
    if (rotation != nullptr) {
      D3DXQuaternionIdentity(rotation);
      if (!t.rotation.empty()) *rotation = render9anim::SampleRotation(t.rotation, ticks);
    }
    if (translation != nullptr) {
      *translation = t.translation.empty() ? D3DXVECTOR3(0, 0, 0) : render9anim::SampleVector(t.translation, ticks);
    }
    return S_OK;
  }

  const SetData& Data() const { return data_; }
  double TicksPerSecond() const { return ticksPerSecond_; }

 private:
  ~AnimationSet() override = default;
  SetData data_;
  double ticksPerSecond_;
};

struct Track {
  AnimationSet* set = nullptr;  // one reference
  double position = 0;
  float speed = 1;
  float weight = 1;
  bool enabled = true;
};

// The matrix is borrowed from the caller. AdvanceTime writes through it, so it must stay alive
// until the name is registered again with another matrix or with null.
struct Output {
  std::string name;
  D3DXMATRIX* matrix = nullptr;
};

// Holds one reference for each entry in sets_ and another for each track that has a set.
// AdvanceTime joins the two sides by frame name: a set's tracks supply the poses, outputs_ the
// matrices that receive them.
class Controller final : public r9::ComObject<ID3DXAnimationController> {
 public:
  Controller(UINT maxOutputs, UINT maxSets, UINT maxTracks, UINT maxEvents)
      : maxOutputs_(maxOutputs), maxSets_(maxSets), maxEvents_(maxEvents), tracks_(maxTracks) {}

  const GUID& OwnId() const override { return IID_ID3DXAnimationController; }
  UINT GetMaxNumAnimationOutputs() override { return maxOutputs_; }
  UINT GetMaxNumAnimationSets() override { return maxSets_; }
  UINT GetMaxNumTracks() override { return static_cast<UINT>(tracks_.size()); }
  UINT GetMaxNumEvents() override { return maxEvents_; }
  HRESULT RegisterAnimationOutput(LPCSTR name, D3DXMATRIX* matrix, D3DXVECTOR3*, D3DXQUATERNION*,
                                  D3DXVECTOR3*) override {
    if (name == nullptr) return D3DERR_INVALIDCALL;
    // Looking for a known name comes before the capacity check, so a matrix can be replaced even
    // when every slot is taken.
    for (Output& o : outputs_) {
      if (o.name == name) {
        o.matrix = matrix;
        return S_OK;
      }
    }
    // A name that no set animates succeeds without using a slot, so a caller may offer every frame
    // of a hierarchy.
    if (!Animated(name)) return S_OK;
    if (outputs_.size() >= maxOutputs_) return D3DERR_INVALIDCALL;
    outputs_.push_back({name, matrix});
    return S_OK;
  }
  UINT GetNumAnimationSets() override { return static_cast<UINT>(sets_.size()); }
  HRESULT GetAnimationSet(UINT index, ID3DXAnimationSet** set) override {
    if (set == nullptr) return D3DERR_INVALIDCALL;
    *set = nullptr;
    if (index >= sets_.size()) return D3DERR_INVALIDCALL;
    // This reference belongs to the caller, who must release it.
    sets_[index]->AddRef();
    *set = sets_[index];
    return S_OK;
  }
  HRESULT GetAnimationSetByName(LPCSTR name, ID3DXAnimationSet** set) override {
    if (set == nullptr) return D3DERR_INVALIDCALL;
    *set = nullptr;
    if (name == nullptr) return D3DERR_INVALIDCALL;
    for (AnimationSet* s : sets_) {
      if (s->Data().name == name) {
        s->AddRef();
        *set = s;
        return S_OK;
      }
    }
    return D3DERR_NOTFOUND;
  }
  // A null set empties the track. A set from elsewhere is refused and leaves the track as it was.
  // The track's position carries over to the new set.
  HRESULT SetTrackAnimationSet(UINT track, ID3DXAnimationSet* set) override {
    if (track >= tracks_.size()) return D3DERR_INVALIDCALL;
    AnimationSet* own = nullptr;
    if (set != nullptr) {
      own = Own(set);
      if (own == nullptr) return D3DERR_INVALIDCALL;
      // The new reference is taken before the old one is released, so assigning the same set again
      // never lowers its count in between.
      own->AddRef();
    }
    if (tracks_[track].set != nullptr) tracks_[track].set->Release();
    tracks_[track].set = own;
    return S_OK;
  }
  HRESULT GetTrackAnimationSet(UINT track, ID3DXAnimationSet** set) override {
    if (set == nullptr || track >= tracks_.size()) return D3DERR_INVALIDCALL;
    *set = tracks_[track].set;
    if (*set != nullptr) (*set)->AddRef();
    return S_OK;
  }
  HRESULT SetTrackPosition(UINT track, double position) override {
    if (track >= tracks_.size()) return D3DERR_INVALIDCALL;
    tracks_[track].position = position;
    return S_OK;
  }
  HRESULT SetTrackSpeed(UINT track, FLOAT speed) override {
    if (track >= tracks_.size()) return D3DERR_INVALIDCALL;
    tracks_[track].speed = speed;
    return S_OK;
  }
  HRESULT SetTrackWeight(UINT track, FLOAT weight) override {
    if (track >= tracks_.size()) return D3DERR_INVALIDCALL;
    tracks_[track].weight = weight;
    return S_OK;
  }
  HRESULT SetTrackEnable(UINT track, BOOL enable) override {
    if (track >= tracks_.size()) return D3DERR_INVALIDCALL;
    tracks_[track].enabled = enable != FALSE;
    return S_OK;
  }
  // Only the controller's clock returns to zero; the track positions stay where they are.
  HRESULT ResetTime() override {
    time_ = 0;
    return S_OK;
  }
  HRESULT AdvanceTime(double seconds, void*) override {
    time_ += seconds;
    for (Track& t : tracks_) {
      // A disabled track keeps its position and resumes from there once enabled, although time_
      // has moved on.
      if (!t.enabled || t.set == nullptr) continue;
      // The stored position is left unwrapped, and only the value used for sampling is wrapped. At
      // speed 2, a step of 0.5 seconds adds 1.
      t.position += seconds * t.speed;
      // Position 2.5 in a 2-second set at 4800 ticks per second wraps to 0.5 seconds, which is
      // tick 2400.
      const double ticks = t.set->GetPeriodicPosition(t.position) * t.set->TicksPerSecond();
      for (const render9mesh::TrackData& data : t.set->Data().tracks) {
        for (Output& o : outputs_) {
          if (o.matrix != nullptr && o.name == data.frame) *o.matrix = render9anim::PoseTrack(data, ticks);
        }
      }
    }
    return S_OK;
  }
  double GetTime() override { return time_; }
  // The clone shares the animation sets but has its own tracks and clock. Its outputs start out
  // pointing at the same matrices, so register new ones to drive another hierarchy. Tracks beyond
  // maxTracks are dropped.
  HRESULT CloneAnimationController(UINT maxOutputs, UINT maxSets, UINT maxTracks, UINT maxEvents,
                                   ID3DXAnimationController** clone) override {
    if (clone == nullptr) return D3DERR_INVALIDCALL;
    *clone = nullptr;
    // The new limits must hold everything already stored, and this is checked before anything is
    // allocated.
    if (maxOutputs < outputs_.size() || maxSets < sets_.size() || maxTracks == 0) return D3DERR_INVALIDCALL;
    auto* copy = new (std::nothrow) Controller(maxOutputs, maxSets, maxTracks, maxEvents);
    if (copy == nullptr) return E_OUTOFMEMORY;
    for (AnimationSet* s : sets_) copy->AddSet(s);
    copy->outputs_ = outputs_;
    for (std::size_t i = 0; i < tracks_.size() && i < copy->tracks_.size(); ++i) {
      copy->tracks_[i] = tracks_[i];
      // Copying a Track copies only the raw pointer; without this extra reference both destructors
      // would release the same one.
      if (copy->tracks_[i].set != nullptr) copy->tracks_[i].set->AddRef();
    }
    copy->time_ = time_;
    *clone = copy;
    return S_OK;
  }

  // Takes a reference of its own, so the caller still has to release the one it holds.
  void AddSet(AnimationSet* set) {
    set->AddRef();
    sets_.push_back(set);
  }

 private:
  ~Controller() override {
    for (Track& t : tracks_) {
      if (t.set != nullptr) t.set->Release();
    }
    for (AnimationSet* s : sets_) s->Release();
  }
  // Only sets of this controller (its own kind) can be played.
  AnimationSet* Own(ID3DXAnimationSet* set) {
    // Comparing pointers finds the concrete AnimationSet without casting down an object that may
    // be of another class.
    for (AnimationSet* s : sets_) {
      if (s == set) return s;
    }
    return nullptr;
  }
  // Looks through all sets, not just those on tracks, so sets must be added before outputs are
  // registered.
  bool Animated(const char* name) const {
    for (const AnimationSet* s : sets_) {
      for (const render9mesh::TrackData& t : s->Data().tracks) {
        if (t.frame == name) return true;
      }
    }
    return false;
  }

  UINT maxOutputs_, maxSets_, maxEvents_;
  std::vector<Track> tracks_;
  std::vector<AnimationSet*> sets_;
  std::vector<Output> outputs_;
  double time_ = 0;
};

}  // namespace

namespace render9mesh {

// Takes over the sets' contents and requires a non-null controller pointer. The caller receives
// one reference, or null with E_OUTOFMEMORY when an allocation of the controller or a set fails.
HRESULT CreateAnimationController(std::vector<SetData> sets, double ticksPerSecond,
                                  ID3DXAnimationController** controller) {
  *controller = nullptr;
  // The negated comparison also catches NaN, which `ticksPerSecond <= 0` would let through.
  // GetPeriod divides by this value.
  if (!(ticksPerSecond > 0)) ticksPerSecond = 4800;
  std::vector<std::string> names;
  for (const SetData& s : sets) {
    for (const TrackData& t : s.tracks) {
      bool known = false;
      // Counts each frame once over all sets, since outputs are kept by name: sets animating {a,
      // b} and {b, c} need three outputs.
      for (const std::string& n : names) known = known || n == t.frame;
      if (!known) names.push_back(t.frame);
    }
  }
  const UINT setCount = static_cast<UINT>(sets.size());
  auto* made = new (std::nothrow) Controller(static_cast<UINT>(names.size()), setCount, 2, 30);
  if (made == nullptr) return E_OUTOFMEMORY;
  for (SetData& s : sets) {
    // Moving empties the source entry, so the frame names had to be collected before this loop.
    auto* set = new (std::nothrow) AnimationSet(std::move(s), ticksPerSecond);
    if (set == nullptr) {
      // Releasing the controller also releases the sets added so far.
      made->Release();
      return E_OUTOFMEMORY;
    }
    made->AddSet(set);
    // AddSet took its own reference, so dropping the creation reference leaves the controller as
    // sole owner.
    set->Release();
  }
  // Puts the first set on track 0, so that AdvanceTime plays it without further setup. The
  // reference from GetAnimationSet is then given back, as the track holds its own.
  if (setCount > 0) {
    ID3DXAnimationSet* first = nullptr;
    made->GetAnimationSet(0, &first);
    made->SetTrackAnimationSet(0, first);
    first->Release();
  }
  *controller = made;
  return S_OK;
}

}  // namespace render9mesh
