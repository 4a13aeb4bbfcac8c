// The particle emitter: up to 100 point particles drawn as point sprites,
// for engine glows, explosions, sparks and beams. The game wraps each
// emitter in a node of its own that places it in the world and forwards the
// elapsed time; particles live in the emitter's local space.
//
// The emitter draws its random values from a small generator of its own,
// seeded from a library-wide counter when it is made, never from the C
// runtime's: a battle replays from its seed however many frames drew
// particles meanwhile. The 100 particles are made once; Update and Render
// allocate nothing. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/core_unknown.h"
#include "render9/d3d9.h"
#include "render9/d3dx9math.h"
#include "scene3d/scenelith.h"

class IScene;

class IParticleEmitter : public ICoreUnknown {
 public:
  virtual HRESULT Update(float elapsedSeconds) = 0;
  virtual HRESULT Render(IScene* scene) = 0;
  // E_INVALIDARG (emitter unchanged) when the file does not exist.
  virtual HRESULT LoadFromFile(const char* path) = 0;
  // Stores the folder, drops the texture and loads it again.
  virtual HRESULT SetTextureFolder(IScene* scene, const char* folder) = 0;
  virtual HRESULT ReleaseTexture() = 0;
  // E_INVALIDARG when the scene's resource manager gives no texture.
  virtual HRESULT LoadTexture(IScene* scene) = 0;
  // Type 5 also applies the steady-light preset.
  virtual HRESULT SetType(const int& type) = 0;
  virtual int GetType() = 0;
  virtual void SetDefaults() = 0;
  // Index 0 is the low value of a pair, 1 the high one.
  virtual void SetSpawnDirection(const int& index, const D3DXVECTOR3& direction) = 0;
  virtual D3DXVECTOR3 GetSpawnDirection(const int& index) = 0;
  virtual void SetWind(const D3DXVECTOR3& wind) = 0;
  virtual D3DXVECTOR3 GetWind() = 0;
  virtual void SetEmission(const int& index, float rate) = 0;
  virtual float GetEmission(const int& index) = 0;
  virtual void SetLife(const int& index, float seconds) = 0;
  virtual float GetLife(const int& index) = 0;
  virtual void SetSize(const int& index, float size) = 0;
  virtual float GetSize(const int& index) = 0;
  // Does not reload the texture.
  virtual void SetTextureName(const char* name) = 0;
  virtual const char* GetTextureName() = 0;
  virtual void SetPosition(const D3DXVECTOR3& position) = 0;
  virtual D3DXVECTOR3 GetPosition() = 0;
  virtual void SetColor(const D3DXCOLOR& colour) = 0;
  virtual D3DXCOLOR GetColor() = 0;

 protected:
  ~IParticleEmitter() = default;
};

// A new emitter with one reference for the caller; no defaults are set.
SCENELITH_API IParticleEmitter* CreateParticleEmitter();

class CParticle {
 public:
  CParticle() = default;
  virtual ~CParticle() = default;
  // Ages the particle by t; E_FAIL (nothing else changed) once the age has
  // passed the life span, else the whole wind is added to the velocity and
  // the particle moves by velocity × t.
  virtual HRESULT Update(float t, const D3DXVECTOR3& wind);

  D3DXVECTOR3 position{0.0f, 0.0f, 0.0f};
  D3DXVECTOR3 velocity{0.0f, 0.0f, 0.0f};
  D3DXCOLOR colour{1.0f, 1.0f, 1.0f, 1.0f};
  float size = 1.0f;
  float life = 10.0f;
  float age = 0.0f;
};

// The drawing vertex: position, point size, packed colour (FVF 0x62).
struct ParticlePointVertex {
  float x, y, z;
  float size;
  D3DCOLOR colour;
};
static_assert(sizeof(ParticlePointVertex) == 20);

class CParticleEmitter final : public IParticleEmitter, public CCoreRefCount {
 public:
  static constexpr int kParticleCount = 100;
  static constexpr int kBatch = 50;
  static constexpr DWORD kFVF = D3DFVF_XYZ | D3DFVF_PSIZE | D3DFVF_DIFFUSE;

  // Where the random values come from: returns the next non-negative value.
  using RandomSource = std::uint32_t (*)(void* context);

  CParticleEmitter();
  ~CParticleEmitter() override;
  CParticleEmitter(const CParticleEmitter&) = delete;
  CParticleEmitter& operator=(const CParticleEmitter&) = delete;

  bool QueryInterface(REFIID iid, void** out) override;
  CORE_REFCOUNT_FORWARDERS

  HRESULT Update(float elapsedSeconds) override;
  HRESULT Render(IScene* scene) override;
  HRESULT LoadFromFile(const char* path) override;
  HRESULT SetTextureFolder(IScene* scene, const char* folder) override;
  HRESULT ReleaseTexture() override;
  HRESULT LoadTexture(IScene* scene) override;
  HRESULT SetType(const int& type) override;
  int GetType() override { return m_type; }
  void SetDefaults() override;
  void SetSpawnDirection(const int& index, const D3DXVECTOR3& direction) override;
  D3DXVECTOR3 GetSpawnDirection(const int& index) override;
  void SetWind(const D3DXVECTOR3& wind) override { m_wind = wind; }
  D3DXVECTOR3 GetWind() override { return m_wind; }
  void SetEmission(const int& index, float rate) override;
  float GetEmission(const int& index) override;
  void SetLife(const int& index, float seconds) override;
  float GetLife(const int& index) override;
  void SetSize(const int& index, float size) override;
  float GetSize(const int& index) override;
  void SetTextureName(const char* name) override;
  const char* GetTextureName() override { return m_textureName.c_str(); }
  void SetPosition(const D3DXVECTOR3& position) override { m_position = position; }
  D3DXVECTOR3 GetPosition() override { return m_position; }
  void SetColor(const D3DXCOLOR& colour) override { m_colour = colour; }
  D3DXCOLOR GetColor() override { return m_colour; }

  // Tests: the values come from source(context) from now on; null goes back
  // to the emitter's own generator.
  void SetRandomSource(RandomSource source, void* context);
  float GetCarry() const { return m_carry; }
  float GetPhase() const { return m_phase; }
  IDirect3DTexture9* GetTexture() const { return m_texture; }
  const std::vector<CParticle*>& LiveParticles() const { return m_live; }
  std::size_t FreeCount() const { return m_free.size(); }
  // The vertices of the last batch Render filled.
  const ParticlePointVertex* Batch() const { return m_batch; }

 private:
  // r = next value mod 101; r × (high − low) × 0.01 + low.
  float Draw(float low, float high);
  void ApplyColourRule(CParticle* particle, float t);
  void Emit(float t);

  int m_type = 0;
  D3DXVECTOR3 m_position{0.0f, 0.0f, 0.0f};
  D3DXVECTOR3 m_spawn[2]{};
  D3DXVECTOR3 m_wind{0.0f, 0.0f, 0.0f};
  float m_emission[2]{};
  float m_life[2]{};
  float m_size[2]{};
  std::string m_textureName;
  std::string m_textureFolder;
  IDirect3DTexture9* m_texture = nullptr;
  float m_carry = 0.0f;
  std::vector<CParticle*> m_live;
  std::vector<CParticle*> m_free;
  ParticlePointVertex m_batch[kBatch]{};
  D3DXCOLOR m_colour{1.0f, 1.0f, 1.0f, 1.0f};
  float m_phase = 0.0f;
  std::uint64_t m_randomState = 0;
  RandomSource m_randomSource = nullptr;
  void* m_randomContext = nullptr;
};
