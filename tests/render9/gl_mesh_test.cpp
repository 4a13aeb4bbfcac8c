// A model loaded from a .x file and drawn subset by subset on the GL device,
// compared with its golden image. Its own binary: one EGL context each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "golden.h"
#include "render9/d3dx9.h"
#include "render9/gl_device.h"
#include "render9/test_hooks.h"
#include "support/test_support.h"

namespace {

// The target is square, which is why the projection below has an aspect ratio of 1.
constexpr UINT kSize = 256;

TEST(GlMesh, FixtureDrawnBySubsetUnderLightZero) {
  IDirect3DDevice9* device = nullptr;
  ASSERT_EQ(r9::CreateHeadlessDevice(kSize, kSize, &device), S_OK)
      << "no EGL surfaceless display with a GL 3.3 core context";
  ID3DXBuffer* materials = nullptr;
  DWORD count = 0;
  ID3DXMesh* mesh = nullptr;
  const std::string path = qvtest::FixturePath("gfx/ship3.x");
  ASSERT_EQ(D3DXLoadMeshFromXA(path.c_str(), D3DXMESH_MANAGED, device, nullptr, &materials, nullptr, &count, &mesh),
            S_OK);
  D3DXMATRIX view, projection;
  const D3DXVECTOR3 eye(4, 4.5f, 0), at(0, 1, 5), up(0, 1, 0);
  D3DXMatrixLookAtLH(&view, &eye, &at, &up);
  D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 3, 1.0f, 0.5f, 30.0f);
  device->SetTransform(D3DTS_VIEW, &view);
  device->SetTransform(D3DTS_PROJECTION, &projection);
  // Zeroed first, so the light adds no ambient or specular of its own; the ambient term comes from
  // the render state below.
  D3DLIGHT9 light{};
  light.Type = D3DLIGHT_DIRECTIONAL;
  light.Diffuse = {1, 1, 1, 1};
  light.Direction = {-0.3f, -1, 0.6f};
  device->SetLight(0, &light);
  device->LightEnable(0, TRUE);
  device->SetRenderState(D3DRS_LIGHTING, TRUE);
  device->SetRenderState(D3DRS_AMBIENT, 0xFF303030u);
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
  device->BeginScene();
  // The records lie inside the buffer, so it is released only after the loop. Record i holds the
  // material of subset i.
  const auto* records = static_cast<const D3DXMATERIAL*>(materials->GetBufferPointer());
  for (DWORD i = 0; i < count; ++i) {
    D3DMATERIAL9 material = records[i].MatD3D;
    // Ambient light is multiplied by the material's ambient colour. With the diffuse colour copied
    // there, faces turned from the light still show 0x30/0xFF, about 19%, of it.
    material.Ambient = material.Diffuse;
    device->SetMaterial(&material);
    ASSERT_EQ(mesh->DrawSubset(i), S_OK);
  }
  device->EndScene();
  std::vector<DWORD> pixels;
  UINT w = 0, h = 0;
  ASSERT_EQ(r9::test::ReadBackBuffer(device, &pixels, &w, &h), S_OK);
  EXPECT_TRUE(qvtest::MatchesGolden("render9", "mesh_subsets", pixels, w, h));
  materials->Release();
  mesh->Release();
  // Release returns the references left, so zero shows that nothing still holds the device; the
  // buffer and mesh go first.
  EXPECT_EQ(device->Release(), 0u);
}

}  // namespace
