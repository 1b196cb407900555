#pragma once
// How the program's pictures meet device pixels, for every window whatever its toolkit.
// Scenario pictures are pixel art: each of their pixels is drawn as a square of whole device
// pixels, as many as the device pixel ratio holds whole (at least 1): 1 at ratios 1 and 1.5, 2
// at ratio 2. Button icons are drawn at the ratio itself, every edge between two of their
// pixels on a whole device pixel (SnappedEdge), so that they fill their buttons as at 1.

#include "layout/window_layout.h"

namespace layout {

int WholePixelScale(double devicePixelRatio);

// Logical extent of n picture pixels drawn so, rounded up to whole logical pixels.
int LogicalExtent(int n, double devicePixelRatio);

// The device pixel where logical pixel (or icon pixel) i begins at that ratio: its scaled edge,
// rounded. Pixel i covers SnappedEdge(i) to SnappedEdge(i + 1): at whole ratios a square of
// the ratio, at others blocks that differ by one (2 and 1 in turn at 1.5).
int SnappedEdge(int i, double ratio);

// Where an icon of iconExtent starts on a button of buttonExtent, across or down: centred, the
// difference halved truncating toward zero, so an odd negative one leans toward the far edge
// (-5 gives -2). In device pixels, both extents the drawn ones.
int IconStart(int buttonExtent, int iconExtent);

// A child's bounds (relative to its parent) placed in the client area, given the parent's.
Bounds InClient(const Bounds& parentInClient, const Bounds& child);

// For a window that places its controls in device pixels: a control's bounds within its
// parent in device pixels, from both in logical pixels of the client area. Every edge lies on
// the device pixel that its place from the client area's corner rounds to (SnappedEdge), so
// that neighbours meet and children stay inside their parents at any ratio.
Bounds DeviceBounds(const Bounds& inClient, const Bounds& parentInClient, double ratio);

}  // namespace layout
