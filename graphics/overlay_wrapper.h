// The galaxy map's wrapper around every object graphic (planet, resource,
// asteroid field, ship): a node between the graphic and its parent that,
// by the map's zoom, shows the 3D graphic with selection brackets round its
// screen outline and a label under it, or fades the graphic out and shows a
// flat icon with small decorations. The look follows the program-wide fade
// value g_fOverlayFade (ui/flow/interface_processes.h: 0 the 3D look, 1 the
// icon look), which a fade process ramps when the zoom crosses the
// threshold (SetOverlayZoom).
//
// Shared by every wrapper: one sprite and one line object (counted by the
// wrappers using them), the overlay font ("OverlayFont", face "BankGothic Md
// BT", which the fonts' alias file maps to a shipped free font) and the
// points of a unit sphere used to find the screen outline.
//
// Ownership: the wrapped graphic, the icon billboard and the attached nodes
// are children; the textures are the wrapper's references. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "render9/d3d9.h"
#include "scene3d/scene_node.h"

inline constexpr IID IID_IOverlayWrapper{
    0x6C1B5E2A, 0x3D47, 0x4F8E, {0x9A, 0x21, 0x5B, 0x7E, 0x0C, 0x93, 0x44, 0xD1}};

class IOverlayWrapper : public ICoreUnknown {
 public:
  virtual void SetTextureFolder(const char* folder) = 0;
  virtual HRESULT SetIcon(const char* name, float size, float r, float g, float b, float a) = 0;
  virtual HRESULT Wrap(ISceneNode* node) = 0;
  virtual ISceneNode* GetWrappedNode() = 0;
  virtual HRESULT AddAttachedNode(ISceneNode* node) = 0;
  // Null clears the label and gives E_INVALIDARG.
  virtual HRESULT SetLabel(const char* text) = 0;
  // index 0..8; E_INVALIDARG above.
  virtual HRESULT SetBracketImage(int index, const char* outlineImage, const char* iconImage) = 0;
  virtual void SaveWrappedColor() = 0;
  virtual void SetKeepHidden(bool keepHidden) = 0;

 protected:
  ~IOverlayWrapper() = default;
};

class COverlayWrapper : public CSceneNode, public IOverlayWrapper {
 public:
  static constexpr int kImages = 9;
  // Fade values: above this the graphic hides; above kIconLook the icon look.
  static constexpr float kHideAbove = 0.7f;
  static constexpr float kIconLook = 0.2f;

  COverlayWrapper();
  ~COverlayWrapper() override;

  CORE_REFCOUNT_FORWARDERS
  bool QueryInterface(REFIID iid, void** out) override;
  HRESULT Update(float elapsedSeconds) override;
  HRESULT PreRender(IScene* scene) override;
  HRESULT Render(IScene* scene) override;
  HRESULT PostRender(IScene* scene) override;
  HRESULT InvalidateDeviceObjects(IScene* scene) override;
  HRESULT RestoreDeviceObjects(IScene* scene) override;
  LONG GetPolyCount() override;
  virtual HRESULT Init(IScene* scene);

  void SetTextureFolder(const char* folder) override { m_textureFolder = folder != nullptr ? folder : ""; }
  HRESULT SetIcon(const char* name, float size, float r, float g, float b, float a) override;
  HRESULT Wrap(ISceneNode* node) override;
  ISceneNode* GetWrappedNode() override { return m_wrapped; }
  HRESULT AddAttachedNode(ISceneNode* node) override;
  HRESULT SetLabel(const char* text) override;
  HRESULT SetBracketImage(int index, const char* outlineImage, const char* iconImage) override;
  void SaveWrappedColor() override;
  void SetKeepHidden(bool keepHidden) override { m_keepHidden = keepHidden; }

  // The map's zoom; crossing the threshold starts a fade process.
  static void SetOverlayZoom(float zoom);
  // The "TacticalMapZoom" option (0..100): threshold (100 - value) × 0.01;
  // or the threshold itself, as the options screen holds it in force.
  static void SetOverlayZoomOption(int value);
  static void SetOverlayZoomThreshold(float threshold);
  static float OverlayZoomThreshold();

  // For the tests.
  float IconScale() const { return m_iconScale; }
  ISceneNode* IconBillboard() const { return m_billboard; }
  const std::string& Label() const { return m_label; }
  const std::string& IconName() const { return m_iconName; }
  bool HasIconTexture() const { return m_iconTexture != nullptr; }
  const D3DXCOLOR& IconColour() const { return m_colour; }
  float IconSize() const { return m_iconSize; }
  const std::string& TextureFolder() const { return m_textureFolder; }
  bool HasOutlineTexture(int index) const {
    return index >= 0 && index < kImages && m_outline[index].texture;
  }
  std::string OutlineName(int index) const {
    return index >= 0 && index < kImages ? m_outline[index].name : std::string();
  }

 private:
  struct Image {
    std::string name;
    std::string folder;
    int position = kImages;
    IDirect3DTexture9* texture = nullptr;
    float size = 32.0f;
  };

  IDirect3DTexture9* LoadTexture(const std::string& folder, const std::string& name, float* size) const;
  static void ClearImage(Image& image, int index);
  void RemoveWrapped();
  // The icon look queues its icons; the outline look draws at once.
  void RenderLook(IScene* scene);

  Image m_outline[kImages];
  Image m_icon[kImages];
  ISceneNode* m_wrapped = nullptr;
  ISceneNode* m_billboard = nullptr;
  IColoredNode* m_billboardColour = nullptr;
  IColoredNode* m_wrappedColour = nullptr;
  IScene* m_scene = nullptr;
  std::string m_iconName;
  std::string m_iconFolder;
  std::string m_label;
  D3DXCOLOR m_colour{1.0f, 1.0f, 1.0f, 1.0f};
  D3DXCOLOR m_savedColour{1.0f, 1.0f, 1.0f, 1.0f};
  float m_iconSize = 0.0f;
  float m_iconScale = 1.0f;
  std::string m_textureFolder = ".\\gfx\\";
  IDirect3DTexture9* m_iconTexture = nullptr;
  bool m_keepHidden = false;
  std::vector<ISceneNode*> m_attached;
  bool m_holdsShared = false;
};
