// The particle emitter's costs, each beside an in-process reference, with the
// ratio printed (best of several runs):
//   NullDevice  120 emitters of 100 particles, update and render per frame,
//               against a plain array loop doing the same arithmetic and
//               the same vertex fill and draws
//   llvmpipe    the same frame drawn at 1024 x 768, against an empty frame
//   allocations every new after warm-up, over 100 frames (expected none)
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "render9/gl_device.h"
#include "render9/null_device.h"
#include "render9/test_hooks.h"
#include "scene3d/camera.h"
#include "scene3d/particle_emitter.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene.h"

#include "best_of_runs.h"

#include "bench/counting_new.h"
#include "platform/safeguards.h"

namespace {

using qvbench::BestMs;

// MakeEmitters sets these out twelve to a row, so 120 fill ten rows. The printed labels spell out
// "120 x 100" and do not follow a change made here.
constexpr int kEmitters = 120;
constexpr int kFrames = 100;
// The simulated time of a frame is fixed and shared by the emitters and the plain loop, so both
// move their particles by the same amounts however long a frame really takes.
constexpr float kStep = 0.016f;

// A ratio above 1 means the measured side is the slower one: 0.6 against a reference of 0.4 prints
// 1.50.
void ReportParticles(const char* what, double measured, const char* unit, const char* referenceName,
                     double reference) {
  std::printf("%-44s %10.3f %-9s %-26s %10.3f   ratio %.2f\n", what, measured, unit, referenceName, reference,
              measured / reference);
}

// Emitters that keep 100 particles alive: a long life and a burst at the
// start, no new ones after.
std::vector<CParticleEmitter*> MakeEmitters() {
  std::vector<CParticleEmitter*> emitters;
  for (int i = 0; i < kEmitters; ++i) {
    auto* e = static_cast<CParticleEmitter*>(CreateParticleEmitter());
    e->SetDefaults();
    // Both life values are far beyond what the runs reach: 100 frames of 0.016 add only 1.6 to a
    // particle's age, so none expires and the load stays the same from frame to frame.
    e->SetLife(0, 1e6f);
    e->SetLife(1, 1e6f);
    e->SetSize(0, 0.5f);
    e->SetSize(1, 1.0f);
    e->SetSpawnDirection(0, D3DXVECTOR3(-1, -1, -1));
    e->SetSpawnDirection(1, D3DXVECTOR3(1, 1, 1));
    // The emitters form a grid at z = 40, ahead of the camera that MakeScene puts at the origin
    // looking along +z. Emitter 0 stands at (-18, -15); emitter 119 has column 11 and row 9, which
    // gives (15, 12).
    e->SetPosition(D3DXVECTOR3(static_cast<float>(i % 12) * 3 - 18, static_cast<float>(i / 12) * 3 - 15, 40));
    e->SetColor(D3DXCOLOR(0.5f, 0.3f, 0.1f, 1));
    e->SetEmission(0, 1e5f);
    e->SetEmission(1, 1e5f);
    // The burst has to happen in this one Update, while the rate is still high. The two calls
    // after it set the rate to zero, so later frames only move the particles that exist.
    e->Update(0.01f);
    e->SetEmission(0, 0);
    e->SetEmission(1, 0);
    emitters.push_back(e);
  }
  return emitters;
}

// Gives up the reference held on each emitter and empties the list, so no released pointer stays
// in it. Both callers do this first, then take down the scene, the global resource manager and
// lastly the device.
void Release(std::vector<CParticleEmitter*>& emitters) {
  for (CParticleEmitter* e : emitters) e->Release();
  emitters.clear();
}

// The reference: the same particles in plain arrays, the same arithmetic
// and vertex fill, the same draws.
struct PlainParticles {
  // Index i means the same particle in all six arrays. PlainFrame takes its bounds from age alone,
  // so the arrays must keep equal lengths.
  std::vector<D3DXVECTOR3> position, velocity;
  std::vector<D3DXCOLOR> colour;
  std::vector<float> size, life, age;
};

void PlainFrame(std::vector<PlainParticles>& all, IDirect3DDevice9* device) {
  ParticlePointVertex batch[CParticleEmitter::kBatch];
  const D3DXVECTOR3 wind(0, 0, 0);
  for (PlainParticles& p : all) {
    for (std::size_t i = 0; i < p.age.size(); ++i) {
      p.age[i] += kStep;
      // A particle past its life only stops moving; the fill below would still draw it. With the
      // lives set in MakeEmitters this branch is not taken.
      if (p.age[i] > p.life[i]) continue;
      p.velocity[i] += wind;
      p.position[i] += p.velocity[i] * kStep;
    }
    device->SetTexture(0, nullptr);
    device->SetFVF(CParticleEmitter::kFVF);
    std::size_t next = 0;
    while (next < p.age.size()) {
      UINT n = 0;
      // The inner loop stops at a full batch or at the last particle, so the final draw may be a
      // short one: with a batch of 64, 100 particles would go out as 64 and 36. No particles means
      // no draw at all.
      for (; n < static_cast<UINT>(CParticleEmitter::kBatch) && next < p.age.size(); ++n, ++next) {
        batch[n] = ParticlePointVertex{p.position[next].x, p.position[next].y, p.position[next].z, p.size[next],
                                       p.colour[next]};
      }
      // In a point list each vertex is one primitive, so n serves as the primitive count. The call
      // takes its vertices from the caller's memory, which lets the next round refill the same
      // batch.
      device->DrawPrimitiveUP(D3DPT_POINTLIST, n, batch, sizeof(ParticlePointVertex));
    }
  }
}

// Copies the particles by value, so the emitters' later updates do not reach the arrays. It must
// run after the burst and before the first timed frame for both sides to start from the same
// state.
std::vector<PlainParticles> CopyOf(const std::vector<CParticleEmitter*>& emitters) {
  std::vector<PlainParticles> all(emitters.size());
  for (std::size_t e = 0; e < emitters.size(); ++e) {
    for (const CParticle* p : emitters[e]->LiveParticles()) {
      all[e].position.push_back(p->position);
      all[e].velocity.push_back(p->velocity);
      all[e].colour.push_back(p->colour);
      all[e].size.push_back(p->size);
      all[e].life.push_back(p->life);
      all[e].age.push_back(p->age);
    }
  }
  return all;
}

// The viewport matches the 1024 x 768 devices that both callers create. The caller owns the scene
// and ends it with Cleanup and then Delete.
IScene* MakeScene(IDirect3DDevice9* device) {
  IScene* scene = CreateScene(device);
  auto* camera = static_cast<CCamera*>(scene->GetCamera());
  camera->SetViewport(D3DVIEWPORT9{0, 0, 1024, 768, 1, 1000});
  camera->SetYAxisUp(true);
  camera->SetFreeLook(true);
  camera->SetEyeAndDirection(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 1));
  return scene;
}

void OnNullDevice() {
  r9::NullDevice* device = nullptr;
  if (FAILED(r9::CreateNullDevice(1024, 768, &device))) return;
  IScene* scene = MakeScene(device);
  std::vector<CParticleEmitter*> emitters = MakeEmitters();
  std::vector<PlainParticles> plain = CopyOf(emitters);
  // BestMs times a block of 100 frames, and the division turns that into a figure per frame. The
  // device's call record is emptied after each frame on both sides, so it does not grow during the
  // run and its cost falls on both alike.
  const double emitterMs = BestMs(5, [&] {
    for (int f = 0; f < kFrames; ++f) {
      for (CParticleEmitter* e : emitters) {
        e->Update(kStep);
        e->Render(scene);
      }
      device->ClearCalls();
    }
  }) / kFrames;
  const double plainMs = BestMs(5, [&] {
    for (int f = 0; f < kFrames; ++f) {
      PlainFrame(plain, device);
      device->ClearCalls();
    }
  }) / kFrames;
  ReportParticles("particles, 120 x 100, NullDevice (ms/frame)", emitterMs, "ms", "plain array loop",
                  plainMs);
  Release(emitters);
  scene->Cleanup();
  scene->Delete();
  DestroyGlobalResourceManager();
  device->Release();
}

void OnLlvmpipe() {
  // These must be set before the device is created, since the graphics library reads them as it
  // starts. The last argument, 0, leaves a value already in the environment alone, so a caller can
  // choose another driver.
  setenv("EGL_PLATFORM", "surfaceless", 0);
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  setenv("GALLIUM_DRIVER", "llvmpipe", 0);
  setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
  IDirect3DDevice9* device = nullptr;
  if (FAILED(r9::CreateHeadlessDevice(1024, 768, &device))) {
    std::printf("particles on llvmpipe: no EGL surfaceless display, skipped\n");
    return;
  }
  IScene* scene = MakeScene(device);
  scene->SetRenderFlags(SCENE_CLEAR | SCENE_BEGIN_END);
  std::vector<CParticleEmitter*> emitters = MakeEmitters();
  std::vector<DWORD> pixels;
  UINT w = 0, h = 0;
  // The scene clears the target and runs its own begin and end, so the particles need a second
  // pair after it. The empty frame skips only the emitter loop; clearing and reading back are in
  // both figures, and the particles' own cost is the difference between them rather than the
  // ratio.
  const auto frame = [&](bool particles) {
    scene->Update(kStep);
    scene->Render();
    device->BeginScene();
    if (particles) {
      for (CParticleEmitter* e : emitters) {
        e->Update(kStep);
        e->Render(scene);
      }
    }
    device->EndScene();
    r9::test::ReadBackBuffer(device, &pixels, &w, &h);  // waits for the frame
  };
  for (int i = 0; i < 5; ++i) frame(true);  // warm-up
  const int frames = 20;
  const double withMs = BestMs(3, [&] {
    for (int f = 0; f < frames; ++f) frame(true);
  }) / frames;
  const double emptyMs = BestMs(3, [&] {
    for (int f = 0; f < frames; ++f) frame(false);
  }) / frames;
  ReportParticles("particles, 120 x 100, llvmpipe 1024x768 (ms)", withMs, "ms/frame", "empty frame", emptyMs);

  // After warm-up the emitters allocate nothing of their own; the device's
  // draws are counted apart.
  unsigned long updates = 0, renders = 0;
  for (int f = 0; f < kFrames; ++f) {
    device->BeginScene();
    for (CParticleEmitter* e : emitters) {
      // Three readings split one emitter's work in two: counts of 500, 500 and 503 add nothing to
      // updates and 3 to renders.
      const unsigned long start = qvbench::AllocationCount();
      e->Update(kStep);
      const unsigned long updated = qvbench::AllocationCount();
      e->Render(scene);
      updates += updated - start;
      renders += qvbench::AllocationCount() - updated;
    }
    device->EndScene();
  }
  std::printf("%-44s %10lu allocations over %d frames (expected 0)\n", "particles, update after warm-up", updates,
              kFrames);
  std::printf("%-44s %10lu allocations over %d frames\n", "particles, render after warm-up (GL device)", renders,
              kFrames);

  Release(emitters);
  scene->Cleanup();
  scene->Delete();
  DestroyGlobalResourceManager();
  device->Release();
}

}  // namespace

// The null device part goes first, and the variables set by OnLlvmpipe then stay set until the
// process ends. The result is 0 even when a device could not be made.
int main() {
  std::printf("particles: figures are best of runs; ratio = measured / reference\n");
  OnNullDevice();
  OnLlvmpipe();
  return 0;
}
