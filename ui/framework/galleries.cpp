/*
 * Drives two image controls from window messages. A tick passes through SlideShowProc to Tick,
 * which changes the picture when the alpha is down at the threshold, gives the painter the current
 * colour and then moves the alpha for the next tick; Render sets up blending around the base
 * drawing. The gallery joins a list of image paths to a list of slot windows by first_, the image
 * in slot 0. Slot messages pass through GallerySlotProc to OnMessage, which scrolls or tells the
 * parent. Set the folder and add and sort the slots before LoadImages, which fills them through
 * Refresh.
 */
#include "ui/framework/galleries.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "core/debug_log.h"
#include "platform/crt_rand.h"
#include "platform/files.h"
#include "platform/text.h"
#include "ui/framework/app_hooks.h"
#include "ui/framework/texture_painter.h"
#include "platform/safeguards.h"

namespace {

constexpr DWORD kGalleryClipFlag = 0x80;
constexpr WORD kFirstSlotId = 4;

// Whether a and b are within 4 units in the last place.
bool AlmostEqual(float a, float b) {
  // Equality comes first so that 0.0 and -0.0 match before the sign test parts them.
  if (a == b) return true;
  if (std::signbit(a) != std::signbit(b)) return false;
  float step = a;
  // nextafter stays at b once it gets there, so step reaches b only when at most four steps
  // separate the two.
  for (int i = 0; i < 4; ++i) step = std::nextafter(step, b);
  return a < b ? step >= b : step <= b;
}

std::string BaseNameOf(const std::string& path) {
  char fname[plat::MAX_FNAME];
  plat::SplitPath(path.c_str(), nullptr, nullptr, fname, nullptr);
  return fname;
}

std::string Upper(std::string text) {
  for (char& c : text) c = plat::ToUpperAscii(c);
  return text;
}

// Swaps the generator's state for the stream's for the scope.
class OwnStream {
 public:
  explicit OwnStream(unsigned int& state) : state_(state), saved_(plat::crt_get_state()) {
    plat::crt_set_state(state_);
  }
  ~OwnStream() {
    // The stream's progress is read before the saved state goes back; in the other order the
    // stream would continue from the shared generator's state.
    state_ = plat::crt_get_state();
    plat::crt_set_state(saved_);
  }
  OwnStream(const OwnStream&) = delete;
  OwnStream& operator=(const OwnStream&) = delete;

 private:
  unsigned int& state_;
  unsigned int saved_;
};

}  // namespace

// ---- SlideShow

SlideShow::SlideShow(MWin* parentWindow) : PictureFrame(parentWindow) {
  messageProc = &SlideShowProc;
  StartTicks();
}

void SlideShow::AddImage(const char* name) {
  if (name != nullptr) images_.emplace_back(name);
}

// index_ is kept, so the next show starts at the old position, or at 0 through the range check in
// Tick when the new list is shorter. The limits, the random choice and its stream stay too.
void SlideShow::Reset() {
  first_ = true;
  images_.clear();
  alpha_ = 0.0f;
  direction_ = 1.0f;
  fadeSpeed_ = kFadeSpeed;
  tint_[0] = tint_[1] = tint_[2] = 1.0f;
}

void SlideShow::ShowImage() {
  TexturePainter* painter = EnsureTexturePainter();
  if (painter == nullptr) return;
  painter->Clear();
  painter->SetRect(GetScreenRect());
  painter->AddStateImage(GetAppHooks()->GetDevice(), images_[static_cast<std::size_t>(index_)].c_str(), 1, false);
  SetImageState(1);
}

void SlideShow::Tick(DWORD elapsedMs) {
  if (std::fabs(alpha_) <= threshold_) {
    const int count = static_cast<int>(images_.size());
    // This also keeps count - 1 below from being a zero divisor.
    if (count < 2) return;
    if (!first_) {
      if (random_) {
        OwnStream stream(randomState_);
        // Draws among the count - 1 other pictures and steps over the current one: with 4 pictures
        // and index_ 1, the draws 0, 1, 2 become 0, 2, 3.
        int next = plat::crt_rand() % (count - 1);
        if (next >= index_) ++next;  // never the current one
        index_ = next;
      } else {
        index_ = (index_ + 1) % count;
      }
    }
    if (index_ >= count) index_ = 0;
    ShowImage();
    direction_ = 1.0f;
  } else if (alpha_ >= peak_ || AlmostEqual(alpha_, peak_)) {
    alpha_ = peak_;
    direction_ = -1.0f;
  }
  const float seconds = static_cast<float>(elapsedMs) * 0.001f;
  if (texturePainter != nullptr) {
    // The colour uses the alpha from before this tick's step, so the exact peak set above is drawn
    // once. An alpha of 0.5 with a white tint packs to 0x80FFFFFF.
    auto byte = [](float c) { return static_cast<DWORD>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f)); };
    texturePainter->SetColourARGB(byte(alpha_) << 24 | byte(tint_[0]) << 16 | byte(tint_[1]) << 8 | byte(tint_[2]),
                                  false);
  }
  // At the default speed 100 ms move the alpha by about 0.0196, so a fade from 0 to 1 takes 5.1
  // seconds.
  alpha_ += direction_ * fadeSpeed_ * seconds;
  // Without this an overshoot below zero would miss a threshold of 0 and the alpha would go on
  // falling.
  if (alpha_ < 0.0f) alpha_ = 0.0f;
  first_ = false;
}

HRESULT SlideShow::Render(IDirect3DDevice9* device, FontManager* fontManager) {
  if (device == nullptr) return MWin::Render(device, fontManager);
  DWORD blend = FALSE, reference = 0;
  device->GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
  device->GetRenderState(D3DRS_ALPHAREF, &reference);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  // With alpha testing on, a higher reference could reject the faint pixels of a nearly faded
  // picture.
  device->SetRenderState(D3DRS_ALPHAREF, 0);
  const HRESULT result = MWin::Render(device, fontManager);
  device->SetRenderState(D3DRS_ALPHAREF, reference);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, blend);
  return result;
}

LONG SlideShowProc(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  auto* show = dynamic_cast<SlideShow*>(window);
  if (show == nullptr) return 0;
  if (MWinKind(message) == MWIN_MSG_TICK) {
    show->Tick(static_cast<DWORD>(wparam));
    return 1;
  }
  return ControlCallbackForward(window, message, wparam, lparam);
}

// ---- ImageSelectWnd

namespace {

// A slot's messages go to its gallery, marked with the slot's id.
LONG GallerySlotProc(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  auto* gallery = window != nullptr ? dynamic_cast<ImageSelectWnd*>(window->parent) : nullptr;
  if (gallery == nullptr) return 0;
  return gallery->OnMessage(MWinMessage(MWinKind(message), window->id), wparam, lparam);
}

}  // namespace

ImageSelectWnd::ImageSelectWnd(MWin* parentWindow) : MWin(parentWindow) {
  messageProc = &ImageSelectWndProc;
  acceptsWheel = 1;
  flags &= ~kGalleryClipFlag;
}

void ImageSelectWnd::SetSize(int newWidth, int newHeight) {
  MWin::SetSize(newWidth, newHeight);
  // A square counts as vertical. SortSlots reads this, so it has to run again after a resize that
  // changes the direction.
  horizontal_ = width > height;
}

void ImageSelectWnd::LoadImages(const char* pattern, bool reset) {
  if (folder_.empty() || pattern == nullptr) return;
  if (reset) imagePaths_.clear();
  // Upper-case base names make the comparison ignore case. The set covers this call alone, so
  // without reset a repeated pattern lists its pictures twice.
  std::set<std::string> ddsBases;
  for (const std::string& name : plat::ListFolder(folder_, std::string(pattern) + ".dds")) {
    imagePaths_.push_back(folder_ + "\\" + name);
    ddsBases.insert(Upper(BaseNameOf(name)));
  }
  // A ".png" beside a ".dds" of the same name is the same picture.
  for (const std::string& name : plat::ListFolder(folder_, std::string(pattern) + ".png"))
    if (ddsBases.count(Upper(BaseNameOf(name))) == 0) imagePaths_.push_back(folder_ + "\\" + name);
  first_ = 0;
  Refresh();
}

void ImageSelectWnd::Refresh() {
  const std::size_t count = imagePaths_.size();
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    MWin* slot = slots_[i];
    TexturePainter* painter = slot->texturePainter;
    if (painter == nullptr) {
      DebugMessage("ImageSelectWnd:UpdateVisibleImages: Texture Painter is NULL");
      continue;
    }
    painter->Clear();
    if (count == 0) continue;  // nothing to show
    // The list wraps around: with 3 images, first_ 2 and 4 slots, the slots show images 2, 0, 1,
    // 2. GetSlotImage uses the same formula and must change with it.
    const std::string& image = imagePaths_[(i + static_cast<std::size_t>(first_)) % count];
    painter->SetRect(slot->GetScreenRect());
    painter->AddStateImage(GetAppHooks()->GetDevice(), image.c_str(), 1, false);
    slot->SetImageState(1);
  }
}

std::string ImageSelectWnd::GetSlotImage(int slot) const {
  if (slot < 0 || slot >= SlotCount() || imagePaths_.empty()) return {};
  return imagePaths_[(static_cast<std::size_t>(slot) + static_cast<std::size_t>(first_)) % imagePaths_.size()];
}

// Matches by prefix, ignoring folder, extension and case, and the first hit wins: "ab" also finds
// "abc.dds". Without a hit first_ stays. Unlike Scroll, this sends the parent nothing.
void ImageSelectWnd::SelectByName(const char* path) {
  if (path == nullptr) return;
  const std::string wanted = Upper(BaseNameOf(path));
  for (std::size_t i = 0; i < imagePaths_.size(); ++i)
    if (Upper(BaseNameOf(imagePaths_[i])).compare(0, wanted.size(), wanted) == 0) {
      first_ = static_cast<int>(i);
      break;
    }
  Refresh();
}

void ImageSelectWnd::Scroll(int delta) {
  const int count = static_cast<int>(imagePaths_.size());
  first_ += delta;
  // Going back wraps once, going past the end restarts at 0: with 10 images, 2 - 4 gives 8, but 8
  // + 4 gives 0, not 2. An empty list also ends at 0.
  if (first_ < 0) first_ += count;
  if (first_ < 0 || first_ >= count) first_ = 0;
  Refresh();
  SendToParent(MWinMessage(kGalleryScrollKind, id), static_cast<WPARAM>(first_), 0);
}

// Takes over the window's id and message procedure. The slot gets its picture at the next Refresh.
void ImageSelectWnd::AddSlot(MWin* window) {
  if (window == nullptr) return;
  window->id = static_cast<WORD>(kFirstSlotId + slots_.size());
  window->messageProc = &GallerySlotProc;
  window->EnsureTexturePainter();
  slots_.push_back(window);
}

void ImageSelectWnd::SortSlots() {
  std::stable_sort(slots_.begin(), slots_.end(),
                   [this](const MWin* a, const MWin* b) { return horizontal_ ? a->x < b->x : a->y < b->y; });
  // Ids follow the new order because OnMessage takes id - 4 as the slot's index.
  for (std::size_t i = 0; i < slots_.size(); ++i) slots_[i]->id = static_cast<WORD>(kFirstSlotId + i);
}

LONG ImageSelectWnd::OnMessage(DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  if (kind < MWIN_MSG_MOUSE_MOVE || kind > MWIN_MSG_ACTIVATE) return 0;
  // A disabled gallery reports these messages as handled but does nothing with them.
  if (disabled != 0) return 1;
  const WORD sender = static_cast<WORD>(message & 0xFFFF);
  const int slots = SlotCount();
  switch (kind) {
    case MWIN_MSG_MOUSE_MOVE:
      return 1;
    case MWIN_MSG_LCLICK:
      if (sender >= kFirstSlotId && sender < kFirstSlotId + slots) {
        // A click from the window with id 6 is reported as slot 2.
        SendToParent(MWinMessage(kGalleryClickKind, id), sender - kFirstSlotId, lparam);
        return 1;
      }
      return 0;
    case MWIN_MSG_WHEEL:
      // The wheel moves a whole row of slots, forward for a positive delta.
      Scroll(GetAppHooks()->GetMouseWheelDelta() > 0 ? slots : -slots);
      return 1;
    case MWIN_MSG_ACTIVATE:
      switch (sender) {
        case 0: Scroll(slots); return 1;
        case 1: Scroll(-slots); return 1;
        case 2: Scroll(1); return 1;
        case 3: Scroll(-1); return 1;
        default: return 0;
      }
    default:
      return 0;
  }
}

LONG ImageSelectWndProc(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  auto* gallery = dynamic_cast<ImageSelectWnd*>(window);
  return gallery != nullptr ? gallery->OnMessage(message, wparam, lparam) : 0;
}
