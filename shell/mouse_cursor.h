// The pointer: the software cursor (an animated cursor object of the
// window system, drawn by the device from "gfx/Cursors/Default") or the
// system cursor (the program's images 104 and 113, and the system arrow as
// fall-back). It owns what the galaxy map's pointer modes ask of the
// pointer (IMapPointer).
//
// Main thread only.
#pragma once

#include "platform/app_window.h"

class AnimatedCursor;
class IMapPointer;

extern bool g_bSoftwareCursor;

// The program's pointer image of that id (gfx/Shell/Cursors.ini names its
// file and hot spot); null when it is missing.
HCURSOR LoadAppCursor(int resourceId);
// Sets the cursor, remembers it, returns the previous one.
HCURSOR SetAppCursor(HCURSOR cursor);
void SetSoftwareCursor(bool on);
// Whether the pointer shows the software cursor now: it is asked for and a
// cursor object exists.
bool IsSoftwareCursorShown();
void UpdateMouseCursor();
void OnSetCursorMessage();
void RememberArrowCursor();
// Made on the device with "Arrow.png"; none (the system cursor then shows)
// when the image cannot be read.
void CreateCursorObject();
void DeleteCursorObject();
// The cursor object, null while there is none.
AnimatedCursor* GetCursorObject();
// The device was lost or reset: the object lets go of its surfaces or makes
// them again.
void CursorObjectLostDevice();
void CursorObjectResetDevice();
// Forgets the cursors and the software-cursor choice (the window backend
// owns the handles): a second start in one process and tests.
void ResetCursorState();
// The left button's messages for the cursor object (software cursor only).
void CursorObjectButton(UINT message, LPARAM point);
// Advances the cursor object's animation (software cursor only).
void AdvanceCursorObject(float seconds);

bool HasCursorObject();
// The map's pointer modes: the software cursor shows the image, else the
// system cursor of that id.
IMapPointer& ProgramMapPointer();
