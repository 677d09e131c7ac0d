#pragma once
// The wall dialogs apart from any window: the checks of the wall editor
// (range, the embankment shoulder's rules, the minimum heights and the
// spacing of a wedge's walls), what the editor stores, the wall the list's
// Add appends, and the wall list's row.

#include <array>
#include <functional>

#include "editing/RangeChecks.h"
#include "model/GroundLine.h"

// The controls of the wall editor that a refusal puts the focus on.
struct CWallCheckFocus {
  int end = 0;  // the range's end
  int kind = 0;
  int horizontalOffset = 0;
  int height = 0;
  int rightHeight = 0;
  int rightDistance = 0;
  int middleHeight = 0;
};

// The question the editor asks when a shoulder is to hang on a line that
// generates no ground surface; true when the user answers Yes.
using CAskSurfaceOn = std::function<bool()>;

// The wall editor's checks of the entered wall, which is to replace the
// wall at editedIndex of the line, in this order:
// 1. start ≥ end: "範囲終点（地表線開始点からの長さ[m]）を始点より後ろにしてください",
//    focus on the end;
// 2. a shoulder (kind 8) only:
//    - the line generates no ground surface: askSurfaceOn is asked. Anything
//      but Yes gives "属性を法肩以外に変更してください" (focus on the kind); Yes
//      switches the line's surface on at once, and it stays on whatever the
//      later checks find;
//    - another wall of the line is a shoulder: "既に地表線に法肩が設定されています.\n
//      法肩は地表線に複数設定できません." (focus on the kind);
//    - the horizontal offset is not exactly 0: "法肩の相対水平距離は0でなければなりません"
//      (focus on the offset);
// 3. height and top offset both exactly 0: "壁の高さと壁上端から下端までの相対水平距離が
//    両方0は設定できません" (focus on the height);
// 4. √(height² + top offset²) below 0.5 m: "壁高が低すぎます" (height);
// 5. kinds 2 to 7: √(right height² + top offset²) below 0.5 m: "右側壁高が低すぎます"
//    (right height); then left distance + right distance below 1.0 m:
//    "左右壁の距離が少なすぎます" (right distance);
// 6. kinds 3 to 7: √(middle height² + top offset²) below 0.5 m:
//    "反射面となる中間壁高が低すぎます" (middle height).
// The range is not checked against the line's length, nor walls for
// overlaps.
CInputCheckResult CheckWallInput(const CWall& entered, CGroundLine& line, int editedIndex,
                                 const CAskSurfaceOn& askSurfaceOn, const CWallCheckFocus& focus);

// The entered wall as the editor stores it: every field as entered, but the
// left-wall distance 0 for the kinds that have no second wall (knife edge,
// unified barrier, shoulder).
CWall MakeStoredWall(CWall entered);

// The wall that the list's Add appends to a line lineLength long (3-D):
// with a selected wall off the line (horizontal offset not exactly 0) its
// mirror image, a copy with the offset negated over the same range;
// otherwise a default wall over the whole line, from 0 to its length cut
// down to the millimetre.
CWall MakeNewWall(const CWall* selected, double lineLength);

// The wall list's 25 cells. A value that the wall's kind or a face that
// does not reflect leaves unused shows "---":
//  0 kind name; 1 height; 2 right height (not for kinds 0, 1, 8); 3 middle
//  height (kinds 3 to 7); 4 thickness, left + right distance (not for kinds
//  0, 1, 8); 5 top offset (metres "%.3f"); 6, 7 the direct-sound diffraction
//  flags of the left and right face ("上:有,下:無,始:無,終:無"); 8 transmission
//  loss ("%.1f", band values weighted by the dense-graded spectrum with
//  "(of密粒舗装走行)"); 9 left face reflects ("有"/"無"); 10 its reflection
//  type ("鏡面反射", "散乱反射"); 11 its reflected-sound diffraction flags;
//  12 to 14 the same for the right face; 15, 16 the left and right face
//  absorption (reflecting faces only); 17 to 20 top, bottom, start-side and
//  end-side absorption (kind 2 only; an absorption is "%g", band values
//  weighted as above); 21 Cdif,emb "%.1f" (kind 7); 22 slope side ("左側"
//  for 0, else "右側") and 23 the slope's ground kind (kind 8); 24 memo.
std::array<CString, 25> GetWallRowTexts(const CWall& wall);
