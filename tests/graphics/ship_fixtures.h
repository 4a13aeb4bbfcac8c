// Small text .x models of the ship graphic tests: a hull with weapon and
// engine mounts, markers and an animation set, a gun with a hard point of
// its own, and a pod.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace ship_fixtures {

inline std::string XNum(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6f", static_cast<double>(v));
  return text;
}

inline std::string XFrameMatrix(float x, float y, float z) {
  return "FrameTransformMatrix {\n1.0,0.0,0.0,0.0,\n0.0,1.0,0.0,0.0,\n0.0,0.0,1.0,0.0,\n" + XNum(x) + "," +
         XNum(y) + "," + XNum(z) + ",1.0;;\n}\n";
}

// A box of half sizes (hx, hy, hz) around (cx, cy, cz), textures by
// material: top and bottom in material 0, the sides along x in 1, the ends
// along z in 2 (capped to the materials there are).
inline std::string XBox(const std::string& name, float cx, float cy, float cz, float hx, float hy, float hz,
                        const std::vector<std::string>& textures) {
  const float sx[8] = {-1, 1, 1, -1, -1, 1, 1, -1}, sy[8] = {-1, -1, 1, 1, -1, -1, 1, 1},
              sz[8] = {-1, -1, -1, -1, 1, 1, 1, 1};
  std::string t = "Mesh " + name + " {\n8;\n";
  for (int i = 0; i < 8; ++i) {
    t += XNum(cx + sx[i] * hx) + ";" + XNum(cy + sy[i] * hy) + ";" + XNum(cz + sz[i] * hz) +
         (i == 7 ? ";;\n" : ";,\n");
  }
  t += "6;\n4;0,1,2,3;,\n4;5,4,7,6;,\n4;4,0,3,7;,\n4;1,5,6,2;,\n4;3,2,6,7;,\n4;4,5,1,0;;\n";
  t += "MeshNormals {\n8;\n";
  for (int i = 0; i < 8; ++i) {
    t += XNum(sx[i] * 0.577f) + ";" + XNum(sy[i] * 0.577f) + ";" + XNum(sz[i] * 0.577f) +
         (i == 7 ? ";;\n" : ";,\n");
  }
  t += "6;\n4;0,1,2,3;,\n4;5,4,7,6;,\n4;4,0,3,7;,\n4;1,5,6,2;,\n4;3,2,6,7;,\n4;4,5,1,0;;\n}\n";
  t += "MeshTextureCoords {\n8;\n";
  for (int i = 0; i < 8; ++i)
    t += std::string(i % 2 ? "1.0" : "0.0") + ";" + (i / 4 ? "1.0" : "0.0") + (i == 7 ? ";;\n" : ";,\n");
  t += "}\n";
  const size_t materials = textures.size();
  t += "MeshMaterialList {\n" + std::to_string(materials) + ";\n6;\n";
  for (int f = 0; f < 6; ++f) {
    t += std::to_string(std::min<size_t>(static_cast<size_t>(2 - f / 2), materials - 1)) + (f == 5 ? ";\n" : ",");
  }
  for (size_t m = 0; m < materials; ++m) {
    t += "Material {\n1.0;1.0;1.0;1.0;;\n10.0;\n1.0;1.0;1.0;;\n0.0;0.0;0.0;;\n";
    if (!textures[m].empty()) t += "TextureFilename {\n\"" + textures[m] + "\";\n}\n";
    t += "}\n";
  }
  t += "}\n}\n";
  return t;
}

inline std::string XLeaf(const std::string& name, float x, float y, float z) {
  return "Frame " + name + " {\n" + XFrameMatrix(x, y, z) + "}\n";
}

// The test hull: a 4 × 2 × 8 body (three subsets; the trim subset has no
// texture), weapon mounts W01..W04, an engine mount P01, markers E01 and
// L0; an animation set "Spin" of one second.
inline std::string XHullText(bool withWeaponMounts) {
  std::string t = "xof 0302txt 0064\nFrame Root {\n" + XFrameMatrix(0, 0, 0) + "Frame Body {\n" +
                  XFrameMatrix(0, 0, 0) + XBox("BodyMesh", 0, 1, 0, 2, 1, 4, {"hull.png", "", "hull.png"}) +
                  "}\n";
  if (withWeaponMounts) {
    t += XLeaf("W03", 1, 2, 1) + XLeaf("W01", -1, 2, -1) + XLeaf("W04", 1, 2, -1) + XLeaf("W02", -1, 2, 1);
  } else {
    t += XLeaf("H1", 0, 2, 2) + XLeaf("H2", 0, 2, -2);
  }
  t += XLeaf("P01", 0, 1, -4) + XLeaf("E01", 0, 1, -4.5f) + XLeaf("L0", 0, 0, 0) + "}\n";
  t += "AnimTicksPerSecond {\n100;\n}\nAnimationSet Spin {\nAnimation {\n{Body}\nAnimationKey {\n2;\n2;\n"
       "0;3;0.0,0.0,0.0;;,\n100;3;0.0,1.0,0.0;;;\n}\n}\n}\n";
  return t;
}

// A gun: a small box with a hard point "W03" of its own on top.
inline std::string XGunText() {
  return "xof 0302txt 0064\nFrame Gun {\n" + XFrameMatrix(0, 0, 0) + "Frame Barrel {\n" +
         XFrameMatrix(0, 0, 0) +
         XBox("BarrelMesh", 0, 0.25f, 0, 0.25f, 0.25f, 0.5f, {"hull.png", "hull.png", "hull.png"}) + "}\n" +
         XLeaf("W03", 0, 0.5f, 0) + "}\n";
}

inline std::string XPodText() {
  return "xof 0302txt 0064\nFrame Pod {\n" + XFrameMatrix(0, 0, 0) +
         XBox("PodMesh", 0, 0.2f, 0, 0.2f, 0.2f, 0.2f, {"hull.png", "hull.png", "hull.png"}) + "}\n";
}

}  // namespace ship_fixtures
