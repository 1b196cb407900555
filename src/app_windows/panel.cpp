#include "app_windows/panel.h"

#include "layout/pixel_scale.h"

namespace app_windows {

void Fill(HDC dc, const RECT& rect, COLORREF colour) {
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  SetDCBrushColor(dc, colour);
  FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

namespace {

// A frame of the given width from the edge of rect inward: topLeft along the top and left
// edges, bottomRight along the right and bottom edges (their far corners included). Returns
// rect shrunk by the width.
RECT DrawFrame(HDC dc, RECT r, COLORREF topLeft, COLORREF bottomRight, int width) {
  for (int i = 0; i < width && r.right > r.left && r.bottom > r.top; ++i) {
    Fill(dc, RECT{r.left, r.top, r.right - 1, r.top + 1}, topLeft);
    Fill(dc, RECT{r.left, r.top, r.left + 1, r.bottom - 1}, topLeft);
    Fill(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
    Fill(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  }
  return r;
}

RECT DrawBevel(HDC dc, RECT r, Bevel bevel, int width) {
  const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW);
  switch (bevel) {
    case Bevel::Raised: return DrawFrame(dc, r, light, shadow, width);
    case Bevel::Lowered: return DrawFrame(dc, r, shadow, light, width);
    case Bevel::None: break;
  }
  return r;
}

}  // namespace

Panel::Panel(HWND parent, Bevel outer, Bevel inner) { CreatePanel(L"VkPanel", 0, parent, outer, inner); }

void Panel::CreatePanel(const wchar_t* className, UINT classStyle, HWND parent, Bevel outer, Bevel inner) {
  outer_ = outer;
  inner_ = inner;
  Create(className, classStyle, 0, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, nullptr, parent);
}

void Panel::SetBevelInner(Bevel bevel) {
  inner_ = bevel;
  if (Handle() != nullptr) InvalidateRect(Handle(), nullptr, FALSE);
}

void Panel::Paint(HDC dc, const RECT& client) {
  const int width = layout::SnappedEdge(1, Ratio());
  RECT face = DrawBevel(dc, client, outer_, width);
  face = DrawBevel(dc, face, inner_, width);
  Fill(dc, face, GetSysColor(COLOR_BTNFACE));
}

LRESULT Panel::Message(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND: return 1;  // Paint covers everything
    case WM_PAINT: {
      PAINTSTRUCT ps;
      const HDC dc = BeginPaint(Handle(), &ps);
      RECT client;
      GetClientRect(Handle(), &client);
      Paint(dc, client);
      EndPaint(Handle(), &ps);
      return 0;
    }
    default: return WindowObject::Message(message, wParam, lParam);
  }
}

}  // namespace app_windows
