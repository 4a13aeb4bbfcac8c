// The recording device: the normal device of tests. It keeps every call as a
// line of text and the merger's batches, and draws nothing.
//
// Lines name the call and its arguments: state names without their prefix,
// numbers as hex, resources by label ("tex1", "vb2"), and data by the FNV-1a
// hash of its bytes (a matrix by RecordedMatrixHash), e.g.
//   DrawPrimitiveUP(TRIANGLESTRIP, 2, stride 28, #9f3c1a2b)
//   Batch(TRIANGLELIST, draws 500, vertices 2000, indices 3000)
// Gets are not recorded. A world transform is recorded where a draw takes
// it, just before that draw, and only when it differs from the world the
// device held: worlds set and replaced before any draw leave no line.
// Resources are real CPU objects: locks, images and read-backs of textures
// work as on the GL device. Same thread rules as any device (d3d9.h).
//
// A device made by CreateNullDevice (a test's) keeps its lines from its
// creation. One made through CreateNullDirect3D9's adapter (a program run
// with -NULLDEVICE, which may draw for hours) keeps none until KeepCalls
// asks for them: a frame of the galaxy map records thousands of lines, and
// kept without end they would be most of such a run's memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render9/d3d9.h"

namespace r9 {

struct NullDevice : virtual IDirect3DDevice9 {
  // The lines kept since creation or the last ClearCalls. The list is
  // brought up to date by each call: lines recorded later show in the
  // reference once Calls is asked again.
  virtual const std::vector<std::string>& Calls() = 0;
  virtual void ClearCalls() = 0;
  // Whether lines recorded from now on are kept; lines kept so far stay
  // until ClearCalls. Resources are counted either way.
  virtual void KeepCalls(bool keep) = 0;
  // The next call of that name (e.g. "CreateTexture") returns hr and does
  // nothing else. One failure per FailNext.
  virtual void FailNext(const std::string& call, HRESULT hr) = 0;
  // Resources alive now, and every one ever made.
  virtual UINT LiveResources() = 0;
  virtual UINT CreatedResources() = 0;

 protected:
  ~NullDevice() = default;
};

// The hash a SetTransform line shows for a matrix ("#" and 8 hex digits),
// for tests that build the lines they expect.
std::uint32_t RecordedMatrixHash(const D3DMATRIX& matrix);

// A back buffer of width x height. The device starts with one reference.
HRESULT CreateNullDevice(UINT width, UINT height, NullDevice** device);

// An adapter object that answers as Direct3DCreate9's does but whose
// CreateDevice makes recording devices (the programs' -NULLDEVICE), which
// keep no lines until KeepCalls(true). It needs no GL. Starts with one
// reference.
IDirect3D9* CreateNullDirect3D9();

}  // namespace r9
