#pragma once
// A road scene in which every kind of record is present and every field
// differs from its default: for tests that store, load, copy or calculate a
// whole model. The scene is plausible (roads and structures lie on their
// ground line, buildings and points beside it), so a calculation can run on
// it.
//
// Whoever calls MakeRichModel links the calculation library too, as every
// program that makes a model does.

#include "model/RoadTrafficNoise.h"
#include "platform/core/Text.h"

// Two ground lines (one with two roads carrying lanes with running sections,
// a tunnel with lining sections, an elevated road with a virtual lane and a
// semi-underground road, and three walls; one with a wall only), two
// buildings, a prediction set-up with listed and grid points, and calculation
// conditions other than the defaults. Bands use all three representations and
// carry names; memos hold Japanese text, a surrogate pair, a lone surrogate
// and a text longer than 254 code units.
CRoadTrafficNoise MakeRichModel();

// A lane from station 0 to 10 at 36 km/h carrying only small vehicles, 3600
// an hour: two sources, at 2.5 and 7.5 m, each passing for 0.5 s.
CTrafficLane MakeShortSmallVehicleLane();

// A ground line 1000 m long along x at height 0 with one road whose only
// lane is that lane; no prediction point.
CRoadTrafficNoise MakeShortLaneModel();

// A record of a station range (a lane, running section, tunnel, elevated or
// semi-underground road) from start to end, its other fields at their
// defaults.
template <class T>
T Stretch(double start, double end) {
  T item;
  item.m_dStart = start;
  item.m_dEnd = end;
  return item;
}

// Memo of the first ground line: Japanese text around an unpaired high
// surrogate.
CString RichGroundLineMemo();
// Memo of the first building: Japanese text of 300 code units.
CString RichBuildingMemo();
