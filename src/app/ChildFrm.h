#pragma once
// The child frame of a document window: the framework's, with nothing added.

#include "platform/qt/MdiFrame.h"

class CChildFrame : public CMDIChildWnd {
 public:
  static CMDIChildWnd* CreateObject() { return new CChildFrame; }
};
