#pragma once
// What a view redraws when its document or a dialog tells it that something
// changed (the hint of the document's update of all views). A view has two
// layers: the base (background and scene) and the composite (base plus the
// item under edit, highlighted), which painting copies to the window.

enum class EUpdateHint : int {
  Repaint = 0,             // repaint only
  RedrawBaseReserved = 1,  // as RedrawBase
  RedrawBase = 2,          // redraw the base layer, no repaint
  CopyBase = 3,            // base over the composite layer, repaint
  RedrawOverlay = 4,       // base over the composite layer, draw the overlay, repaint
  RedrawAll = 5,           // redraw the base layer, then as RedrawOverlay
  RebuildBuffers = 6       // recreate both layers at the client size, redraw, repaint
  // Larger values are ignored.
};
