/*
 * Simulates a fixed set of 100 point particles and draws them as point sprites. Particles travel
 * between the lists m_live and m_free: Emit takes one from the pool and starts it at the emitter's
 * position with random life, size and velocity, and Update returns it once its age passes its
 * life. Update works in a fixed order: colour rule, ageing and movement, then emission. The type
 * number selects the colour rule, the blend mode and, for type 5, a steady set that does not
 * expire.
 */
#include "scene3d/particle_emitter.h"

#include <atomic>
#include <cmath>

#include "scene3d/ini_file.h"
#include "scene3d/particle_random.h"
#include "scene3d/render_state_manager.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene.h"
#include "platform/safeguards.h"

namespace {

// Each emitter's generator starts from the next value of this counter, so
// two emitters made one after the other draw different streams, and a run
// that makes its emitters in the same order draws the same ones.
std::atomic<std::uint64_t> g_emitterSeeds{0};

// Spreads neighbouring counter values over widely different starting states. Each step can be
// undone modulo 2^64, so two different counter values cannot give the same state.
std::uint64_t MixSeed(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

D3DXCOLOR Scaled(const D3DXCOLOR& c, float k) { return D3DXCOLOR(c.r * k, c.g * k, c.b * k, c.a * k); }

int PairIndex(const int& index) { return index == 0 ? 0 : 1; }

// A value read from a file that is no number takes the key's default.
float FiniteOr(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

// Direct3D takes float render states as a DWORD holding the float's bits; a plain cast would turn
// 1.0f into the integer 1.
DWORD FloatBits(float value) {
  DWORD bits;
  static_assert(sizeof bits == sizeof value);
  __builtin_memcpy(&bits, &value, sizeof bits);
  return bits;
}

}  // namespace

// A particle whose age equals its life still moves. The wind is added before the move, so it
// counts in this step: velocity 0, wind 2 and t 0.5 move the particle by 1.
HRESULT CParticle::Update(float t, const D3DXVECTOR3& wind) {
  age += t;
  if (age > life) return E_FAIL;
  velocity += wind;
  position += velocity * t;
  return S_OK;
}

// Both lists get room for all particles, so moving pointers between them does not reallocate. A
// particle belongs to one list at a time, which lets the destructor delete both lists' contents.
CParticleEmitter::CParticleEmitter() : m_randomState(MixSeed(g_emitterSeeds.fetch_add(1))) {
  m_live.reserve(kParticleCount);
  m_free.reserve(kParticleCount);
  for (int i = 0; i < kParticleCount; ++i) m_free.push_back(new CParticle());
}

CParticleEmitter::~CParticleEmitter() {
  ReleaseTexture();
  for (CParticle* particle : m_live) delete particle;
  for (CParticle* particle : m_free) delete particle;
}

bool CParticleEmitter::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return false;
  if (IsEqualInterfaceId(iid, IID_IParticleEmitter) || IsEqualInterfaceId(iid, IID_ICoreUnknown)) {
    *out = static_cast<IParticleEmitter*>(this);
    AddRef();
    return true;
  }
  *out = nullptr;
  return false;
}

void CParticleEmitter::SetRandomSource(RandomSource source, void* context) {
  m_randomSource = source;
  m_randomContext = context;
}

void SetEmitterRandomSource(IParticleEmitter* emitter, CParticleEmitter::RandomSource source, void* context) {
  if (auto* own = dynamic_cast<CParticleEmitter*>(emitter); own != nullptr)
    own->SetRandomSource(source, context);
}

// The remainder gives r from 0 to 100, so both ends can come up: low 100, high 500 and r 25 give
// 200. A low above the high also works and counts downwards.
float CParticleEmitter::Draw(float low, float high) {
  std::uint32_t next;
  if (m_randomSource != nullptr) {
    next = m_randomSource(m_randomContext);
  } else {
    // A 64-bit linear congruential step; the high half is the value.
    m_randomState = m_randomState * 6364136223846793005ull + 1442695040888963407ull;
    next = static_cast<std::uint32_t>(m_randomState >> 33);
  }
  const int r = static_cast<int>(next % 101u);
  return static_cast<float>(r) * (high - low) * 0.01f + low;
}

// Runs before the particle ages in the same Update, so f is the share of life used up to the
// previous step.
void CParticleEmitter::ApplyColourRule(CParticle* particle, float t) {
  // A particle given no life span (a file without its section) counts as
  // at the end of it, not as a division by zero.
  const float f = particle->life != 0.0f ? particle->age / particle->life : 1.0f;
  D3DXCOLOR& c = particle->colour;
  switch (m_type) {
    case 1:
    case 4:
      c.r = m_colour.r * 0.2f;
      c.g = m_colour.g * 0.2f;
      c.b = m_colour.b * 0.2f;
      c.a = 1.0f - f * 0.5f;
      break;
    case 2:
      c = D3DXCOLOR(0.5f * f, 0.375f * f, 0.0f, 1.0f - 0.25f * f);
      particle->velocity.x *= std::sin(t);
      particle->velocity.y *= std::sin(t);
      break;
    case 3:
      c = Scaled(m_colour, 0.5f * f);
      particle->velocity.x *= std::sin(t);
      particle->velocity.y *= std::sin(t);
      break;
    case 5:
      // Update runs m_phase from 0 to 1 in about a second, so the brightness rises from dark to
      // full at 0.5 and falls back.
      c = Scaled(m_colour, std::fabs(std::sin(m_phase * 3.1415927f)));
      // Keeps the particle from growing old. Update also ignores its E_FAIL, which a step longer
      // than its life would cause.
      particle->age = 0.0f;
      break;
    case 6: {
      // The factor lies between 0.6 and 1.0; a draw of 50 gives 0.8. It uses one random value per
      // live particle, which shifts all later draws.
      const float k = Draw(0.0f, 100.0f) * 0.004f + 0.6f;
      c = Scaled(m_colour, k);
      if (particle->age < 0.0001f) {
        particle->size = m_size[0];
      } else {
        // Full size for the first quarter of life, then shrinking to a quarter at the end: size 10
        // and life 1 give 5 at age 0.5. The branch above avoids dividing by an age near 0.
        const float size = m_size[0] * (particle->life / particle->age) * 0.25f;
        particle->size = size < m_size[0] ? size : m_size[0];
      }
      break;
    }
    default:
      break;
  }
}

HRESULT CParticleEmitter::Update(float elapsedSeconds) {
  const float t = elapsedSeconds;
  m_phase += t;
  if (m_phase > 1.0f) m_phase = 0.0f;

  // Survivors keep their order; retired particles go to the pool's end.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < m_live.size(); ++i) {
    CParticle* particle = m_live[i];
    ApplyColourRule(particle, t);
    const HRESULT hr = particle->Update(t, m_wind);
    if (FAILED(hr) && m_type != 5) {
      m_free.push_back(particle);
    } else {
      m_live[kept++] = particle;
    }
  }
  m_live.resize(kept);

  // Comes last, so new particles do not age or move until the next Update, and those just retired
  // can be reused at once.
  Emit(t);
  return S_OK;
}

void CParticleEmitter::Emit(float t) {
  float count = Draw(m_emission[0], m_emission[1]) * t + m_carry;
  // A rate or a time that is no number makes nothing and carries nothing.
  if (!std::isfinite(count)) {
    m_carry = 0.0f;
    return;
  }
  if (count > static_cast<float>(kParticleCount)) count = static_cast<float>(kParticleCount);
  // Converting a float outside the int range is undefined, hence the clamp above and this lower
  // bound before the cast.
  int n = count > -2147483520.0f ? static_cast<int>(count) : -2147483520;
  // Type 5 replaces the computed number by whatever fills the live set; a full set returns before
  // the carry changes.
  if (m_type == 5) {
    const int alive = static_cast<int>(m_live.size());
    if (alive >= kParticleCount) return;
    n = kParticleCount - alive;
  }
  m_carry = count - static_cast<float>(n);
  if (n < 1) return;

  for (int i = 0; i < n; ++i) {
    // A full pool drops the particle; the carry counted it as made.
    if (m_free.empty()) continue;
    CParticle* particle = m_free.back();
    m_free.pop_back();
    m_live.push_back(particle);
    particle->age = 0.0f;
    // The order of these draws decides which random value goes where; changing it alters the
    // picture a fixed source produces.
    particle->life = Draw(m_life[0], m_life[1]);
    particle->size = Draw(m_size[0], m_size[1]);
    particle->position = m_position;
    particle->velocity.y = Draw(m_spawn[0].y, m_spawn[1].y);
    particle->velocity.x = Draw(m_spawn[0].x, m_spawn[1].x);
    particle->velocity.z = Draw(m_spawn[0].z, m_spawn[1].z);
    // Type 0 has no colour rule, so its particles keep this colour even after a later SetColor.
    if (m_type == 0) particle->colour = m_colour;
  }
}

HRESULT CParticleEmitter::Render(IScene* scene) {
  if (scene == nullptr) return E_POINTER;
  IRenderStateManager* states = scene->GetRenderStateManager();
  IDirect3DDevice9* device = scene->GetDevice();
  const bool dims = m_type == 4;
  states->PushRenderState(D3DRS_LIGHTING, FALSE);
  states->PushRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
  states->PushRenderState(D3DRS_POINTSCALEENABLE, TRUE);
  states->PushRenderState(D3DRS_POINTSIZE_MIN, FloatBits(0.0f));
  // Direct3D divides the point size by sqrt(A + B·d + C·d²), d being the distance from the eye.
  // With 0, 0 and 1 a sprite twice as far away looks half as wide.
  states->PushRenderState(D3DRS_POINTSCALE_A, FloatBits(0.0f));
  states->PushRenderState(D3DRS_POINTSCALE_B, FloatBits(0.0f));
  states->PushRenderState(D3DRS_POINTSCALE_C, FloatBits(1.0f));
  states->PushRenderState(D3DRS_ZWRITEENABLE, FALSE);
  states->PushRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  // Type 4 darkens: the target is multiplied by one minus the source colour, so a source of 0.2
  // leaves 80 percent. Other types add their colour to the target.
  states->PushRenderState(D3DRS_SRCBLEND, dims ? D3DBLEND_ZERO : D3DBLEND_ONE);
  states->PushRenderState(D3DRS_DESTBLEND, dims ? D3DBLEND_INVSRCCOLOR : D3DBLEND_ONE);

  HRESULT result = S_OK;
  if (device != nullptr) {
    device->SetTexture(0, m_texture);
    device->SetFVF(kFVF);
    std::size_t next = 0;
    while (next < m_live.size()) {
      UINT filled = 0;
      for (; filled < static_cast<UINT>(kBatch) && next < m_live.size(); ++filled, ++next) {
        const CParticle* particle = m_live[next];
        ParticlePointVertex& v = m_batch[filled];
        v.x = particle->position.x;
        v.y = particle->position.y;
        v.z = particle->position.z;
        v.size = particle->size;
        v.colour = particle->colour;  // a channel that is no number packs as 0
      }
      result = device->DrawPrimitiveUP(D3DPT_POINTLIST, filled, m_batch, sizeof(ParticlePointVertex));
      // Leaves the loop rather than the method, because the states pushed above must still be
      // popped.
      if (FAILED(result)) break;
    }
  }

  states->PopRenderState(D3DRS_LIGHTING);
  states->PopRenderState(D3DRS_POINTSIZE_MIN);
  states->PopRenderState(D3DRS_POINTSCALE_A);
  states->PopRenderState(D3DRS_POINTSCALE_B);
  states->PopRenderState(D3DRS_POINTSCALE_C);
  states->PopRenderState(D3DRS_POINTSCALEENABLE);
  states->PopRenderState(D3DRS_POINTSPRITEENABLE);
  states->PopRenderState(D3DRS_ZWRITEENABLE);
  states->PopRenderState(D3DRS_ALPHABLENDENABLE);
  states->PopRenderState(D3DRS_SRCBLEND);
  states->PopRenderState(D3DRS_DESTBLEND);
  return result;
}

// A missing key overwrites the earlier value with its fallback. Type, colour and the loaded
// texture stay as they were; a new texture name takes effect at the next LoadTexture.
HRESULT CParticleEmitter::LoadFromFile(const char* path) {
  if (path == nullptr) return E_INVALIDARG;
  CIniFile file(path);
  if (!file.FileExists()) return E_INVALIDARG;
  auto read = [&file](const char* section, const char* key, float fallback) {
    return FiniteOr(file.GetFloat(section, key, fallback), fallback);
  };
  m_position =
      D3DXVECTOR3(read("POSITION", "X", 0.0f), read("POSITION", "Y", 0.0f), read("POSITION", "Z", 0.0f));
  m_spawn[0] =
      D3DXVECTOR3(read("SPAWNDIR0", "X", 0.0f), read("SPAWNDIR0", "Y", 0.0f), read("SPAWNDIR0", "Z", 0.0f));
  m_spawn[1] =
      D3DXVECTOR3(read("SPAWNDIR1", "X", 0.0f), read("SPAWNDIR1", "Y", 0.0f), read("SPAWNDIR1", "Z", 0.0f));
  m_emission[0] = read("EMISSION", "MIN", 0.0f);
  m_emission[1] = read("EMISSION", "MAX", 0.0f);
  m_textureName = file.GetString("PARTICLE", "TEX", "");
  m_life[0] = read("PARTICLE", "LIFE0", 0.0f);
  m_life[1] = read("PARTICLE", "LIFE1", 1.0f);
  m_size[0] = read("PARTICLE", "SIZE0", 1.0f);
  m_size[1] = read("PARTICLE", "SIZE1", 1.0f);
  m_wind = D3DXVECTOR3(read("WIND", "X", 0.0f), read("WIND", "Y", 0.0f), read("WIND", "Z", 0.0f));
  return S_OK;
}

HRESULT CParticleEmitter::SetTextureFolder(IScene* scene, const char* folder) {
  m_textureFolder = folder != nullptr ? folder : "";
  ReleaseTexture();
  return LoadTexture(scene);
}

HRESULT CParticleEmitter::ReleaseTexture() {
  if (m_texture != nullptr) {
    m_texture->Release();
    m_texture = nullptr;
  }
  return S_OK;
}

HRESULT CParticleEmitter::LoadTexture(IScene* scene) {
  ReleaseTexture();
  if (scene == nullptr) return E_INVALIDARG;
  IResManager* resources = scene->GetResourceManager();
  if (resources == nullptr) return E_INVALIDARG;
  m_texture =
      resources->GetTexture(scene->GetDevice(), m_textureFolder.c_str(), m_textureName.c_str(), ".dds", true);
  return m_texture != nullptr ? S_OK : E_INVALIDARG;
}

// The type 5 preset names a texture but does not load it, and changing to another type later does
// not bring the old values back.
HRESULT CParticleEmitter::SetType(const int& type) {
  m_type = type;
  if (type == 5) {
    m_emission[0] = m_emission[1] = 1.0f;
    m_spawn[0] = m_spawn[1] = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    m_life[0] = m_life[1] = 1.0f;
    m_size[0] = m_size[1] = 6.0f;
    m_textureName = "light.png";
    m_wind = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
  }
  return S_OK;
}

void CParticleEmitter::SetDefaults() {
  m_position = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
  m_spawn[0] = D3DXVECTOR3(-50.0f, -50.0f, -50.0f);
  m_spawn[1] = D3DXVECTOR3(50.0f, 50.0f, 50.0f);
  m_emission[0] = 100.0f;
  m_emission[1] = 500.0f;
  m_textureName = "particle.png";
  m_life[0] = 0.25f;
  m_life[1] = 1.5f;
  m_size[0] = 10.0f;
  m_size[1] = 20.0f;
}

// The two directions are opposite corners of a box; Emit draws each velocity axis separately
// between them.
void CParticleEmitter::SetSpawnDirection(const int& index, const D3DXVECTOR3& direction) {
  m_spawn[PairIndex(index)] = direction;
}
D3DXVECTOR3 CParticleEmitter::GetSpawnDirection(const int& index) { return m_spawn[PairIndex(index)]; }
void CParticleEmitter::SetEmission(const int& index, float rate) { m_emission[PairIndex(index)] = rate; }
float CParticleEmitter::GetEmission(const int& index) { return m_emission[PairIndex(index)]; }
void CParticleEmitter::SetLife(const int& index, float seconds) { m_life[PairIndex(index)] = seconds; }
float CParticleEmitter::GetLife(const int& index) { return m_life[PairIndex(index)]; }
void CParticleEmitter::SetSize(const int& index, float size) { m_size[PairIndex(index)] = size; }
float CParticleEmitter::GetSize(const int& index) { return m_size[PairIndex(index)]; }
void CParticleEmitter::SetTextureName(const char* name) { m_textureName = name != nullptr ? name : ""; }

IParticleEmitter* CreateParticleEmitter() {
  auto* emitter = new (std::nothrow) CParticleEmitter();
  if (emitter == nullptr) return nullptr;
  emitter->AddRef();
  return emitter;
}
