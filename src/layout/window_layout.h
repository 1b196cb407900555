#pragma once
// Where the main window's panels, buttons and images go for a client area and a band height,
// and how far a dragged image may move inside its viewport. No toolkit here: each window of the
// program lays itself out by these rules, in the toolkit's own units (logical pixels).

namespace layout {

struct Bounds {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  friend bool operator==(const Bounds&, const Bounds&) = default;
};

// The strip band (BandHeight + 4 rows) lies along the bottom edge: the button column pBtn,
// 28 wide, at the right, the strip frame pStr over the rest; the landscape frame pBld fills
// the area above. Viewports sit 2 pixels inside their frames; the four buttons step down by
// a quarter of the band height, each 2 rows taller than its step so neighbours overlap.
// Extents of a window too small for the band come out zero or negative, as computed.
struct WindowLayout {
  Bounds pBtn, bLad, bCnv, bSav, bEnd;  // buttons relative to pBtn
  Bounds pStr, rStr;                    // rStr relative to pStr
  Bounds pBld, rBld;                    // rBld relative to pBld
};

WindowLayout ComputeLayout(int clientWidth, int clientHeight, int bandHeight);

// The strip band is as high as the strip shown, and never lower than this.
constexpr int kMinBandHeight = 96;
int BandHeightFor(int stripHeight);

// The scratch images lie in the strip viewport below the strip, one under the other, each as
// large as the strip: the top of the index-th of them (1 for the one right below the strip).
int ScratchTop(int stripHeight, int index);

struct Margins {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// The client area whose frame (the window manager's margins around it) lies within a
// monitor's available area, all in logical pixels, on a screen of the given device pixel
// ratio. The toolkit rounds each position, extent and margin to device pixels on its own, so
// only at ratio 1 is the frame sure to cover the area exactly; at any other ratio the client
// keeps one logical pixel off the area's top and left edges and two off its right and bottom
// edges, enough that no rounding carries the frame past the area.
Bounds FitClientToArea(const Bounds& area, const Margins& frame, double devicePixelRatio);

// New left (or top) of an image of imageExtent after moving it by delta inside a viewport of
// viewportExtent: no further left than where its far edge meets the viewport's far edge, and
// no further right than 0; the second bound wins for an image smaller than its viewport.
int PanPosition(int position, int delta, int viewportExtent, int imageExtent);

}  // namespace layout
