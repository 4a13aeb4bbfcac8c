#include "render9/null_device.h"

#include <map>
#include <new>

#include "render9/device_internal.h"
#include "platform/safeguards.h"

namespace r9 {

namespace {

class RecordingDevice final : public DeviceBase, public NullDevice {
 public:
  RecordingDevice(UINT width, UINT height, bool keepCalls)
      : DeviceBase(width, height, D3DDEVTYPE_NULLREF) {
    // A program's device makes no lines at all until a test keeps them:
    // on the whole map, formatting a frame's lines took half as long again
    // as the walk itself.
    recording_ = keepCalls;
    keepsBatchData_ = false;  // nothing is drawn
    line_.DeferLongHashes(true);
  }

  const std::vector<std::string>& Calls() override {
    TakeDeferredHashes();
    // Lines become strings only when asked for.
    for (std::size_t i = calls_.size(); i < ends_.size(); ++i) {
      const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
      calls_.emplace_back(text_, begin, ends_[i] - begin);
    }
    return calls_;
  }
  void ClearCalls() override {
    calls_.clear();
    text_.clear();
    ends_.clear();
    deferred_.clear();
    deferredBytes_.clear();
  }
  void KeepCalls(bool keep) override { recording_ = keep; }
  void FailNext(const std::string& call, HRESULT hr) override { failures_[call] = hr; }
  UINT LiveResources() override { return DeviceBase::LiveResources(); }
  UINT CreatedResources() override { return createdByCalls_; }

 protected:
  HRESULT DoClear(DWORD, const D3DRECT*, DWORD, D3DCOLOR, float, DWORD) override { return S_OK; }
  HRESULT DoSubmit(const Batch&) override { return S_OK; }
  // Nothing is drawn, so there is nothing true to hand back.
  HRESULT DoReadBack(std::vector<DWORD>*) override { return D3DERR_NOTAVAILABLE; }
  // Every surface keeps its bytes: copies and fills work on the CPU.
  void Record(std::string_view line) override { Keep(line); }
  // A long hash's bytes are copied (a copy is far cheaper than the hash) and
  // hashed when the lines are read, or when too many bytes wait: a device
  // whose lines are never read nor cleared keeps no more than that.
  void RecordCallLine(const CallLine& line) override {
    Record(line.Text());
    if (!recording_) return;  // nor are its hashes wanted
    const std::size_t start = text_.size() - line.Text().size();
    for (const CallLine::DeferredHash& hash : line.Deferred()) {
      deferred_.push_back(Deferred{start + hash.at, deferredBytes_.size(), hash.size});
      const auto* bytes = static_cast<const char*>(hash.data);
      deferredBytes_.insert(deferredBytes_.end(), bytes, bytes + hash.size);
    }
    if (deferredBytes_.size() > kDeferredBytesLimit) TakeDeferredHashes();
  }
  void RecordBatch(const Batch& batch) override {
    line_.Start() << "Batch(" << PrimitiveName(batch.listType) << ", draws " << Dec{batch.draws}
                  << ", vertices " << Dec{batch.vertexCount} << ", indices "
                  << Dec{static_cast<std::int64_t>(batch.indexCount)} << ')';
    RecordLine();
  }
  HRESULT InjectedFailure(const char* call) override {
    if (failures_.empty()) return S_OK;
    const auto it = failures_.find(call);
    if (it == failures_.end()) return S_OK;
    const HRESULT hr = it->second;
    failures_.erase(it);
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", static_cast<unsigned>(hr));
    Keep(std::string(call) + " failed " + text + " (injected)");
    return hr;
  }

 private:
  void Keep(std::string_view line) {
    if (!recording_) return;
    text_.append(line);
    ends_.push_back(text_.size());
  }
  // Writes every waiting hash's digits over its placeholder in text_.
  void TakeDeferredHashes() {
    for (const Deferred& d : deferred_)
      CallLine::WriteHashDigits(Fnv1a(deferredBytes_.data() + d.bytes, d.size), text_.data() + d.at);
    deferred_.clear();
    deferredBytes_.clear();
  }

  // Every line since the last ClearCalls, one after another in one text
  // (ends_[i] is where line i ends), and those of them made strings so far:
  // a frame records thousands of lines and a test reads few of them.
  std::string text_;
  std::vector<std::size_t> ends_;
  std::vector<std::string> calls_;
  // The hashes of text_ not yet taken: where their digits go in text_, and
  // their bytes in deferredBytes_.
  struct Deferred {
    std::size_t at, bytes, size;
  };
  static constexpr std::size_t kDeferredBytesLimit = 8u << 20;
  std::vector<Deferred> deferred_;
  std::vector<char> deferredBytes_;
  std::map<std::string, HRESULT> failures_;
};

}  // namespace

HRESULT CreateRecordingDevice(IDirect3D9* direct3d, HWND focus, DWORD behaviour, D3DPRESENT_PARAMETERS* params,
                              IDirect3DDevice9** device) {
  *device = nullptr;
  // A program's device: its lines are kept only when a test asks for them.
  auto* made = new (std::nothrow) RecordingDevice(1, 1, false);
  if (made == nullptr) return E_OUTOFMEMORY;
  const HRESULT hr = made->SetUpPresentation(direct3d, focus, behaviour, *params);
  if (FAILED(hr)) {
    made->Release();
    return hr;
  }
  *params = made->Presentation();
  *device = static_cast<NullDevice*>(made);
  return S_OK;
}

std::uint32_t RecordedMatrixHash(const D3DMATRIX& matrix) { return MatrixHash(matrix); }

HRESULT CreateNullDevice(UINT width, UINT height, NullDevice** device) {
  if (device == nullptr || width == 0 || height == 0 || width > 16384 || height > 16384) return D3DERR_INVALIDCALL;
  auto* made = new (std::nothrow) RecordingDevice(width, height, true);
  if (made == nullptr) return E_OUTOFMEMORY;
  const HRESULT hr = made->SetUpPresentation(nullptr, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                             DefaultPresentation(width, height));
  if (FAILED(hr)) {
    made->Release();
    return hr;
  }
  *device = made;
  return S_OK;
}

}  // namespace r9
