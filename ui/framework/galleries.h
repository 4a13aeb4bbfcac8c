// Image controls:
//  - SlideShow: fades a list of images in and out one after another on the
//    window ticks. Its random pick draws from a generator stream of its
//    own, so showing a screen never moves the game rules' random numbers.
//  - ImageSelectWnd: a gallery of a folder's images shown in a row of
//    picture slots (child windows with ids 4, 5, ...) that the user scrolls
//    with its buttons (ids 0 to 3) or the wheel. It tells its parent of a
//    scroll (0x8052, wparam the first image shown) and of a click on a slot
//    (0x8051, wparam the slot). A gallery without images shows nothing.
//
// Threads: main thread only.
#pragma once

#include <string>
#include <vector>

#include "ui/framework/edit_fields.h"

LONG SlideShowProc(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam);
LONG ImageSelectWndProc(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam);

enum : DWORD { kGalleryClickKind = 0x8051, kGalleryScrollKind = 0x8052 };

class SlideShow : public PictureFrame {
 public:
  static constexpr float kFadeSpeed = 0.19607843f;  // 50 / 255 a second

  explicit SlideShow(MWin* parent);

  void AddImage(const char* name);
  void Reset();
  void SetAlpha(float a) { alpha_ = std::min(a, 1.0f); }
  float GetAlpha() const { return alpha_; }
  void SetLimits(float threshold, float peak) {
    threshold_ = threshold;
    peak_ = peak;
  }
  void SetRandom(bool on) { random_ = on; }
  // The seed of the slide show's own random stream.
  void SeedRandom(unsigned int seed) { randomState_ = seed; }
  int GetIndex() const { return index_; }
  const std::vector<std::string>& Images() const { return images_; }

  // One tick of elapsed milliseconds.
  void Tick(DWORD elapsedMs);
  HRESULT Render(IDirect3DDevice9* device, FontManager* fontManager) override;

 private:
  void ShowImage();

  std::vector<std::string> images_;
  int index_ = 0;
  bool random_ = true;
  bool first_ = true;
  float alpha_ = 0.0f;
  float direction_ = 1.0f;
  float fadeSpeed_ = kFadeSpeed;
  float threshold_ = 0.0f;
  float peak_ = 1.0f;
  float tint_[3] = {1.0f, 1.0f, 1.0f};
  unsigned int randomState_ = 1;
};

class ImageSelectWnd : public MWin {
 public:
  explicit ImageSelectWnd(MWin* parent);

  void SetFolder(const char* folder) { folder_ = folder != nullptr ? folder : ""; }
  // Lists "<pattern>.dds" in the folder, then the "<pattern>.png" files whose
  // base name no ".dds" file had; sorted ignoring case.
  void LoadImages(const char* pattern, bool reset);
  void SelectByName(const char* path);
  void Scroll(int delta);
  // The image a slot shows; empty past the last slot or without images.
  std::string GetSlotImage(int slot) const;
  void AddSlot(MWin* window);
  void SortSlots();
  int SlotCount() const { return static_cast<int>(slots_.size()); }
  int GetFirst() const { return first_; }
  const std::vector<std::string>& ImagePaths() const { return imagePaths_; }

  void SetSize(int newWidth, int newHeight) override;
  LONG OnMessage(DWORD message, WPARAM wparam, LPARAM lparam);

 private:
  void Refresh();

  std::string folder_;
  std::vector<std::string> imagePaths_;
  int first_ = 0;
  std::vector<MWin*> slots_;
  bool horizontal_ = false;
};
