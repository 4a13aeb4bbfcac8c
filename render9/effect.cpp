// The effect object over a parsed effect file, and the texture-function
// calls.
#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/files.h"
#include "platform/text.h"
#include "render9/com_object.h"
#include "render9/d3dx9.h"
#include "render9/effect_file.h"
#include "render9/resources.h"

#include "platform/safeguards.h"

namespace r9 {

namespace {

// ---------------------------------------------------------------------------
// State and value names of pass assignments.

struct NamedValue {
  const char* name;
  // Goes to the device unchanged, so it must be the number Direct3D gives the word.
  DWORD value;
};

// The numbers are those of D3DBLEND and skip 12 and 13. A word missing from the table does not
// resolve, and ResolvePass then rejects the pass.
constexpr NamedValue kBlend[] = {{"ZERO", 1},         {"ONE", 2},          {"SRCCOLOR", 3},     {"INVSRCCOLOR", 4},
                                 {"SRCALPHA", 5},     {"INVSRCALPHA", 6},  {"DESTALPHA", 7},    {"INVDESTALPHA", 8},
                                 {"DESTCOLOR", 9},    {"INVDESTCOLOR", 10}, {"SRCALPHASAT", 11}, {"BLENDFACTOR", 14},
                                 {"INVBLENDFACTOR", 15}};
constexpr NamedValue kCompare[] = {{"NEVER", 1},   {"LESS", 2},     {"EQUAL", 3},        {"LESSEQUAL", 4},
                                   {"GREATER", 5}, {"NOTEQUAL", 6}, {"GREATEREQUAL", 7}, {"ALWAYS", 8}};
constexpr NamedValue kCull[] = {{"NONE", 1}, {"CW", 2}, {"CCW", 3}};
constexpr NamedValue kFill[] = {{"POINT", 1}, {"WIREFRAME", 2}, {"SOLID", 3}};
constexpr NamedValue kBlendOp[] = {{"ADD", 1}, {"SUBTRACT", 2}, {"REVSUBTRACT", 3}, {"MIN", 4}, {"MAX", 5}};
// Numbered as in D3DTEXTUREOP, with gaps where an operation has no word here: 15 and 17 to 23.
constexpr NamedValue kTextureOp[] = {{"DISABLE", 1},     {"SELECTARG1", 2},  {"SELECTARG2", 3},
                                     {"MODULATE", 4},    {"MODULATE2X", 5},  {"MODULATE4X", 6},
                                     {"ADD", 7},         {"ADDSIGNED", 8},   {"ADDSIGNED2X", 9},
                                     {"SUBTRACT", 10},   {"ADDSMOOTH", 11},  {"BLENDDIFFUSEALPHA", 12},
                                     {"BLENDTEXTUREALPHA", 13}, {"BLENDFACTORALPHA", 14}, {"BLENDCURRENTALPHA", 16},
                                     {"DOTPRODUCT3", 24}, {"MULTIPLYADD", 25}, {"LERP", 26}};
// The last two are modifier bits to be combined with a source. FindValue matches a whole word
// against one entry, so a combination can be given as a number: 0x12 is TEXTURE with COMPLEMENT.
constexpr NamedValue kTextureArg[] = {{"DIFFUSE", 0},  {"CURRENT", 1},  {"TEXTURE", 2},        {"TFACTOR", 3},
                                      {"SPECULAR", 4}, {"TEMP", 5},     {"CONSTANT", 6},       {"COMPLEMENT", 0x10},
                                      {"ALPHAREPLICATE", 0x20}};
constexpr NamedValue kFilter[] = {{"NONE", 0}, {"POINT", 1}, {"LINEAR", 2}, {"ANISOTROPIC", 3}};
constexpr NamedValue kAddress[] = {{"WRAP", 1}, {"MIRROR", 2}, {"CLAMP", 3}, {"BORDER", 4}, {"MIRRORONCE", 5}};
constexpr NamedValue kBoolean[] = {{"FALSE", 0}, {"TRUE", 1}};

// The table is taken by reference to an array, so its length is deduced and need not be passed.
// Case is ignored, and the output is left untouched when the word is not found.
template <std::size_t N>
bool FindValue(const NamedValue (&table)[N], const std::string& word, DWORD* out) {
  for (const NamedValue& v : table) {
    if (plat::StrICmp(v.name, word.c_str()) == 0) {
      *out = v.value;
      return true;
    }
  }
  return false;
}

// Inverts a function from state number to state name by trying each number below count; the number
// that matches is the state itself. Numbers without a name return null and are skipped.
bool FindState(const char* (*names)(DWORD), DWORD count, const std::string& word, DWORD* out) {
  for (DWORD i = 0; i < count; ++i) {
    const char* name = names(i);
    if (name != nullptr && plat::StrICmp(name, word.c_str()) == 0) {
      *out = i;
      return true;
    }
  }
  return false;
}

bool StateWord(const std::string& state, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (plat::StrICmp(state.c_str(), n) == 0) return true;
  return false;
}

// A word value for the named state; numbers are taken as they are (a number
// with a point as the float's bits, as float states hold them).
bool ResolveValue(const std::string& state, const fx::Value& value, DWORD* out) {
  if (value.kind == fx::Value::kNumber) {
    // Whole numbers go through a 64-bit signed integer because converting a negative double
    // straight to unsigned is undefined: this way -1 becomes 0xFFFFFFFF, and 0xFF000000 also
    // survives.
    const double n = value.numbers[0];
    // The spelling in the file decides, not the state: "0.5" is stored as the float bits
    // 0x3F000000, while "8" is stored as the integer 8. A float state therefore needs its value
    // written with a point.
    if (value.text.find('.') != std::string::npos && value.text.find("0x") == std::string::npos) {
      const float f = static_cast<float>(n);
      std::memcpy(out, &f, sizeof f);
    } else {
      *out = static_cast<DWORD>(static_cast<std::int64_t>(n));
    }
    return true;
  }
  if (value.kind != fx::Value::kWord) return false;
  const std::string& w = value.text;
  // Tried before the state's own table, so TRUE and FALSE resolve for any state. None of the other
  // tables contains these words, so nothing is hidden by the order.
  if (FindValue(kBoolean, w, out)) return true;
  if (StateWord(state, {"SRCBLEND", "DESTBLEND", "SRCBLENDALPHA", "DESTBLENDALPHA"})) return FindValue(kBlend, w, out);
  if (StateWord(state, {"ZFUNC", "ALPHAFUNC", "STENCILFUNC"})) return FindValue(kCompare, w, out);
  if (StateWord(state, {"CULLMODE"})) return FindValue(kCull, w, out);
  if (StateWord(state, {"FILLMODE"})) return FindValue(kFill, w, out);
  if (StateWord(state, {"BLENDOP", "BLENDOPALPHA"})) return FindValue(kBlendOp, w, out);
  if (StateWord(state, {"COLOROP", "ALPHAOP"})) return FindValue(kTextureOp, w, out);
  if (StateWord(state, {"COLORARG0", "COLORARG1", "COLORARG2", "ALPHAARG0", "ALPHAARG1", "ALPHAARG2", "RESULTARG"}))
    return FindValue(kTextureArg, w, out);
  if (StateWord(state, {"MAGFILTER", "MINFILTER", "MIPFILTER"})) return FindValue(kFilter, w, out);
  if (StateWord(state, {"ADDRESSU", "ADDRESSV", "ADDRESSW"})) return FindValue(kAddress, w, out);
  if (StateWord(state, {"ZENABLE"})) return false;
  return false;
}

// ---------------------------------------------------------------------------
// The effect.

struct TypeInfo {
  const char* name;
  D3DXPARAMETER_CLASS cls;
  D3DXPARAMETER_TYPE type;
  // Both are zero for strings and textures, which makes FloatCount zero for them.
  UINT rows, columns;
};

// All the texture spellings map to the same type, so the dimension written in the file is not
// kept. FindType compares with case, unlike the state words above.
constexpr TypeInfo kTypes[] = {
    {"bool", D3DXPC_SCALAR, D3DXPT_BOOL, 1, 1},        {"int", D3DXPC_SCALAR, D3DXPT_INT, 1, 1},
    {"float", D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1},      {"float2", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 2},
    {"float3", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 3},     {"float4", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4},
    {"float4x4", D3DXPC_MATRIX_ROWS, D3DXPT_FLOAT, 4, 4}, {"string", D3DXPC_OBJECT, D3DXPT_STRING, 0, 0},
    {"texture", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},  {"texture2D", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
    {"texture3D", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0}, {"textureCUBE", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
};

const TypeInfo* FindType(const std::string& name) {
  for (const TypeInfo& t : kTypes)
    if (name == t.name) return &t;
  return nullptr;
}

// One named value, also used for annotations. The type decides which storage is live: floats,
// integer, text or texture. Each object sits behind a unique_ptr and never moves, because its
// address serves as its handle and ResolvedState points to it.
struct Parameter {
  std::string name, semantic;
  // Points into the constant kTypes table. MakeParameter returns no parameter with a null type, so
  // the methods below read it unchecked.
  const TypeInfo* type = nullptr;
  // Room for the largest type, float4x4. Slots past FloatCount stay zero, because every write is
  // limited to that count; GetVector and GetMatrix rely on this.
  float floats[16] = {};
  // Holds both int and bool parameters.
  INT integer = 0;
  std::string text;
  // An owned reference, or null. SetTexture swaps it and the destructor releases it.
  IDirect3DBaseTexture9* texture = nullptr;
  std::vector<std::unique_ptr<Parameter>> annotations;

  bool Numeric() const { return type->type == D3DXPT_BOOL || type->type == D3DXPT_INT || type->type == D3DXPT_FLOAT; }
  UINT FloatCount() const { return type->rows * type->columns; }
  ~Parameter() {
    if (texture != nullptr) texture->Release();
  }
};

// Sets a parameter's value from the file; false when the value does not
// suit the type.
bool InitialValue(Parameter* p, const fx::Value& v) {
  // A parameter declared without a value keeps its zero or empty default.
  if (v.kind == fx::Value::kNone) return true;
  switch (p->type->type) {
    case D3DXPT_STRING:
      if (v.kind != fx::Value::kText) return false;
      p->text = v.text;
      return true;
    case D3DXPT_BOOL:
      if (v.kind == fx::Value::kWord) {
        if (v.text != "true" && v.text != "false") return false;
        p->integer = v.text == "true" ? 1 : 0;
        return true;
      }
      // A bool written as a number is read the way an int is.
      [[fallthrough]];
    case D3DXPT_INT:
      if (v.kind != fx::Value::kNumber) return false;
      p->integer = static_cast<INT>(v.numbers[0]);
      return true;
    case D3DXPT_FLOAT:
      if (v.kind != fx::Value::kNumber && v.kind != fx::Value::kList) return false;
      // Too many numbers are an error, too few are not: a float4 given two numbers keeps zero in
      // the last two, while one given five is refused.
      if (v.numbers.size() > p->FloatCount()) return false;
      for (std::size_t i = 0; i < v.numbers.size(); ++i) p->floats[i] = static_cast<float>(v.numbers[i]);
      return true;
    default:
      return false;  // textures have no value in the file
  }
}

// One pass assignment after its names have been turned into numbers, so BeginPass does no text
// lookups. The kind tells which fields count: stage is unused for render states, and texture is
// set for kTexture only.
struct ResolvedState {
  enum Kind { kRender, kStage, kSampler, kTexture } kind = kRender;
  DWORD stage = 0;
  DWORD type = 0;
  DWORD value = 0;
  // Points to the parameter, not to its current texture, so a texture set after the technique was
  // checked is still the one that gets bound.
  Parameter* texture = nullptr;
};

struct PassRuntime {
  const fx::Pass* source = nullptr;
  const fx::Program* program = nullptr;  // null: the fixed function
  // Zero means that no program was built. Otherwise the effect owns it and deletes it through
  // base_.
  unsigned glProgram = 0;
  std::vector<ResolvedState> states;
};

struct Technique {
  // Points into file_.techniques of the owning effect, so that list must not change once Build has
  // run.
  const fx::Technique* source = nullptr;
  std::vector<std::unique_ptr<Parameter>> annotations;
  // Empty until Check has resolved the technique; code that needs the pass count earlier reads it
  // from source.
  std::vector<PassRuntime> passes;
  // Remembers the outcome of Check, including failure, so programs are built at most once.
  enum { kUnchecked, kValid, kInvalid } validity = kUnchecked;
  std::string why;
};

// The saved value of one state between Begin and End.
struct SavedState {
  ResolvedState::Kind kind;
  DWORD stage, type, value;
  IDirect3DBaseTexture9* texture;  // a reference held until End
};

class Effect final : public ComObject<ID3DXEffect> {
 public:
  // Effects answer IUnknown only.
  const GUID& OwnId() const override { return IID_IUnknown; }
  Effect(IDirect3DDevice9* device, fx::EffectFile file) : device_(device), file_(std::move(file)) {
    device_->AddRef();
    // Null when the device is not one of this renderer's own. States and textures are still
    // applied then, but no program is built or bound.
    base_ = dynamic_cast<DeviceBase*>(device);
  }

  ~Effect() override {
    // An effect dropped between Begin and End still puts the device states back and releases the
    // textures it saved. This has to happen while the device is held.
    if (begun_) End();
    if (base_ != nullptr) {
      for (Technique& t : techniques_)
        for (PassRuntime& p : t.passes)
          if (p.glProgram != 0) base_->DeleteEffectProgram(p.glProgram);
    }
    // Cleared by hand because members are destroyed only after this body. The parameters' textures
    // must be released before the device reference below, which may be the last one.
    parameters_.clear();
    device_->Release();
  }

  // Builds parameters and techniques; false (with the reason) when a value
  // does not suit its type.
  bool Build(std::string* error) {
    for (const fx::Parameter& p : file_.parameters) {
      auto parameter = MakeParameter(p.type, p.name, p.initial, p.annotations, error);
      if (parameter == nullptr) return false;
      parameter->semantic = p.semantic;
      // Registering the address is what makes it a usable handle; FindParameter reads through no
      // pointer that is absent from this map.
      handles_[parameter.get()] = kParameterHandle;
      parameters_.push_back(std::move(parameter));
    }
    for (const fx::Technique& t : file_.techniques) {
      Technique technique;
      technique.source = &t;
      for (const fx::Annotation& a : t.annotations) {
        auto annotation = MakeParameter(a.type, a.name, a.value, {}, error);
        if (annotation == nullptr) return false;
        // Can be registered at once, since the annotation lives on the heap and keeps its address
        // when the technique is moved into the vector.
        handles_[annotation.get()] = kParameterHandle;
        technique.annotations.push_back(std::move(annotation));
      }
      techniques_.push_back(std::move(technique));
    }
    // Done in a second loop because techniques are stored by value: growing the vector moves them,
    // and addresses taken in the loop above would go stale. For the same reason nothing may be
    // added to techniques_ later.
    for (Technique& t : techniques_) handles_[&t] = kTechniqueHandle;
    // The first technique in the file is current until SetTechnique picks another, so Begin works
    // without a selection.
    if (!techniques_.empty()) current_ = &techniques_.front();
    return true;
  }


  HRESULT GetDesc(D3DXEFFECT_DESC* desc) override {
    if (desc == nullptr) return D3DERR_INVALIDCALL;
    desc->Creator = "render9 effect reader";
    desc->Parameters = static_cast<UINT>(parameters_.size());
    desc->Techniques = static_cast<UINT>(techniques_.size());
    desc->Functions = static_cast<UINT>(file_.functions.size());
    return S_OK;
  }

  HRESULT GetParameterDesc(D3DXHANDLE handle, D3DXPARAMETER_DESC* desc) override {
    Parameter* p = FindParameter(handle);
    if (p == nullptr || desc == nullptr) return D3DERR_INVALIDCALL;
    // The strings belong to the effect, so the caller must not free them or use them after the
    // effect is gone.
    desc->Name = p->name.c_str();
    desc->Semantic = p->semantic.empty() ? nullptr : p->semantic.c_str();
    desc->Class = p->type->cls;
    desc->Type = p->type->type;
    desc->Rows = p->type->rows;
    desc->Columns = p->type->columns;
    desc->Elements = 0;
    desc->Annotations = static_cast<UINT>(p->annotations.size());
    desc->StructMembers = 0;
    desc->Flags = 0;
    // A float3 gives 12 and a float4x4 gives 64; bool and int are one by one and give 4. Strings
    // and textures report the size of a pointer.
    desc->Bytes = p->Numeric() ? 4 * p->FloatCount() : static_cast<UINT>(sizeof(void*));
    return S_OK;
  }

  HRESULT GetTechniqueDesc(D3DXHANDLE handle, D3DXTECHNIQUE_DESC* desc) override {
    Technique* t = FindTechnique(handle);
    if (t == nullptr || desc == nullptr) return D3DERR_INVALIDCALL;
    desc->Name = t->source->name.c_str();
    // Counted from the parsed file, because t->passes is still empty before the first Check and is
    // emptied again for a technique that fails.
    desc->Passes = static_cast<UINT>(t->source->passes.size());
    desc->Annotations = static_cast<UINT>(t->annotations.size());
    return S_OK;
  }

  D3DXHANDLE GetParameter(D3DXHANDLE parent, UINT index) override {
    // Parameters have no members, so the only parent accepted is null, meaning the top level.
    if (parent != nullptr || index >= parameters_.size()) return nullptr;
    return AsHandle(parameters_[index].get());
  }

  D3DXHANDLE GetParameterByName(D3DXHANDLE parent, LPCSTR name) override {
    if (parent != nullptr || name == nullptr) return nullptr;
    for (auto& p : parameters_)
      if (p->name == name) return AsHandle(p.get());
    return nullptr;
  }

  D3DXHANDLE GetParameterBySemantic(D3DXHANDLE parent, LPCSTR semantic) override {
    if (parent != nullptr || semantic == nullptr) return nullptr;
    // Semantics match without regard to case, while names must match exactly. Parameters without a
    // semantic are skipped, so an empty string finds nothing.
    for (auto& p : parameters_)
      if (!p->semantic.empty() && plat::StrICmp(p->semantic.c_str(), semantic) == 0) return AsHandle(p.get());
    return nullptr;
  }

  D3DXHANDLE GetAnnotation(D3DXHANDLE object, UINT index) override {
    auto* list = AnnotationsOf(object);
    return list != nullptr && index < list->size() ? AsHandle((*list)[index].get()) : nullptr;
  }

  D3DXHANDLE GetAnnotationByName(D3DXHANDLE object, LPCSTR name) override {
    auto* list = AnnotationsOf(object);
    if (list == nullptr || name == nullptr) return nullptr;
    for (auto& a : *list)
      if (a->name == name) return AsHandle(a.get());
    return nullptr;
  }

  D3DXHANDLE GetTechnique(UINT index) override {
    return index < techniques_.size() ? AsHandle(&techniques_[index]) : nullptr;
  }

  D3DXHANDLE GetTechniqueByName(LPCSTR name) override {
    if (name == nullptr) return nullptr;
    for (Technique& t : techniques_)
      if (t.source->name == name) return AsHandle(&t);
    return nullptr;
  }

  HRESULT SetValue(D3DXHANDLE handle, LPCVOID data, UINT bytes) override {
    Parameter* p = FindParameter(handle);
    if (p == nullptr || data == nullptr || !p->Numeric()) return D3DERR_INVALIDCALL;
    if (p->type->type == D3DXPT_FLOAT) {
      // Raw bytes are copied without conversion and cut to the parameter's size: 16 bytes given to
      // a float3 store 12. Fewer bytes change only the front and leave the rest as it was.
      std::memcpy(p->floats, data, std::min<std::size_t>(bytes, 4u * p->FloatCount()));
    } else {
      std::memcpy(&p->integer, data, std::min<std::size_t>(bytes, sizeof p->integer));
    }
    return S_OK;
  }

  HRESULT GetValue(D3DXHANDLE handle, LPVOID data, UINT bytes) override {
    Parameter* p = FindParameter(handle);
    if (p == nullptr || data == nullptr || !p->Numeric()) return D3DERR_INVALIDCALL;
    if (p->type->type == D3DXPT_FLOAT) {
      std::memcpy(data, p->floats, std::min<std::size_t>(bytes, 4u * p->FloatCount()));
    } else {
      std::memcpy(data, &p->integer, std::min<std::size_t>(bytes, sizeof p->integer));
    }
    return S_OK;
  }

  HRESULT SetBool(D3DXHANDLE handle, BOOL value) override { return SetInt(handle, value != FALSE ? 1 : 0); }
  HRESULT GetBool(D3DXHANDLE handle, BOOL* value) override {
    INT v = 0;
    // GetInt always receives a valid pointer here, so a null value still returns success for a
    // good handle and merely stores nothing.
    const HRESULT hr = GetInt(handle, &v);
    if (SUCCEEDED(hr) && value != nullptr) *value = v != 0 ? TRUE : FALSE;
    return hr;
  }

  HRESULT SetInt(D3DXHANDLE handle, INT value) override {
    Parameter* p = FindParameter(handle);
    if (p == nullptr || !p->Numeric()) return D3DERR_INVALIDCALL;
    if (p->type->type == D3DXPT_FLOAT) {
      // On a vector or matrix this sets the first element only.
      p->floats[0] = static_cast<float>(value);
    } else {
      p->integer = p->type->type == D3DXPT_BOOL ? (value != 0 ? 1 : 0) : value;
    }
    return S_OK;
  }

  HRESULT GetInt(D3DXHANDLE handle, INT* value) override {
    Parameter* p = FindParameter(handle);
    if (p == nullptr || value == nullptr || !p->Numeric()) return D3DERR_INVALIDCALL;
    *value = p->type->type == D3DXPT_FLOAT ? static_cast<INT>(p->floats[0]) : p->integer;
    return S_OK;
  }

  HRESULT SetFloat(D3DXHANDLE handle, FLOAT value) override {
    Parameter* p = FindParameter(handle);
    if (p == nullptr || !p->Numeric()) return D3DERR_INVALIDCALL;
    if (p->type->type == D3DXPT_FLOAT) {
      p->floats[0] = value;
    } else {
      // A bool becomes 1 for any value but zero, so 0.5 counts as true; an int drops the fraction,
      // so 2.9 becomes 2.
      p->integer = p->type->type == D3DXPT_BOOL ? (value != 0.0f ? 1 : 0) : static_cast<INT>(value);
    }
    return S_OK;
  }

  HRESULT GetFloat(D3DXHANDLE handle, FLOAT* value) override {
    Parameter* p = FindParameter(handle);
    if (p == nullptr || value == nullptr || !p->Numeric()) return D3DERR_INVALIDCALL;
    *value = p->type->type == D3DXPT_FLOAT ? p->floats[0] : static_cast<float>(p->integer);
    return S_OK;
  }

  HRESULT SetFloatArray(D3DXHANDLE handle, const FLOAT* values, UINT count) override {
    Parameter* p = FindParameter(handle);
    if (p == nullptr || values == nullptr || p->type->type != D3DXPT_FLOAT) return D3DERR_INVALIDCALL;
    // Extra values are ignored: SetVector offers four, of which a float3 takes three. SetVector
    // and SetMatrix both end here, so this is the limit that protects the storage.
    std::memcpy(p->floats, values, 4u * std::min<UINT>(count, p->FloatCount()));
    return S_OK;
  }

  HRESULT SetVector(D3DXHANDLE handle, const D3DXVECTOR4* vector) override {
    if (vector == nullptr) return D3DERR_INVALIDCALL;
    const float v[4] = {vector->x, vector->y, vector->z, vector->w};
    return SetFloatArray(handle, v, 4);
  }

  // Works for any float parameter, not just float4: the components it lacks read as zero.
  HRESULT GetVector(D3DXHANDLE handle, D3DXVECTOR4* vector) override {
    Parameter* p = FindParameter(handle);
    if (p == nullptr || vector == nullptr || p->type->type != D3DXPT_FLOAT) return D3DERR_INVALIDCALL;
    *vector = D3DXVECTOR4(p->floats[0], p->floats[1], p->floats[2], p->floats[3]);
    return S_OK;
  }

  HRESULT SetMatrix(D3DXHANDLE handle, const D3DXMATRIX* matrix) override {
    if (matrix == nullptr) return D3DERR_INVALIDCALL;
    return SetFloatArray(handle, &matrix->m[0][0], 16);
  }

  HRESULT GetMatrix(D3DXHANDLE handle, D3DXMATRIX* matrix) override {
    Parameter* p = FindParameter(handle);
    if (p == nullptr || matrix == nullptr || p->type->type != D3DXPT_FLOAT) return D3DERR_INVALIDCALL;
    // Copies all sixteen slots whatever the type, so a smaller parameter fills the front of the
    // matrix and zeros follow.
    std::memcpy(&matrix->m[0][0], p->floats, sizeof p->floats);
    return S_OK;
  }

  HRESULT SetMatrixTranspose(D3DXHANDLE handle, const D3DXMATRIX* matrix) override {
    if (matrix == nullptr) return D3DERR_INVALIDCALL;
    // Transposed into a local copy, because the caller's matrix is const and the stored layout is
    // the one SetMatrix writes.
    D3DXMATRIX t;
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) t.m[r][c] = matrix->m[c][r];
    return SetMatrix(handle, &t);
  }

  HRESULT SetString(D3DXHANDLE handle, LPCSTR text) override {
    Parameter* p = FindParameter(handle);
    if (p == nullptr || text == nullptr || p->type->type != D3DXPT_STRING) return D3DERR_INVALIDCALL;
    p->text = text;
    return S_OK;
  }

  HRESULT GetString(D3DXHANDLE handle, LPCSTR* text) override {
    Parameter* p = FindParameter(handle);
    if (p == nullptr || text == nullptr || p->type->type != D3DXPT_STRING) return D3DERR_INVALIDCALL;
    *text = p->text.c_str();
    return S_OK;
  }

  HRESULT SetTexture(D3DXHANDLE handle, IDirect3DBaseTexture9* texture) override {
    Parameter* p = FindParameter(handle);
    if (p == nullptr || p->type->type != D3DXPT_TEXTURE) return D3DERR_INVALIDCALL;
    // The new reference is taken before the old one is dropped. If both are the same texture and
    // the parameter held the last reference, the other order would destroy it.
    if (texture != nullptr) texture->AddRef();
    if (p->texture != nullptr) p->texture->Release();
    p->texture = texture;
    return S_OK;
  }

  HRESULT GetTexture(D3DXHANDLE handle, IDirect3DBaseTexture9** texture) override {
    Parameter* p = FindParameter(handle);
    if (p == nullptr || texture == nullptr || p->type->type != D3DXPT_TEXTURE) return D3DERR_INVALIDCALL;
    *texture = p->texture;
    // The caller receives its own reference and must release it. An unset parameter gives null and
    // still succeeds.
    if (p->texture != nullptr) p->texture->AddRef();
    return S_OK;
  }

  HRESULT ValidateTechnique(D3DXHANDLE handle) override {
    Technique* t = FindTechnique(handle);
    if (t == nullptr) return D3DERR_INVALIDCALL;
    // The first call for a technique may build its programs, so it can be slow; later calls return
    // the remembered answer.
    return Check(t) ? S_OK : E_FAIL;
  }

  HRESULT FindNextValidTechnique(D3DXHANDLE after, D3DXHANDLE* next) override {
    if (next == nullptr) return D3DERR_INVALIDCALL;
    *next = nullptr;
    std::size_t start = 0;
    if (after != nullptr) {
      Technique* t = FindTechnique(after);
      if (t == nullptr) return D3DERR_INVALIDCALL;
      // Techniques lie in one vector, so the pointer difference is the index, and the search
      // starts one past it. A null handle starts at the first technique.
      start = static_cast<std::size_t>(t - techniques_.data()) + 1;
    }
    for (std::size_t i = start; i < techniques_.size(); ++i) {
      if (Check(&techniques_[i])) {
        *next = AsHandle(&techniques_[i]);
        return S_OK;
      }
    }
    // Running out of techniques is no error: S_FALSE passes SUCCEEDED, so callers must look at the
    // handle, which is null here.
    return S_FALSE;
  }

  HRESULT SetTechnique(D3DXHANDLE handle) override {
    Technique* t = FindTechnique(handle);
    // Refused between Begin and End, because the open pass and the pass count given to the caller
    // belong to the current technique.
    if (t == nullptr || begun_) return D3DERR_INVALIDCALL;
    current_ = t;
    return S_OK;
  }

  D3DXHANDLE GetCurrentTechnique() override { return current_ != nullptr ? AsHandle(current_) : nullptr; }

  HRESULT Begin(UINT* passes, DWORD flags) override {
    // Check runs here if it has not before, so a technique that cannot be resolved fails before
    // any device state is touched. Calls cannot be nested.
    if (current_ == nullptr || begun_ || !Check(current_)) return D3DERR_INVALIDCALL;
    begun_ = true;
    saved_.clear();
    if ((flags & D3DXFX_DONOTSAVESTATE) == 0) {
      // Saves the states of all passes up front, whichever of them will run. No pass has changed
      // anything yet, so these are the caller's own values.
      for (const PassRuntime& pass : current_->passes) {
        for (const ResolvedState& s : pass.states) {
          // This flag leaves out sampler states only; texture bindings are still saved.
          if (s.kind == ResolvedState::kSampler && (flags & D3DXFX_DONOTSAVESAMPLERSTATE) != 0) continue;
          // Two passes often set the same state. One entry is enough, and a second one would only
          // hold another texture reference.
          if (AlreadySaved(s)) continue;
          SavedState saved{s.kind, s.stage, s.type, 0, nullptr};
          switch (s.kind) {
            case ResolvedState::kRender:
              device_->GetRenderState(static_cast<D3DRENDERSTATETYPE>(s.type), &saved.value);
              break;
            case ResolvedState::kStage:
              device_->GetTextureStageState(s.stage, static_cast<D3DTEXTURESTAGESTATETYPE>(s.type), &saved.value);
              break;
            case ResolvedState::kSampler:
              device_->GetSamplerState(s.stage, static_cast<D3DSAMPLERSTATETYPE>(s.type), &saved.value);
              break;
            case ResolvedState::kTexture:
              // Returns an added reference, which keeps the old texture alive until End has bound
              // it again.
              device_->GetTexture(s.stage, &saved.texture);
              break;
          }
          saved_.push_back(saved);
        }
      }
    }
    if (passes != nullptr) *passes = static_cast<UINT>(current_->passes.size());
    return S_OK;
  }

  HRESULT BeginPass(UINT index) override {
    // The short-circuit order matters: current_ is known to be set only when begun_ is true. A
    // pass must be closed with EndPass before the next one opens.
    if (!begun_ || inPass_ || index >= current_->passes.size()) return D3DERR_INVALIDCALL;
    inPass_ = true;
    pass_ = &current_->passes[index];
    // Only the states this pass lists are set. Values from an earlier pass stay in force until
    // End, so a pass cannot count on the caller's originals.
    for (const ResolvedState& s : pass_->states)
      SetState(s.kind, s.stage, s.type, s.value, s.kind == ResolvedState::kTexture ? s.texture->texture : nullptr);
    // Binds the program and sends the parameter values, so the caller needs CommitChanges only
    // after changing a parameter inside the pass.
    return CommitChanges();
  }

  HRESULT CommitChanges() override {
    if (!inPass_) return D3DERR_INVALIDCALL;
    // A texture parameter set inside the pass reaches its stage here, as
    // every other value does.
    for (const ResolvedState& s : pass_->states) {
      if (s.kind != ResolvedState::kTexture) continue;
      IDirect3DBaseTexture9* bound = nullptr;
      device_->GetTexture(s.stage, &bound);
      // GetTexture added a reference that is not needed: from here on only the address is
      // compared, never followed.
      if (bound != nullptr) bound->Release();
      // Skipped when the stage already has the texture, as it normally does right after BeginPass.
      if (bound != s.texture->texture) device_->SetTexture(s.stage, s.texture->texture);
    }
    if (base_ == nullptr) return S_OK;
    if (pass_->program == nullptr) {
      base_->SetEffectProgram(nullptr);
      return S_OK;
    }
    // Values go to the program from the next draw on; draws already made
    // keep the values they were made with.
    base_->FlushBatch();
    binding_.program = pass_->glProgram;
    // The list is rebuilt from all parameters on each commit, so there is no record of which ones
    // changed.
    binding_.uniforms.clear();
    for (const auto& p : parameters_) {
      EffectUniform u;
      u.name = p->name;
      switch (p->type->type) {
        case D3DXPT_BOOL:
        case D3DXPT_INT:
          u.kind = EffectUniform::kInt;
          u.integer = p->integer;
          break;
        case D3DXPT_FLOAT:
          // Vectors and matrices share the same storage, so the kind tells them apart: a float4
          // goes out as kFloat with count 4, a float4x4 as kMatrix with count 16.
          u.kind = p->type->cls == D3DXPC_MATRIX_ROWS ? EffectUniform::kMatrix : EffectUniform::kFloat;
          u.count = static_cast<int>(p->FloatCount());
          std::memcpy(u.floats, p->floats, sizeof u.floats);
          break;
        case D3DXPT_TEXTURE: {
          // A sampler named as the parameter reads the stage the pass binds
          // the parameter to.
          const ResolvedState* bound = nullptr;
          // The search runs to the end, so if the pass binds the parameter to several stages the
          // last one is used: stages 0 and 2 give the sampler 2.
          for (const ResolvedState& s : pass_->states)
            if (s.kind == ResolvedState::kTexture && s.texture == p.get()) bound = &s;
          // A texture this pass does not bind has no stage to name, so no uniform is sent for it.
          if (bound == nullptr) continue;
          u.kind = EffectUniform::kInt;
          u.integer = static_cast<int>(bound->stage);
          break;
        }
        default:
          continue;
      }
      binding_.uniforms.push_back(std::move(u));
    }
    // Passes the address of a member, not of a local, so the binding is still there for the draws
    // between this call and EndPass.
    base_->SetEffectProgram(&binding_);
    return S_OK;
  }

  HRESULT EndPass() override {
    if (!inPass_) return D3DERR_INVALIDCALL;
    inPass_ = false;
    pass_ = nullptr;
    // Takes the effect's program off the device, so draws after the pass no longer use it.
    if (base_ != nullptr) base_->SetEffectProgram(nullptr);
    return S_OK;
  }

  HRESULT End() override {
    if (!begun_) return D3DERR_INVALIDCALL;
    // A caller may skip EndPass; the pass is closed here first so that the program is off before
    // the old states return.
    if (inPass_) EndPass();
    begun_ = false;
    for (SavedState& s : saved_) {
      // The texture is bound again before its reference is dropped; in the other order it could be
      // destroyed first. With D3DXFX_DONOTSAVESTATE the list is empty and nothing is restored.
      SetState(s.kind, s.stage, s.type, s.value, s.texture);
      if (s.texture != nullptr) s.texture->Release();
    }
    saved_.clear();
    return S_OK;
  }

  HRESULT GetDevice(IDirect3DDevice9** device) override {
    if (device == nullptr) return D3DERR_INVALIDCALL;
    *device = device_;
    // The caller owns this reference and must release it.
    device_->AddRef();
    return S_OK;
  }

  // GL programs live as long as the context, which a reset keeps.
  HRESULT OnLostDevice() override { return S_OK; }
  HRESULT OnResetDevice() override { return S_OK; }

 private:
  enum HandleKind { kParameterHandle, kTechniqueHandle };

  // A handle is the object's address in the type of a C string, so one argument can carry either a
  // handle or a name. FindParameter and FindTechnique tell the two apart.
  static D3DXHANDLE AsHandle(const void* object) { return static_cast<D3DXHANDLE>(object); }
  // Only for handles found in handles_: they are our own objects.
  static void* Object(D3DXHANDLE handle) { return const_cast<void*>(static_cast<const void*>(handle)); }

  std::unique_ptr<Parameter> MakeParameter(const std::string& type, const std::string& name, const fx::Value& value,
                                           const std::vector<fx::Annotation>& annotations, std::string* error) {
    auto p = std::make_unique<Parameter>();
    p->name = name;
    // An unknown type name and an unsuitable value share the error below.
    p->type = FindType(type);
    if (p->type == nullptr || !InitialValue(p.get(), value)) {
      *error = "the value of '" + name + "' does not suit its type " + type;
      return nullptr;
    }
    for (const fx::Annotation& a : annotations) {
      // The empty list ends the recursion after one level: annotations have none of their own.
      auto annotation = MakeParameter(a.type, a.name, a.value, {}, error);
      if (annotation == nullptr) return nullptr;
      // If a later annotation fails, this entry outlives its object. That is harmless because
      // Build then fails and MakeEffect releases the effect without handing it out.
      handles_[annotation.get()] = kParameterHandle;
      p->annotations.push_back(std::move(annotation));
    }
    return p;
  }

  // A handle of ours, else the name of a top-level parameter. Handles are
  // looked up before anything is read through them.
  Parameter* FindParameter(D3DXHANDLE handle) {
    if (handle == nullptr) return nullptr;
    const auto it = handles_.find(handle);
    // A known address of the wrong kind gives null at once. Going on would read the object's bytes
    // as if they were a name.
    if (it != handles_.end())
      return it->second == kParameterHandle ? static_cast<Parameter*>(Object(handle)) : nullptr;
    for (auto& p : parameters_)
      if (p->name == handle) return p.get();
    return nullptr;
  }

  Technique* FindTechnique(D3DXHANDLE handle) {
    if (handle == nullptr) return nullptr;
    const auto it = handles_.find(handle);
    if (it != handles_.end())
      return it->second == kTechniqueHandle ? static_cast<Technique*>(Object(handle)) : nullptr;
    for (Technique& t : techniques_)
      if (t.source->name == handle) return &t;
    return nullptr;
  }

  std::vector<std::unique_ptr<Parameter>>* AnnotationsOf(D3DXHANDLE object) {
    if (object == nullptr) return nullptr;
    const auto it = handles_.find(object);
    // Settles technique handles directly. What follows handles names and parameter handles, with
    // techniques tried first, so a name shared by a technique and a parameter yields the
    // technique's annotations.
    if (it != handles_.end() && it->second == kTechniqueHandle)
      return &static_cast<Technique*>(Object(object))->annotations;
    if (Technique* t = FindTechnique(object)) return &t->annotations;
    Parameter* p = FindParameter(object);
    return p != nullptr ? &p->annotations : nullptr;
  }

  void SetState(ResolvedState::Kind kind, DWORD stage, DWORD type, DWORD value, IDirect3DBaseTexture9* texture) {
    switch (kind) {
      case ResolvedState::kRender:
        device_->SetRenderState(static_cast<D3DRENDERSTATETYPE>(type), value);
        break;
      case ResolvedState::kStage:
        device_->SetTextureStageState(stage, static_cast<D3DTEXTURESTAGESTATETYPE>(type), value);
        break;
      case ResolvedState::kSampler:
        device_->SetSamplerState(stage, static_cast<D3DSAMPLERSTATETYPE>(type), value);
        break;
      case ResolvedState::kTexture:
        device_->SetTexture(stage, texture);
        break;
    }
  }

  bool AlreadySaved(const ResolvedState& s) const {
    // Kind, stage and type together identify a state. Value is left out, since passes may set the
    // same state to different values.
    for (const SavedState& saved : saved_)
      if (saved.kind == s.kind && saved.stage == s.stage && saved.type == s.type) return true;
    return false;
  }

  bool ResolvePass(const fx::Pass& source, PassRuntime* pass, std::string* why) {
    pass->source = &source;
    // An empty name or "ffp" leaves program null, which selects the fixed function.
    if (!source.program.empty() && source.program != "ffp") pass->program = file_.FindProgram(source.program);
    for (const fx::StateAssignment& a : source.states) {
      ResolvedState s;
      // A negative index means the file gave none. Texture then uses stage 0, while for other
      // states a missing index marks a render state.
      const DWORD stage = a.index < 0 ? 0 : static_cast<DWORD>(a.index);
      if (plat::StrICmp(a.name.c_str(), "Texture") == 0) {
        s.kind = ResolvedState::kTexture;
        s.stage = stage;
        // The value has to be a word that names a parameter; a number or a quoted text cannot.
        s.texture = a.value.kind == fx::Value::kWord ? FindParameter(a.value.text.c_str()) : nullptr;
        if (s.texture == nullptr || s.texture->type->type != D3DXPT_TEXTURE || stage >= kMaxStages) {
          *why = "pass state Texture names no texture parameter";
          return false;
        }
      } else if (a.index < 0 && FindState(RenderStateName, kRenderStateCount, a.name, &s.type)) {
        // The index separates the groups: without one only render state names are searched, with
        // one only stage and sampler names. FindState has already put the state's number into
        // s.type.
        s.kind = ResolvedState::kRender;
      } else if (a.index >= 0 && stage < kMaxStages && FindState(StageStateName, kStageStateCount, a.name, &s.type)) {
        // Stage states are tried before sampler states, so a name found in both tables would be
        // taken as a stage state.
        s.kind = ResolvedState::kStage;
        s.stage = stage;
      } else if (a.index >= 0 && stage < kMaxStages &&
                 FindState(SamplerStateName, kSamplerStateCount, a.name, &s.type)) {
        s.kind = ResolvedState::kSampler;
        s.stage = stage;
      } else {
        *why = "unknown state '" + a.name + "'";
        return false;
      }
      // Textures are left out because their value is the parameter found above, not a number.
      if (s.kind != ResolvedState::kTexture && !ResolveValue(a.name, a.value, &s.value)) {
        *why = "state '" + a.name + "' has a value it cannot take";
        return false;
      }
      pass->states.push_back(s);
    }
    if (pass->program != nullptr && base_ != nullptr) {
      // GLSL wants the version line first, so it is put in front of both sources here and the
      // effect file's text must not carry its own.
      const std::string header = "#version 330 core\n";
      if (FAILED(base_->BuildEffectProgram(header + pass->program->vertex, header + pass->program->fragment,
                                           &pass->glProgram, why))) {
        return false;
      }
    }
    return true;
  }

  // Resolves the technique's states and builds its programs once.
  bool Check(Technique* t) {
    if (t->validity == Technique::kUnchecked) {
      // Assumed valid until a pass fails, so a technique without passes counts as valid.
      t->validity = Technique::kValid;
      for (const fx::Pass& source : t->source->passes) {
        PassRuntime pass;
        if (!ResolvePass(source, &pass, &t->why)) {
          t->validity = Technique::kInvalid;
          // The failing pass is still a local and not in t->passes, so the cleanup loop below
          // would miss its program.
          if (pass.glProgram != 0 && base_ != nullptr) base_->DeleteEffectProgram(pass.glProgram);
          break;
        }
        t->passes.push_back(std::move(pass));
      }
      if (t->validity == Technique::kInvalid) {
        // Passes that resolved before the failure already own programs; these are deleted so that
        // an invalid technique holds nothing.
        for (PassRuntime& p : t->passes)
          if (p.glProgram != 0 && base_ != nullptr) base_->DeleteEffectProgram(p.glProgram);
        t->passes.clear();
      }
    }
    return t->validity == Technique::kValid;
  }

  // A counted reference, taken in the constructor and released last in the destructor.
  IDirect3DDevice9* device_;
  // The same device seen as this renderer's own class; it adds no reference and lives as long as
  // device_ holds one.
  DeviceBase* base_ = nullptr;
  fx::EffectFile file_;
  std::vector<std::unique_ptr<Parameter>> parameters_;
  std::vector<Technique> techniques_;
  // Every address that may be used as a handle, with its kind: parameters, annotations and
  // techniques. It is filled while the effect is built and only read afterwards.
  std::unordered_map<const void*, HandleKind> handles_;
  Technique* current_ = nullptr;
  bool begun_ = false;
  bool inPass_ = false;
  // Set only inside a pass. It points into current_->passes, which stays fixed because Check never
  // resolves a technique twice.
  PassRuntime* pass_ = nullptr;
  std::vector<SavedState> saved_;
  EffectProgramBinding binding_;
};

HRESULT ErrorBuffer(const std::string& text, ID3DXBuffer** errors) {
  // Callers may decline the message by passing null, and that is not an error.
  if (errors == nullptr) return S_OK;
  *errors = nullptr;
  // The extra byte is for the closing zero, so the buffer can be read as a C string.
  if (FAILED(D3DXCreateBuffer(static_cast<DWORD>(text.size() + 1), errors))) return E_OUTOFMEMORY;
  std::memcpy((*errors)->GetBufferPointer(), text.c_str(), text.size() + 1);
  return S_OK;
}

HRESULT MakeEffect(IDirect3DDevice9* device, bool parsed, fx::EffectFile file, std::string error,
                   ID3DXEffect** effect, ID3DXBuffer** errors) {
  if (!parsed) {
    ErrorBuffer(error, errors);
    return D3DXERR_INVALIDDATA;
  }
  auto* made = new Effect(device, std::move(file));
  // Runs after construction because the techniques keep pointers into the effect's own copy of the
  // file, which must have reached its final place.
  if (!made->Build(&error)) {
    // Goes through the reference count like any other owner; the destructor then gives back the
    // device reference taken in the constructor.
    made->Release();
    ErrorBuffer(error, errors);
    return D3DXERR_INVALIDDATA;
  }
  *effect = made;
  return S_OK;
}

// ---------------------------------------------------------------------------
// Texture functions. The shader buffer holds a tag, the total size, the
// function's name and its GLSL, each text ending in a zero.

constexpr char kShaderTag[4] = {'Q', 'V', 'T', 'X'};

class TextureShader final : public ComObject<ID3DXTextureShader> {
 public:
  const GUID& OwnId() const override { return IID_IUnknown; }
  TextureShader(std::string name, std::string source) : name_(std::move(name)), source_(std::move(source)) {}
  // The functions take no constants, so there is nothing to default.
  HRESULT SetDefaults() override { return S_OK; }
  HRESULT GetFunction(std::string* name, std::string* source) override {
    if (name != nullptr) *name = name_;
    if (source != nullptr) *source = source_;
    return S_OK;
  }

 private:
  std::string name_, source_;
};

HRESULT Fill(IDirect3DBaseTexture9* texture, ID3DXTextureShader* shader) {
  TextureBase* base = texture != nullptr ? AsTextureBase(texture) : nullptr;
  // The core may have no device, and the fill is carried out by the device, so that case is
  // refused along with null arguments.
  if (base == nullptr || shader == nullptr || base->Core()->Device() == nullptr) return D3DERR_INVALIDCALL;
  std::string name, source;
  shader->GetFunction(&name, &source);
  return base->Core()->Device()->FillTexture(base, name, source);
}

}  // namespace

}  // namespace r9

HRESULT D3DXCreateEffect(IDirect3DDevice9* device, LPCVOID data, UINT bytes, const void*, ID3DXInclude*, DWORD,
                         ID3DXEffectPool*, ID3DXEffect** effect, ID3DXBuffer** errors) {
  // Cleared ahead of every check, so the caller can test the pointer after any failure, including
  // the early ones.
  if (errors != nullptr) *errors = nullptr;
  if (effect == nullptr) return D3DERR_INVALIDCALL;
  *effect = nullptr;
  // Null data is accepted with a length of zero, which hands the parser an empty text.
  if (device == nullptr || (data == nullptr && bytes != 0)) return D3DERR_INVALIDCALL;
  r9::fx::EffectFile file;
  std::string error;
  const bool parsed =
      r9::fx::ParseEffect(std::string_view(static_cast<const char*>(data), bytes), &file, &error);
  return r9::MakeEffect(device, parsed, std::move(file), std::move(error), effect, errors);
}

HRESULT D3DXCreateEffectFromFileA(IDirect3DDevice9* device, LPCSTR path, const void*, ID3DXInclude*, DWORD,
                                  ID3DXEffectPool*, ID3DXEffect** effect, ID3DXBuffer** errors) {
  if (errors != nullptr) *errors = nullptr;
  if (effect == nullptr) return D3DERR_INVALIDCALL;
  *effect = nullptr;
  if (device == nullptr || path == nullptr) return D3DERR_INVALIDCALL;
  // Checked separately so that a missing file gives D3DERR_NOTFOUND, while one that does not parse
  // gives D3DXERR_INVALIDDATA with a message.
  if (!plat::PathExists(path)) return D3DERR_NOTFOUND;
  r9::fx::EffectFile file;
  std::string error;
  const bool parsed = r9::fx::ParseEffectFile(path, &file, &error);
  return r9::MakeEffect(device, parsed, std::move(file), std::move(error), effect, errors);
}

HRESULT D3DXCompileShaderFromFileA(LPCSTR path, const void*, ID3DXInclude*, LPCSTR function, LPCSTR target, DWORD,
                                   ID3DXBuffer** shader, ID3DXBuffer** errors, void** constantTable) {
  if (shader != nullptr) *shader = nullptr;
  if (errors != nullptr) *errors = nullptr;
  if (constantTable != nullptr) *constantTable = nullptr;
  if (path == nullptr || function == nullptr || shader == nullptr) return D3DERR_INVALIDCALL;
  // A missing or different target fails before the file is opened.
  if (target == nullptr || std::strcmp(target, "tx_1_0") != 0) {
    r9::ErrorBuffer("only the texture target tx_1_0 is compiled", errors);
    return E_FAIL;
  }
  if (!plat::PathExists(path)) return D3DERR_NOTFOUND;
  r9::fx::EffectFile file;
  std::string error;
  if (!r9::fx::ParseEffectFile(path, &file, &error)) {
    r9::ErrorBuffer(error, errors);
    return D3DXERR_INVALIDDATA;
  }
  const r9::fx::TextureFunction* found = file.FindFunction(function);
  if (found == nullptr) {
    r9::ErrorBuffer(std::string("no texture function ") + function, errors);
    return E_FAIL;
  }
  // Four bytes of tag, four of size, then each text with its zero: a 1-character name with a
  // 20-character source makes 8 + 2 + 21 = 31. D3DXCreateTextureShader takes this layout apart, so
  // the two must change together.
  const std::size_t size = 8 + found->name.size() + 1 + found->source.size() + 1;
  if (FAILED(D3DXCreateBuffer(static_cast<DWORD>(size), shader))) return E_OUTOFMEMORY;
  auto* bytes = static_cast<char*>((*shader)->GetBufferPointer());
  const auto total = static_cast<std::uint32_t>(size);
  std::memcpy(bytes, r9::kShaderTag, 4);
  std::memcpy(bytes + 4, &total, 4);
  // Copying one byte more than the length brings the closing zero along; the reader finds the end
  // of the name by it.
  std::memcpy(bytes + 8, found->name.c_str(), found->name.size() + 1);
  std::memcpy(bytes + 8 + found->name.size() + 1, found->source.c_str(), found->source.size() + 1);
  return S_OK;
}

HRESULT D3DXCreateTextureShader(const DWORD* function, ID3DXTextureShader** shader) {
  if (shader == nullptr) return D3DERR_INVALIDCALL;
  *shader = nullptr;
  if (function == nullptr) return D3DERR_INVALIDCALL;
  const auto* bytes = reinterpret_cast<const char*>(function);
  if (std::memcmp(bytes, r9::kShaderTag, 4) != 0) return D3DXERR_INVALIDDATA;
  std::uint32_t total = 0;
  // Read with memcpy, the same way it was written, and it counts the whole buffer including the
  // eight bytes of header.
  std::memcpy(&total, bytes + 4, 4);
  // The two texts and their zeros must lie inside the stated size.
  if (total < 10) return D3DXERR_INVALIDDATA;
  const char* end = bytes + total;
  const char* name = bytes + 8;
  // The search stops at the stated end, so a name without a zero is reported as invalid instead of
  // running on into other memory.
  const char* nameEnd = static_cast<const char*>(std::memchr(name, '\0', static_cast<std::size_t>(end - name)));
  if (nameEnd == nullptr) return D3DXERR_INVALIDDATA;
  const char* source = nameEnd + 1;
  // If the name's zero is the last byte, no source follows. The closing zero is then checked and
  // left out of the length: for the 31-byte buffer above, the source starts at 10 and has 31 - 1 -
  // 10 = 20 characters.
  if (source >= end || end[-1] != '\0') return D3DXERR_INVALIDDATA;
  *shader = new r9::TextureShader(name, std::string(source, static_cast<std::size_t>(end - 1 - source)));
  return S_OK;
}

HRESULT D3DXFillTextureTX(IDirect3DTexture9* texture, ID3DXTextureShader* shader) { return r9::Fill(texture, shader); }
HRESULT D3DXFillCubeTextureTX(IDirect3DCubeTexture9* texture, ID3DXTextureShader* shader) {
  return r9::Fill(texture, shader);
}
HRESULT D3DXFillVolumeTextureTX(IDirect3DVolumeTexture9* texture, ID3DXTextureShader* shader) {
  return r9::Fill(texture, shader);
}
