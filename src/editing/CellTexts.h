#pragma once
// The texts that the editing lists and editors show in their cells and
// combo boxes, shared by every list that shows the same kind of value. All
// numbers are formatted in the C locale.

#include <array>
#include <cstddef>
#include <vector>

#include "model/Band.h"
#include "model/Vector3D.h"
#include "platform/core/Text.h"

// A column title followed by n ideographic spaces (U+3000), which widen the
// column: PadTitle(u"コメント", 3).
CString PadTitle(const CString& title, int n);

// A length or an offset: "%.3f[m]" ("1.750[m]").
CString FormatMetres(double value);
// A station range along a ground line: "%.3f[m]～%.3f[m]".
CString FormatStationRange(double start, double end);
// A number of items: "%d".
CString FormatCount(std::size_t count);

// The ground kind on one side of a ground line: the EGroundKind name, or
// "---" when the line generates no ground surface.
CString GetGroundKindCell(int generateSurface, int kind);
// The absorption on one side of a ground line: "---" without ground
// surface; for a band of octave or one-third-octave values
// "%g(of密粒舗装走行)" of αA,RTN weighted by the dense-graded spectrum; for a
// single-value band (or a type no band has) "%g" of its single value.
CString GetAbsorptionCell(int generateSurface, const CBand& absorption);

// The names of the values 0 .. count-1 of an enumeration, in order, for a
// drop-down list: GetEnumNames(GetGroundKindName, 4).
std::vector<CString> GetEnumNames(CString (*name)(int), int count);

// The point tables (a ground line's polyline, the prediction points): the
// titles "　　　　X　　　　", "　　　　Y　　　　", "　　　　Z　　　　" and the
// cells "%.3f" of x, y and z.
std::array<CString, 3> GetPointColumnTitles();
std::array<CString, 3> GetPointRowTexts(const CVector3D& point);
