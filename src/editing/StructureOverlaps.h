#pragma once
// The structure sections of one road (tunnels, semi-underground sections,
// elevated sections) never overlap one another once an editor of one of
// them is confirmed with OK: the editor's range is compared with every
// other section of the road, the user is asked once per kind whether the
// overlapped sections may be cut back, and only when every question was
// answered Yes are they cut.
//
//   if (!ResolveStructureOverlaps(*road, EStructureKind::Tunnel, group.m_nSelIndex, m_dStart, m_dEnd, AfxUi()))
//     GotoDlgCtrl(IDC_RANGE_START);  // refused: the editor stays open

#include "model/Road.h"
#include "platform/core/JobPorts.h"

// The kinds of structure section a road carries along its ground line.
enum class EStructureKind { Tunnel, CanalRoad, ElevatedBridge };

// Resolves the overlaps of the section being edited, of the kind, at
// editedIndex in the road's vector of that kind, whose range the editor
// shows as start and end (either order). Ranges that only touch do not
// overlap.
//
// First the questions, one per kind in the editor's order (its own kind,
// then the others: tunnels, semi-underground, elevated), each asked at the
// first section of that kind that overlaps, captioned "入力チェック" with Yes
// and No. A No shows that kind's refusal (OK, information icon), changes
// nothing at all, also for kinds answered Yes before, and gives false: the
// editor stays open.
//
// Then, kind by kind in the same order, every overlapping section (of those
// present when its kind's cutting begins, the edited one skipped) loses the
// edited range: it keeps the first piece left, every further piece becomes
// a copy of it (all fields and sub-lists) appended to the end of its vector,
// and a section with nothing left is erased. Every virtual lane of a cut or
// copied elevated section takes its section's piece as its range, as the
// elevated-road editor's apply does. editedIndex is lowered by one for
// every erased section of the own kind that stood before it, so that it
// still names the edited section; read the section through it afterwards,
// since the vectors may have moved. Gives true.
bool ResolveStructureOverlaps(CRoad& road, EStructureKind kind, int& editedIndex, double start, double end, UiPort& ui);
