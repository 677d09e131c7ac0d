#pragma once
// Control ids of the dialog templates; a control of a template is named
// "ctl_<id>". 1 is OK, 2 is Cancel (platform/qt/FrameworkIds.h).

// About box.
inline constexpr int IDC_MANUAL_PDF = 1187;  // "マニュアルPDF..."
