/*
 * Walks a model file's object tree and keeps its animation sets as key tracks to pose frames with.
 * ParseFile hands the top-level objects to VisitObject, which records the types it knows and calls
 * VisitChildren to go deeper. The set and track being filled are the front elements of their
 * vectors, so file order decides where a key block lands. Load first, then bind, then animate;
 * loading again drops the bindings.
 */
#include "scene3d/animation_collection.h"

#include <cstring>

#include "platform/debug_output.h"

#include "platform/safeguards.h"

namespace {

// Deeper nesting is not followed: no model needs it, and a reference chain
// must end.
constexpr DWORD kMaxVisitDepth = 64;

// What every standard template is for the file object: ours are built in,
// so the block only has to be a block.
constexpr char kTemplatesHeader[] = "xof 0302txt 0064\n";

// Releases on scope exit, so the early returns and the walk's continue and break need no release
// of their own.
template <typename T>
struct Released {
  T* p = nullptr;
  ~Released() {
    if (p != nullptr) p->Release();
  }
};

GUID TypeOf(ID3DXFileData* object) {
  GUID type{};
  object->GetType(&type);
  return type;
}

// The object's name; hasName false for an unnamed object.
std::string NameOf(ID3DXFileData* object, bool* hasName) {
  SIZE_T size = 0;
  *hasName = false;
  // The length counts the terminator, so 1 is an empty name, treated as none; "Walk" gives 5 and
  // is cut back to 4 below.
  if (FAILED(object->GetName(nullptr, &size)) || size <= 1) return {};
  std::string name(size, '\0');
  if (FAILED(object->GetName(name.data(), &size))) return {};
  name.resize(size - 1);
  *hasName = true;
  return name;
}

// The data address serves as a key to recognise an object reached twice. It is compared after
// Unlock, not read through, and a null matches nothing.
const void* Identity(ID3DXFileData* object) {
  SIZE_T size = 0;
  const void* data = nullptr;
  if (FAILED(object->Lock(&size, &data))) return nullptr;
  object->Unlock();
  return data;
}

}  // namespace

bool cXParser::OnBegin(void*) { return true; }

bool cXParser::OnEnd(void*) { return true; }

bool cXParser::VisitObject(ID3DXFileData* object, ID3DXFileData*, DWORD depth, void* user, bool reference) {
  return VisitChildren(object, depth, user, reference);
}

// A walk that VisitObject stops still returns true, and OnEnd runs even when OnBegin refused the
// walk.
bool cXParser::ParseFile(const char* path, void* user) {
  if (path == nullptr) return false;
  Released<ID3DXFile> file;
  if (FAILED(D3DXFileCreate(&file.p))) return false;
  if (FAILED(file.p->RegisterTemplates(kTemplatesHeader, sizeof(kTemplatesHeader) - 1))) return false;
  Released<ID3DXFileEnumObject> objects;
  if (FAILED(file.p->CreateEnumObject(path, D3DXF_FILELOAD_FROMFILE, &objects.p))) return false;
  m_path.clear();
  if (OnBegin(user)) {
    SIZE_T count = 0;
    objects.p->GetChildren(&count);
    for (SIZE_T i = 0; i < count; ++i) {
      Released<ID3DXFileData> object;
      if (FAILED(objects.p->GetChild(i, &object.p))) continue;
      if (!VisitObject(object.p, nullptr, 0, user, false)) break;
    }
  }
  OnEnd(user);
  return true;
}

bool cXParser::VisitChildren(ID3DXFileData* object, DWORD depth, void* user, bool reference) {
  SIZE_T count = 0;
  if (FAILED(object->GetChildren(&count)) || count == 0) return true;
  // Children of an object at depth 63 are visited at 64; those of an object at 64 are not. This
  // also ends cycles of objects whose Identity is null.
  if (depth + 1 > kMaxVisitDepth) {
    if (!m_loggedCut) plat::DebugOutput("cXParser: objects nested deeper than 64 levels are skipped\n");
    m_loggedCut = true;
    return true;
  }
  // Pushed before the loop so that a child referring to this very object is caught.
  m_path.push_back(Identity(object));
  bool result = true;
  for (SIZE_T i = 0; i < count && result; ++i) {
    Released<ID3DXFileData> child;
    if (FAILED(object->GetChild(i, &child.p))) continue;
    const bool isReference = child.p->IsReference() != FALSE;
    // A reference back to an object being visited would never end.
    const void* id = Identity(child.p);
    bool onPath = false;
    for (const void* p : m_path) onPath = onPath || (p == id && id != nullptr);
    if (onPath) continue;
    // Below a reference, plain children are reported as references too.
    result = VisitObject(child.p, object, depth + 1, user, isReference ? true : reference);
  }
  m_path.pop_back();
  return result;
}

bool CAnimationCollection::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return false;
  *out = nullptr;
  if (IsEqualInterfaceId(iid, IID_ICoreUnknown) || IsEqualInterfaceId(iid, IID_IAnimationCollection)) {
    *out = static_cast<IAnimationCollection*>(this);
    AddRef();
  }
  return *out != nullptr;
}

// The old sets go before the file is opened, so a file that cannot be opened leaves the collection
// empty.
bool CAnimationCollection::LoadAnimations(const char* path) {
  m_sets.clear();
  return ParseFile(path, nullptr);
}

// Animate writes through these unowned pointers, so bind again, or to null, before the frames are
// destroyed.
void CAnimationCollection::BindToFrames(D3DXFRAME_EX* root) {
  for (AnimationSet& set : m_sets) {
    for (Track& t : set.tracks) {
      t.bound = root != nullptr && t.hasName ? root->Find(t.frame.c_str()) : nullptr;
    }
  }
}

void CAnimationCollection::Animate(const char* setName, DWORD time, DWORD loop) {
  const AnimationSet* chosen = nullptr;
  // The search starts at the front, so of two sets with the same name the later one in the file
  // wins.
  for (const AnimationSet& set : m_sets) {
    if (setName == nullptr || (set.hasName && set.name == setName)) {
      chosen = &set;
      break;
    }
  }
  if (chosen == nullptr) return;
  // A loop spans length + 1 ticks: with length 100, time 100 stays, 101 becomes 0 and 250 becomes
  // 48.
  if (time > chosen->length) {
    // In 64 bits: a length of 0xFFFFFFFF must not wrap the divisor to 0.
    time = loop == 1 ? static_cast<DWORD>(std::uint64_t{time} % (std::uint64_t{chosen->length} + 1)) : chosen->length;
  }
  for (const Track& t : chosen->tracks) {
    if (t.bound == nullptr) continue;
    t.bound->TransformationMatrix = render9anim::PoseTrack(t, time);
  }
}

const char* CAnimationCollection::GetSetName(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= m_sets.size()) return nullptr;
  const AnimationSet& set = m_sets[static_cast<std::size_t>(index)];
  return set.hasName ? set.name.c_str() : nullptr;
}

// A set or animation opens a new front element before its children are visited, so that they land
// in it.
bool CAnimationCollection::VisitObject(ID3DXFileData* object, ID3DXFileData* parent, DWORD depth, void* user,
                                       bool reference) {
  const GUID type = TypeOf(object);
  if (IsEqualInterfaceId(type, TID_D3DRMAnimationSet)) {
    AnimationSet set;
    set.name = NameOf(object, &set.hasName);
    m_sets.insert(m_sets.begin(), std::move(set));
  }
  if (IsEqualInterfaceId(type, TID_D3DRMAnimation) && !m_sets.empty()) {
    std::vector<Track>& tracks = m_sets.front().tracks;
    tracks.insert(tracks.begin(), Track{});
  }
  const bool hasTrack = !m_sets.empty() && !m_sets.front().tracks.empty();
  // A frame reference directly under an animation names the track's target, and its subtree is not
  // walked. A frame defined in place falls through, so sets nested in it are found.
  if (IsEqualInterfaceId(type, TID_D3DRMFrame) && reference && hasTrack) {
    if (parent == nullptr || !IsEqualInterfaceId(TypeOf(parent), TID_D3DRMAnimation)) return true;
    Track& track = m_sets.front().tracks.front();
    track.frame = NameOf(object, &track.hasName);
    return true;
  }
  if (IsEqualInterfaceId(type, TID_D3DRMAnimationKey) && hasTrack) ReadKeys(object);
  return VisitChildren(object, depth, user, reference);
}

// Needs a front set with a front track, which VisitObject checks before calling.
void CAnimationCollection::ReadKeys(ID3DXFileData* object) {
  SIZE_T size = 0;
  const void* locked = nullptr;
  if (FAILED(object->Lock(&size, &locked))) return;
  const auto* words = static_cast<const DWORD*>(locked);
  Track& track = m_sets.front().tracks.front();
  DWORD& length = m_sets.front().length;
  if (size >= 8) {
    const DWORD type = words[0];
    const DWORD count = words[1];
    // Words a key takes: time, value count, values. The file's own value
    // counts are not followed; a count whose keys would run past the data
    // leaves that kind of key empty.
    static const DWORD kStride[] = {6, 5, 5, 0, 18};
    // Type 3 and types above 4 get stride 0 and change nothing in the track.
    const DWORD stride = type <= 4 ? kStride[type] : 0;
    if (stride != 0) {
      // In 64 bits a huge count cannot wrap and pass. Ten keys of type 2 need 10 * 5 * 4 = 200
      // bytes after the 8-byte header.
      const bool fits = std::uint64_t{count} * stride * 4 <= size - 8;
      auto at = [&](DWORD key, DWORD word) {
        float f;
        std::memcpy(&f, &words[2 + std::size_t{key} * stride + word], 4);
        return f;
      };
      auto time = [&](DWORD key) { return words[2 + std::size_t{key} * stride]; };
      // A block replaces earlier keys of its own kind in this track and keeps the other kinds.
      switch (type) {
        case 0: track.rotation.clear(); break;
        case 1: track.scale.clear(); break;
        case 2: track.translation.clear(); break;
        default: track.matrix.clear(); break;
      }
      for (DWORD k = 0; fits && k < count; ++k) {
        if (type == 0) {
          // w comes first in the file but last in the constructor.
          track.rotation.push_back({time(k), D3DXQUATERNION(at(k, 3), at(k, 4), at(k, 5), at(k, 2))});
        } else if (type == 1 || type == 2) {
          auto& keys = type == 1 ? track.scale : track.translation;
          keys.push_back({time(k), D3DXVECTOR3(at(k, 2), at(k, 3), at(k, 4))});
        } else {
          D3DXMATRIX m;
          // Filled row by row: i = 6 goes to m[1][2].
          for (int i = 0; i < 16; ++i) m.m[i / 4][i % 4] = at(k, 2 + static_cast<DWORD>(i));
          track.matrix.push_back({time(k), m});
        }
        // The set's length is the latest key time read into its tracks.
        if (time(k) > length) length = time(k);
      }
    }
  }
  object->Unlock();
}
