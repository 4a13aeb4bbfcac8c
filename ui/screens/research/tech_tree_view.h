// CTechTreeViewWindow: the research screen's picture of the whole
// technology tree, control type 123400 "TechTreeViewWindow". It stands on
// the model-view control, whose scene holds only the tiled grid behind the
// tree; the tree itself is drawn over it every frame with a sprite (one box
// per node, coloured by the technology's kind; a group's box in slices) and
// a line object (the prerequisite lines). Columns are tree levels, left to
// right. The player drags the tree (left button), zooms it (wheel, or the
// screen's + and - keys) keeping the same part in view, and clicks boxes.
//
// Clicks reach the screen as notifications (kind in the high word, the
// view's id in the low word, the technology's identifier as wparam): 0x403
// a technology chosen (left or right click), 0x404 chosen by a double
// click, 0x405 the selected node hidden by a filter (wparam 0), 0x416 its
// description asked for (right click).
//
// Threads: main thread. A frame reads the local empire under the game-state
// lock; the child windows render under the view's child-list lock.
// Ownership: the view owns the tree once given its root (SetRoot); the
// builder's maps point into it and must be emptied before ClearTree.
#pragma once

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "render9/d3dx9math.h"
#include "ui/screens/game/model_view.h"

class CTechTreeNode;
class MWinEditFields;
struct ID3DXLine;
struct ID3DXSprite;
struct IDirect3DTexture9;

class CTechTreeViewWindow : public CModelViewWindow {
 public:
  static constexpr int kControlType = 123400;
  static constexpr const char* kControlTag = "TechTreeViewWindow";
  static constexpr DWORD kTechChosen = 0x403;
  static constexpr DWORD kTechChosenTwice = 0x404;
  static constexpr DWORD kSelectedHidden = 0x405;
  static constexpr DWORD kDescriptionAsked = 0x416;
  // Layout, before scaling.
  static constexpr int kColumnGap = 50;
  static constexpr int kRowGap = 16;
  static constexpr int kEndCap = 20;
  // The fonts of the labels by scale.
  static constexpr const char* kFont = "TechTreeViewFont";
  static constexpr const char* kSmallFont = "TechTreeViewFontSmall";
  static constexpr const char* kLargeFont = "TechTreeViewFontLarge";

  explicit CTechTreeViewWindow(MWin* parent);
  ~CTechTreeViewWindow() override;

  void Create() override;
  HRESULT Render(IDirect3DDevice9* device, FontManager* fontManager) override;
  HRESULT OnLostDevice() override;
  HRESULT OnResetDevice(IDirect3DDevice9* device) override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;
  // The left drag scrolls; the other drag does nothing.
  void PanByDrag(POINT from, POINT to) override;
  void OrbitByDrag(int, int) override {}

  // ---- The tree (the research screen's calls)
  void SetRoot(CTechTreeNode* root);
  CTechTreeNode* GetRoot() const { return m_root; }
  void ResetCompleteFlags();
  // Deletes the tree; forgets the boxes, the root and the selection.
  void ClearTree();
  void SetShowResearched(bool show);
  void SetShowFuture(bool show);
  bool ShowsResearched() const { return m_showResearched; }
  bool ShowsFuture() const { return m_showFuture; }
  void SetExpanded(bool expanded) { m_expanded = expanded; }
  // Null: identity.
  void SetBackgroundMatrix(const D3DXMATRIX* matrix);
  // False for a node never drawn (or none); the target moves to it, and the
  // origin too when immediate.
  bool CentreOn(CTechTreeNode* node, bool immediate);
  // Selects the first node holding the technology and centres on it; when
  // it has not been drawn yet, again at the next frame.
  void CentreOnTech(LONG techId);
  void RecentreOnSelected();
  void ZoomIn();
  void ZoomOut();
  // The camera's zoom changed by the amount, the view kept on the same part
  // of the tree (ZoomIn is -20, ZoomOut +20).
  void ZoomKeepingPlace(float delta) { ZoomBy(delta); }

  // ---- Layout queries (and tests)
  // The first visible node whose last box holds the screen point, in the
  // order the boxes were first drawn; null for none.
  CTechTreeNode* NodeAt(int x, int y);
  // The slice of a group box under screen x.
  int SegmentAt(CTechTreeNode* node, int x);
  bool IsNodeVisible(CTechTreeNode* node);
  float Scale() const { return m_scale; }
  // The labels' font at a scale: none at 0.35 or below, the small one below
  // 0.85, the large one above 1.45, else the normal one.
  static const char* LabelFont(float scale);
  float ComputeScale();
  const RECT& ContentBounds() const { return m_content; }
  // The last box of the node; empty when never drawn.
  RECT NodeRect(const CTechTreeNode* node) const;
  CTechTreeNode* SelectedNode() const { return m_selected; }
  POINT Origin() const { return POINT{m_currentX, m_currentY}; }
  POINT Target() const { return POINT{m_targetX, m_targetY}; }
  void SetOrigin(int x, int y);
  int EntryWidth() const { return m_entryWidth; }
  int EntryHeight() const { return m_entryHeight; }
  // One frame of the tree alone (no scene, no children): what Render draws
  // over the grid.
  void DrawTree(IDirect3DDevice9* device, FontManager* fontManager);

 private:
  enum Texture { kEntry, kEntrySelected, kEntryDone, kEntryDoneSelected, kTickline, kTextureCount };

  void DrawNodes(int x, int y, CTechTreeNode* parent, bool parentVisible, FontManager* fontManager);
  void DrawBox(CTechTreeNode* node, int x, int y, float s, D3DXCOLOR colour);
  void DrawLabel(CTechTreeNode* node, int x, int y, float s, FontManager* fontManager);
  void RecordRect(CTechTreeNode* node, const RECT& rect);
  // The box of the first node in drawing order holding the technology.
  const std::pair<CTechTreeNode*, RECT>* FindNodeForTech(LONG techId) const;
  void ScrollTick();
  void ZoomBy(float delta);
  void NotifyScreen(DWORD kind, LONG techId);
  void OnClick(DWORD kind, int x, int y);
  void ReleaseTextures();
  void LoadTextures(IDirect3DDevice9* device);
  void ApplyBackgroundScroll();
  void FitNarrowContent(int& targetX, int& targetY) const;

  CTechTreeNode* m_root = nullptr;
  CTechTreeNode* m_selected = nullptr;
  IDirect3DTexture9* m_textures[kTextureCount] = {};
  ID3DXLine* m_line = nullptr;
  ID3DXSprite* m_sprite = nullptr;
  int m_currentX = 0;
  int m_currentY = 0;
  int m_targetX = 0;
  int m_targetY = 0;
  POINT m_centre{0, 0};
  int m_entryWidth = 240;
  int m_entryHeight = 48;
  float m_scale = 1.0f;
  bool m_expanded = false;
  RECT m_content{0, 0, 0, 0};
  D3DXMATRIX m_backgroundMatrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // The boxes in the order they were first drawn, with an index by node
  // and by technology (the first box holding it), so lookups follow the
  // drawing order and never memory addresses.
  std::vector<std::pair<CTechTreeNode*, RECT>> m_rects;
  std::unordered_map<const CTechTreeNode*, size_t> m_rectByNode;
  std::unordered_map<LONG, size_t> m_rectByTech;
  bool m_centreAtOnce = true;
  bool m_centringPending = false;
  bool m_showResearched = true;
  bool m_showFuture = true;
  bool m_recentreAfterFilter = false;
  bool m_viewCreated = false;
  // A layout pass: boxes and bounds recorded, nothing drawn (a zoom keeps
  // its place between frames).
  bool m_layoutOnly = false;
};

// The screen-definition factory: type 123400 "TechTreeViewWindow".
int RegisterTechTreeViewType(MWinEditFields& group);
