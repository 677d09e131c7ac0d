#pragma once
// Japanese names of the model's enumerations, as the dialogs, the drawings and
// the calculation breakdown show them. Each takes the stored int and gives
// "???" for a value outside its table.

#include "platform/core/Text.h"

CString GetGroundKindName(int value);
CString GetVehicleClassName(int value);
CString GetPavementKindName(int value);
CString GetRoadKindName(int value);
CString GetRunningStateName(int value);
CString GetTrafficTypeName(int value);
CString GetWallKindName(int value);
CString GetBridgeKindName(int value);
CString GetReflectionTypeName(int value);
CString GetPortalShapeName(int value);
CString GetLiningFinishName(int value);
