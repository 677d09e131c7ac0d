#pragma once
// A scene whose every object holds the longest values its dialogs show: the
// widest cells of every list, the longest memos and stations, the largest
// coordinates. The tests of what a user must read and of the room a dialog
// takes open their dialogs on it.

#include "model/RoadTrafficNoise.h"

// A lane with the longest values its list and the section list show: the
// largest volumes, and two sections whose cells are the widest of their
// columns (a speed change, the longest traffic type, the signal cells of the
// practical method).
CTrafficLane LongestLane();

// A wall whose cells are the widest of their columns: the longest kind,
// every edge diffracting, both faces reflecting with octave-band
// absorption.
CWall LongestWall(const CString& memo);

// One ground line 10 km long with many points far from the origin, the
// longest wall (with the memo), one road of the longest lane, tunnel,
// elevated road (with the longest virtual lane) and semi-underground
// section; a building and a list of prediction points far from the origin.
CRoadTrafficNoise LongestScene(const CString& wallMemo);
