#pragma once
// The system's window, dialog and drawing headers, as the window's sources include them: with
// the macros taken back that would rename the picture model's own names (RGB, SRCCOPY, ...),
// so that the engine's headers can follow.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h, which they build on.
#include <commctrl.h>
#include <commdlg.h>
#include <windowsx.h>

#undef RGB
#undef SRCCOPY
#undef DSTINVERT
#undef SRCAND
#undef SRCPAINT
#undef SRCINVERT
