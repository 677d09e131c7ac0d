/*
 * Writes a read document as indented text, one stored field a line, for `DumpDocument` to print.
 * Every line passes through `Dumper::Line`, which indents two spaces per nesting depth; `Block`
 * raises that depth around a body callback, and `List` builds on `Block` to give each vector a
 * counted header and a numbered block per element. Nested records (ground lines, their roads, a
 * road's lanes, a lane's running sections) therefore indent one level per step down. The order of
 * the lines is the order of the `Field` calls below. Doubles come out in shortest round-trip form,
 * texts quoted with escapes, enumerations with their names.
 */
#include "cli/DocumentDump.h"

#include <charconv>
#include <cstdio>
#include <span>
#include <string>

#include "model/EnumNames.h"

namespace {

// Shortest text that reads back as the same double.
std::string Number(double v) {
  // 64 bytes is far more than the longest shortest form of any double needs.
  char buf[64];
  // With no format given, `to_chars` writes the shortest text that reads back as the same value:
  // 0.1 prints as "0.1", not as its full binary expansion.
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  // `to_chars` writes no terminating zero; `r.ptr` marks the end of what it wrote.
  return std::string(buf, r.ptr);
}

// Needed beside the double overload so that counts and enumeration values print without a decimal
// part.
std::string Number(int v) { return std::to_string(v); }

// A stored text in quotes; code units that UTF-8 cannot show faithfully
// (unpaired surrogates, control characters) appear as \uXXXX.
std::string Quoted(const CString& s) {
  std::string out = "\"";
  for (size_t i = 0; i < s.size(); ++i) {
    // Each element is one UTF-16 code unit, so a character outside the BMP spans two iterations
    // unless it is paired up below.
    const char16_t c = s[i];
    const bool high = c >= 0xD800 && c <= 0xDBFF;
    const bool low = c >= 0xDC00 && c <= 0xDFFF;
    // A high half followed by a low half is one code point and is converted as a pair; `++i` then
    // skips the low half. For example, D83D DE00 becomes one four-byte UTF-8 character.
    if (high && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      out += Utf16ToUtf8(s.substr(i, 2));
      ++i;
    } else if (high || low || c < 0x20 || c == u'"' || c == u'\\') {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c));
      out += buf;
    } else {
      // Every remaining unit is a complete BMP character and converts on its own.
      out += Utf16ToUtf8(std::u16string_view(&c, 1));
    }
  }
  return out + "\"";
}

// Holds the stream and the current depth; its methods only write, never change the document.
class Dumper {
 public:
  explicit Dumper(std::ostream& out) : m_out(out) {}

  // The indent is twice the depth: a field at depth 3 starts after six spaces.
  void Line(const std::string& text) { m_out << std::string(2 * m_depth, ' ') << text << '\n'; }
  void Field(const char* name, double v) { Line(std::string(name) + " = " + Number(v)); }
  // Also takes bool fields, which promote to int and print as 0 or 1.
  void Field(const char* name, int v) { Line(std::string(name) + " = " + Number(v)); }
  void Field(const char* name, const CString& v) { Line(std::string(name) + " = " + Quoted(v)); }
  // An enumeration value with its name.
  void Field(const char* name, int v, CString (*nameOf)(int)) {
    // The raw number comes first, so the stored value shows exactly even when the name reads the
    // same for two values.
    Line(std::string(name) + " = " + Number(v) + " (" + Utf16ToUtf8(nameOf(v)) + ")");
  }
  template <class T>
  void Array(const char* name, std::span<const T> values) {
    std::string text = std::string(name) + " = [";
    // A separator goes before every element but the first; an empty span gives "name = []".
    for (size_t i = 0; i < values.size(); ++i) text += (i ? ", " : "") + Number(values[i]);
    Line(text + "]");
  }
  void Point(const char* name, const CVector3D& p) {
    Line(std::string(name) + " = (" + Number(p.x) + ", " + Number(p.y) + ", " + Number(p.z) + ")");
  }
  void Point(const char* name, const CVertex2D& p) {
    Line(std::string(name) + " = (" + Number(p.x) + ", " + Number(p.y) + ")");
  }

  // A nested block: a header line, its fields one level deeper.
  template <class F>
  void Block(const std::string& header, F&& body) {
    // The header stays at the caller's depth; only the body's lines sit one level deeper.
    Line(header);
    ++m_depth;
    body();
    // The depth is restored after the body, so the lines after a block return to the header's
    // level.
    --m_depth;
  }
  // A vector: its count, then each element as a numbered block.
  template <class T, class F>
  void List(const char* name, const std::vector<T>& items, F&& each) {
    // A vector of two lanes gives "m_lanes (2)", then "[0]" and "[1]" one level deeper, each with
    // its fields one deeper still. An empty vector leaves only "m_lanes (0)".
    Block(std::string(name) + " (" + std::to_string(items.size()) + ")", [&] {
      for (size_t i = 0; i < items.size(); ++i) Block("[" + std::to_string(i) + "]", [&] { each(items[i]); });
    });
  }

  // A band always gets its own named block, since a wall or a bridge holds several bands whose
  // fields share names.
  void Band(const char* name, const CBand& b) {
    Block(name, [&] {
      Field("m_nType", b.m_nType);
      Field("m_dValue", b.m_dValue);
      Array<double>("m_dOctave", b.m_dOctave);
      Array<double>("m_dThird", b.m_dThird);
      Field("m_strName", b.m_strName);
    });
  }

  // Writes its fields at the current depth without a header. Callers wrap it in a list element,
  // both for a road's lanes and for a bridge's virtual lanes.
  void Lane(const CTrafficLane& l) {
    Field("m_dStart", l.m_dStart);
    Field("m_dEnd", l.m_dEnd);
    Field("m_dOffset", l.m_dOffset);
    Field("m_nDirection", l.m_nDirection);
    Array<int>("m_nVolume", l.m_nVolume);
    Field("m_dSpeed", l.m_dSpeed);
    List("m_sections", l.m_sections, [&](const CRunningSection& s) {
      Field("m_dStart", s.m_dStart);
      Field("m_dEnd", s.m_dEnd);
      Field("m_bGradient", s.m_bGradient);
      Field("m_nRunningState", s.m_nRunningState, GetRunningStateName);
      Field("m_nTrafficType", s.m_nTrafficType, GetTrafficTypeName);
      Field("m_dSpeedStart", s.m_dSpeedStart);
      Field("m_dSpeedEnd", s.m_dSpeedEnd);
      Field("m_dStopTime", s.m_dStopTime);
      Field("m_nCycleVolume", s.m_nCycleVolume);
      Field("m_dRedTime", s.m_dRedTime);
      Field("m_dCycleTime", s.m_dCycleTime);
      Field("m_dStopLine", s.m_dStopLine);
      Field("m_strMemo", s.m_strMemo);
    });
    Array<int>("m_bOutput", l.m_bOutput);
    Field("m_dOutputFrom", l.m_dOutputFrom);
    Field("m_dOutputTo", l.m_dOutputTo);
    Field("m_nOutputCount", l.m_nOutputCount);
    Field("m_strMemo", l.m_strMemo);
  }

  void Road(const CRoad& r) {
    Field("m_dVerticalOffset", r.m_dVerticalOffset);
    Field("m_dHorizontalOffset", r.m_dHorizontalOffset);
    Field("m_dWidth", r.m_dWidth);
    List("m_lanes", r.m_lanes, [&](const CTrafficLane& l) { Lane(l); });
    List("m_tunnels", r.m_tunnels, [&](const CTunnel& t) {
      Field("m_dStart", t.m_dStart);
      Field("m_dEnd", t.m_dEnd);
      Field("m_dPortalHeight", t.m_dPortalHeight);
      Field("m_nPortalShape", t.m_nPortalShape, GetPortalShapeName);
      // The lining is stored as plain pairs; the names "distance" and "finish" are given here.
      List("m_lining", t.m_lining, [&](const std::pair<double, int>& s) {
        Field("distance", s.first);
        Field("finish", s.second, GetLiningFinishName);
      });
      Field("m_nStartPortalSound", t.m_nStartPortalSound);
      Field("m_nEndPortalSound", t.m_nEndPortalSound);
      Field("m_nStartPortalWallKind", t.m_nStartPortalWallKind, GetWallKindName);
      Field("m_nEndPortalWallKind", t.m_nEndPortalWallKind, GetWallKindName);
      Field("m_strMemo", t.m_strMemo);
    });
    List("m_bridges", r.m_bridges, [&](const CElevatedBridge& b) {
      Field("m_dStart", b.m_dStart);
      Field("m_dEnd", b.m_dEnd);
      Field("m_nBridgeKind", b.m_nBridgeKind, GetBridgeKindName);
      Field("m_nReflectionType", b.m_nReflectionType, GetReflectionTypeName);
      Band("m_undersideAbsorption", b.m_undersideAbsorption);
      Array<int>("m_bLowerDiffraction", b.m_bLowerDiffraction);
      Array<int>("m_bUpperDiffraction", b.m_bUpperDiffraction);
      List("m_virtualLanes", b.m_virtualLanes, [&](const CTrafficLane& l) { Lane(l); });
      Field("m_dGirderHeight", b.m_dGirderHeight);
      Field("m_strMemo", b.m_strMemo);
    });
    List("m_canalRoads", r.m_canalRoads, [&](const CCanalRoad& c) {
      Field("m_dStart", c.m_dStart);
      Field("m_dEnd", c.m_dEnd);
      Field("m_dDepth", c.m_dDepth);
      Field("m_dOpeningWidth", c.m_dOpeningWidth);
      Field("m_dOverhangThickness", c.m_dOverhangThickness);
      Band("m_surfaceAbsorption", c.m_surfaceAbsorption);
      Field("m_dLouverCorrection", c.m_dLouverCorrection);
      Field("m_strMemo", c.m_strMemo);
    });
    Field("m_nPavement", r.m_nPavement, GetPavementKindName);
    Field("m_nRoadKind", r.m_nRoadKind, GetRoadKindName);
    Field("m_dYearsAfterPaving", r.m_dYearsAfterPaving);
    Field("m_strMemo", r.m_strMemo);
  }

  void Wall(const CWall& w) {
    Field("m_nKind", w.m_nKind, GetWallKindName);
    Field("m_dStart", w.m_dStart);
    Field("m_dEnd", w.m_dEnd);
    Field("m_dHorizontalOffset", w.m_dHorizontalOffset);
    Field("m_dVerticalOffset", w.m_dVerticalOffset);
    Field("m_dHeight", w.m_dHeight);
    Field("m_dRightHeight", w.m_dRightHeight);
    Field("m_dLeftDistance", w.m_dLeftDistance);
    Field("m_dRightDistance", w.m_dRightDistance);
    Field("m_dMiddleHeight", w.m_dMiddleHeight);
    Field("m_dTopOffset", w.m_dTopOffset);
    Array<int>("m_bLeftDiffraction", w.m_bLeftDiffraction);
    Array<int>("m_bRightDiffraction", w.m_bRightDiffraction);
    Band("m_transmissionLoss", w.m_transmissionLoss);
    Field("m_bLeftReflects", w.m_bLeftReflects);
    Field("m_bRightReflects", w.m_bRightReflects);
    Array<int>("m_bLeftReflDiffraction", w.m_bLeftReflDiffraction);
    Array<int>("m_bRightReflDiffraction", w.m_bRightReflDiffraction);
    Band("m_leftAbsorption", w.m_leftAbsorption);
    Band("m_rightAbsorption", w.m_rightAbsorption);
    Band("m_topAbsorption", w.m_topAbsorption);
    Band("m_bottomAbsorption", w.m_bottomAbsorption);
    Band("m_startAbsorption", w.m_startAbsorption);
    Band("m_endAbsorption", w.m_endAbsorption);
    Field("m_nLeftReflectionType", w.m_nLeftReflectionType, GetReflectionTypeName);
    Field("m_nRightReflectionType", w.m_nRightReflectionType, GetReflectionTypeName);
    Field("m_dEdgeCorrection", w.m_dEdgeCorrection);
    Field("m_nSlopeSide", w.m_nSlopeSide);
    Field("m_nSlopeGroundKind", w.m_nSlopeGroundKind, GetGroundKindName);
    Field("m_strMemo", w.m_strMemo);
  }

  void PredictivePoint(const CPredictivePoint& p) {
    Point("m_ptPosition", p.m_ptPosition);
    Field("m_strName", p.m_strName);
  }

  void Display(const char* name, const CDisplay& d) {
    Block(name, [&] {
      Point("m_origin", d.m_origin);
      Point("m_axisX", d.m_axisX);
      Point("m_axisY", d.m_axisY);
      Point("m_axisZ", d.m_axisZ);
      Field("m_scale", d.m_scale);
    });
  }

  void Model(const CRoadTrafficNoise& m) {
    List("m_groundLines", m.m_groundLines, [&](const CGroundLine& g) {
      // The header carries the point count, but the points themselves are not numbered: each is a
      // line "point = (x, y, z)".
      Block("m_polyline (" + std::to_string(g.m_polyline.m_points.size()) + ")", [&] {
        for (const CVector3D& p : g.m_polyline.m_points) Point("point", p);
      });
      Field("m_bGenerateSurface", g.m_bGenerateSurface);
      Field("m_nLeftGroundKind", g.m_nLeftGroundKind, GetGroundKindName);
      Field("m_nRightGroundKind", g.m_nRightGroundKind, GetGroundKindName);
      Band("m_leftAbsorption", g.m_leftAbsorption);
      Band("m_rightAbsorption", g.m_rightAbsorption);
      List("m_roads", g.m_roads, [&](const CRoad& r) { Road(r); });
      List("m_walls", g.m_walls, [&](const CWall& w) { Wall(w); });
      Field("m_strMemo", g.m_strMemo);
    });
    List("m_buildings", m.m_buildings, [&](const CBuilding& b) {
      Field("m_dHeight", b.m_dHeight);
      // Corners are written straight into the building's block, with no count header, one "corner
      // = (x, y)" line each.
      for (const CVertex2D& c : b.m_corners) Point("corner", c);
      Field("m_strMemo", b.m_strMemo);
    });
    Block("m_calcInfo", [&] {
      const CCalcInfo& c = m.m_calcInfo;
      Field("m_nMode", c.m_nMode);
      // The single point is wrapped in a block because `PredictivePoint` writes its fields flat;
      // otherwise they would mix with the fields of `m_calcInfo`.
      Block("m_point", [&] { PredictivePoint(c.m_point); });
      List("m_points", c.m_points, [&](const CPredictivePoint& p) { PredictivePoint(p); });
      Field("m_nDivV", c.m_nDivV);
      Field("m_nDivH", c.m_nDivH);
      Field("m_dHeightFrom", c.m_dHeightFrom);
      List("m_gridPoints", c.m_gridPoints, [&](const CPredictivePoint& p) { PredictivePoint(p); });
      Field("m_strMemo", c.m_strMemo);
      Field("m_dHeightTo", c.m_dHeightTo);
      Field("m_dLineX1", c.m_dLineX1);
      Field("m_dLineY1", c.m_dLineY1);
      Field("m_dLineX2", c.m_dLineX2);
      Field("m_dLineY2", c.m_dLineY2);
    });
    Field("m_bDetailedBuildings", m.m_bDetailedBuildings);
    Field("m_dTemperature", m.m_dTemperature);
    Field("m_dHumidity", m.m_dHumidity);
    Field("m_dTimeStep", m.m_dTimeStep);
    Field("m_dTargetTime", m.m_dTargetTime);
    Field("m_dTouchDistance", m.m_dTouchDistance);
    Field("m_dObstacleRectWidth", m.m_dObstacleRectWidth);
    Field("m_dGroundRectWidth", m.m_dGroundRectWidth);
    Field("m_dEffectiveDistance", m.m_dEffectiveDistance);
  }

 private:
  std::ostream& m_out;
  int m_depth = 0;
};

}  // namespace

// Writes the version the file was read with first, then the view records, then the model as a
// block one level deep.
void DumpDocument(std::ostream& out, const CDocumentContents& contents) {
  Dumper d(out);
  d.Field("version", contents.m_nLoadedVersion);
  d.List("views", contents.m_viewRecords, [&](const CViewRecord& v) {
    const CViewInfo& r = v.m_viewInfo;
    // The view rectangle's four integers are joined on one line, left, top, right, bottom, instead
    // of one field each.
    d.Line("rect = (" + Number(r.m_nLeft) + ", " + Number(r.m_nTop) + ", " + Number(r.m_nRight) + ", " +
           Number(r.m_nBottom) + ")");
    d.Field("m_strImagePath", v.m_viewData.m_strImagePath);
    d.Field("m_imageHeight", v.m_viewData.m_imageHeight);
    d.Field("m_imageWidth", v.m_viewData.m_imageWidth);
    d.Display("m_worldToImage", v.m_viewData.m_worldToImage);
    d.Display("m_imageToScreen", v.m_viewData.m_imageToScreen);
  });
  d.Block("model", [&] { d.Model(contents.m_model); });
}
