/*
 * Turns a result code into its symbolic name or a sentence about it. Both public calls go through
 * one linear search over a constant table and hand back pointers to string literals, so callers
 * never free the text and it stays valid for the whole run. A code that is not in the table gives
 * "Unknown" from either call, never null.
 */
#include "render9/dxerr.h"

#include "platform/safeguards.h"

namespace {

// Built from its bare code number here because the table needs a constant; the public name appears
// only as the entry's text.
constexpr HRESULT kUnsupportedColorArg = MakeD3DHresult(2074);
constexpr HRESULT kDriverInternalError = MakeD3DHresult(2087);

struct ErrorText {
  HRESULT code;
  const char* name;
  const char* description;
};

// To add a code, add one row: the search covers the whole table. Should a code appear twice, the
// first row wins.
constexpr ErrorText kErrors[] = {
    {S_OK, "S_OK", "The call succeeded."},
    {S_FALSE, "S_FALSE", "The call succeeded but did nothing."},
    {E_FAIL, "E_FAIL", "An undetermined error occurred."},
    {E_NOTIMPL, "E_NOTIMPL", "The function is not implemented."},
    {E_NOINTERFACE, "E_NOINTERFACE", "The object does not support the interface asked for."},
    {E_POINTER, "E_POINTER", "An invalid pointer was passed."},
    {E_OUTOFMEMORY, "E_OUTOFMEMORY", "There is not enough memory to complete the call."},
    {E_INVALIDARG, "E_INVALIDARG", "An invalid argument was passed."},
    {D3DERR_WRONGTEXTUREFORMAT, "D3DERR_WRONGTEXTUREFORMAT",
     "The pixel format of the texture is not supported."},
    {D3DERR_UNSUPPORTEDCOLOROPERATION, "D3DERR_UNSUPPORTEDCOLOROPERATION",
     "The device does not support a colour operation of a texture stage."},
    {kUnsupportedColorArg, "D3DERR_UNSUPPORTEDCOLORARG",
     "The device does not support a colour argument of a texture stage."},
    {D3DERR_CONFLICTINGRENDERSTATE, "D3DERR_CONFLICTINGRENDERSTATE",
     "The render states set are not compatible."},
    {kDriverInternalError, "D3DERR_DRIVERINTERNALERROR", "The driver reported an internal error."},
    {D3DERR_NOTFOUND, "D3DERR_NOTFOUND", "The item asked for was not found."},
    {D3DERR_MOREDATA, "D3DERR_MOREDATA", "There is more data than the buffer given can hold."},
    {D3DERR_DEVICELOST, "D3DERR_DEVICELOST", "The device has been lost and cannot be reset yet."},
    {D3DERR_DEVICENOTRESET, "D3DERR_DEVICENOTRESET", "The device has been lost and can be reset now."},
    {D3DERR_NOTAVAILABLE, "D3DERR_NOTAVAILABLE", "The device does not support what was asked for."},
    {D3DERR_OUTOFVIDEOMEMORY, "D3DERR_OUTOFVIDEOMEMORY", "There is not enough display memory for the call."},
    {D3DERR_INVALIDCALL, "D3DERR_INVALIDCALL", "The call is invalid: a parameter may be out of range."},
    {D3DXERR_INVALIDDATA, "D3DXERR_INVALIDDATA", "The data is invalid."},
    {D3DXERR_CANNOTMODIFYINDEXBUFFER, "D3DXERR_CANNOTMODIFYINDEXBUFFER",
     "The index buffer cannot be modified."},
};

// Compares the full 32-bit value, so success codes are told apart too: S_OK and S_FALSE have
// entries of their own.
const ErrorText* Find(HRESULT hr) {
  for (const ErrorText& e : kErrors)
    if (e.code == hr) return &e;
  return nullptr;
}

}  // namespace

const char* DXGetErrorString(HRESULT hr) {
  const ErrorText* e = Find(hr);
  return e != nullptr ? e->name : "Unknown";
}

const char* DXGetErrorDescription(HRESULT hr) {
  const ErrorText* e = Find(hr);
  return e != nullptr ? e->description : "Unknown";
}
