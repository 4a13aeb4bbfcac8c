// Key lookup shared by everything that plays keyed animation tracks.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "render9/d3dx9math.h"

namespace render9anim {

struct KeySpan {
  std::size_t key = 0;   // the key at or before the time
  std::size_t next = 0;  // the key after it, or the same at the end
  float fraction = 0;    // 0 at key, 1 at next
};

// keys[i].time must be an unsigned tick count. The key taken is the last
// one (in array order) whose time is not past the given time; a time before
// every key holds the first key. count must be above 0.
template <typename Key>
KeySpan FindKeySpan(const Key* keys, std::size_t count, double time) {
  KeySpan s;
  bool found = false;
  for (std::size_t i = 0; i < count; ++i) {
    if (static_cast<double>(keys[i].time) <= time) {
      s.key = i;
      found = true;
    }
  }
  s.next = s.key + 1 < count ? s.key + 1 : s.key;
  if (!found) return s;  // before the first key: hold it
  const double at = static_cast<double>(keys[s.key].time);
  double span = static_cast<double>(keys[s.next].time) - at;
  if (span == 0) span = 1;
  s.fraction = static_cast<float>((time - at) / span);
  return s;
}

struct VectorKey {
  DWORD time;
  D3DXVECTOR3 value;
};
struct RotationKey {
  DWORD time;
  D3DXQUATERNION value;
};
struct MatrixKey {
  DWORD time;
  D3DXMATRIX value;
};

// The keys of one frame in one animation set.
struct TrackData {
  std::string frame;
  std::vector<VectorKey> scale;
  std::vector<RotationKey> rotation;
  std::vector<VectorKey> translation;
  std::vector<MatrixKey> matrix;
};

// A key kind's value at a tick time (keys not empty).
D3DXVECTOR3 SampleVector(const std::vector<VectorKey>& keys, double ticks);
D3DXQUATERNION SampleRotation(const std::vector<RotationKey>& keys, double ticks);

// The local transformation of a track at a tick time: identity, then scale,
// rotation, translation and matrix keys in that order, each present kind
// interpolated between the keys around the time (FindKeySpan).
D3DXMATRIX PoseTrack(const TrackData& track, double ticks);

}  // namespace render9anim
