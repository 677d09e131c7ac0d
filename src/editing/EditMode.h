#pragma once
// The editing state of a document: which dialog of the editing chain is open.
// Object kinds come in triples: the list, adding an item, changing an item.

#include "platform/core/Text.h"

enum class EEditMode : int {
  Idle = 0,
  Calculating = 1,
  SizeEdit = 2,
  GroundLineList = 3,
  GroundLineAdd = 4,
  GroundLineChange = 5,
  RoadList = 6,
  RoadAdd = 7,
  RoadChange = 8,
  LaneList = 9,
  LaneAdd = 10,
  LaneChange = 11,
  RunningSectionList = 12,
  RunningSectionAdd = 13,
  RunningSectionChange = 14,
  TunnelList = 15,
  TunnelAdd = 16,
  TunnelChange = 17,
  ElevatedBridgeList = 18,
  ElevatedBridgeAdd = 19,
  ElevatedBridgeChange = 20,
  VirtualLaneList = 21,
  VirtualLaneAdd = 22,
  VirtualLaneChange = 23,
  CanalRoadList = 24,
  CanalRoadAdd = 25,
  CanalRoadChange = 26,
  WallList = 27,
  WallAdd = 28,
  WallChange = 29,
  BuildingList = 30,
  BuildingAdd = 31,
  BuildingChange = 32,
  // 33 and 34 are never set.
  PredictionEdit = 35
};

// The status-bar text of a mode; empty for a value that is no mode.
CString GetEditModeStatusText(int mode);

// The list mode of an object kind's triple (3, 6, ..., 30) for the modes 3
// to 32; -1 for any other value.
int GetEditModeListMode(int mode);

// Whether the mode's dialog takes picks from the view (the size dialog, the
// editors but the road editor, and the prediction dialog): the view shows
// the cross cursor and takes right-button gestures then.
bool IsPickMode(int mode);
