// Reflection corrections of a finite face: the specular correction from the
// path differences at the edges that bound the reflector, and the scattered
// correction summed over the cells of the face. Each comes as a single value
// for the path correction and as a band for the check of a reflection point
// outside its face.

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "calc/propagation/DiffractionRoutes.h"
#include "calc/propagation/PropagationPaths.h"
#include "calc/propagation/RTNTransmission.h"
#include "calc/propagation/RectObstacle.h"
#include "calc/propagation/Sound.h"
#include "model/Band.h"
#include "model/BreakdownLines.h"
#include "model/PredictivePoint.h"
#include "platform/core/Text.h"

namespace {

// Margin around A and B to which a scattering face is cut, beyond the
// distance of A from the face [m].
constexpr double kScatterClipMargin = 15.0;
// Smallest cell of a scattering face [m]; cells are a quarter of the
// distance of A from the face.
constexpr double kMinCellSize = 1.0;
constexpr double kCellsPerDistance = 4.0;

// Breakdown tags by EReflectionCase.
constexpr const char16_t* kCaseTags[] = {
    u"【全反射】, %s, <到来位置>",     u"【半無限反射】, %s, <到来位置>", u"【帯状反射反射】, %s, <到来位置>",
    u"【2辺反射】, %s, <到来位置>",    u"【3辺反射】, %s, <到来位置>",    u"【矩形反射】, %s, <到来位置>",
    u"【散乱反射】, %s, <到来位置>",
};

// The head of a reflection's lines: its tag with the face's name and the
// arriving point.
void WriteHead(const CPredictivePoint& point, int reflectionCase, const CRectObstacle& face, const CVector3D& A) {
  WriteBreakdownFormat(point, EBreakdownMode::NewLine, kCaseTags[reflectionCase], face.m_strName);
  point.WritePosition(A);
}

// The last line of a band correction: its label and the band.
void WriteBandLine(const CPredictivePoint& point, const char16_t* label, const CBand& band) {
  WriteBreakdownLine(point, label);
  point.WriteBand(band);
}

CBand& MakeThirdOctave(CBand& band) {
  band.Reset();
  band.m_nType = EBandType::ThirdOctave;
  return band;
}

// The geometry of a specular reflection and the edges its case uses.
struct CSpecular {
  CVector3D mirror;  // A mirrored in the face's plane
  CVector3D point;   // the reflection point
  int inside = 0;    // the reflection point lies on the face
  int reflectionCase = EReflectionCase::Total;
  // The edges the case uses, in the order of its formula, and the path
  // difference at the foot of the reflection point on each.
  int edges[4] = {};
  double delta[4] = {};
  int edgeCount = 0;
};

bool SetUpSpecular(const CVector3D& A, const CVector3D& B, const CRectObstacle& face, CSpecular& g) {
  g.mirror = CVector3D::MirrorInPlane(A, face.m_rect.m_pt);
  if (!face.IntersectSegment(g.mirror, B, g.point, g.inside)) return false;

  const int side = face.GetSide(A);
  const int* flags = side > 0 ? face.m_bLeftReflDiffraction : face.m_bRightReflDiffraction;
  int flagged[4];
  int n = 0;
  if (side != 0)
    for (int k = 0; k < 4; ++k)
      if (flags[k] != 0) flagged[n++] = k;
  auto use = [&](int reflectionCase, std::initializer_list<int> edges) {
    g.reflectionCase = reflectionCase;
    for (int k : edges) g.edges[g.edgeCount++] = k & 3;
  };
  switch (n) {
    case 0: use(EReflectionCase::Total, {}); break;
    case 1: use(EReflectionCase::SemiInfinite, {flagged[0]}); break;
    case 2:
      if (flagged[1] - flagged[0] == 2)
        use(EReflectionCase::Strip, {flagged[0], flagged[1]});
      else
        use(EReflectionCase::TwoEdge, {flagged[1], flagged[0]});
      break;
    case 3: {
      // u is the edge without flag; its opposite edge o stands alone and the
      // other two form an opposite pair (p, q).
      int u = 0;
      while (flags[u] != 0) ++u;
      use(EReflectionCase::ThreeEdge, {u + 3, u + 1, u + 2});
      break;
    }
    default: use(EReflectionCase::Rectangular, {1, 3, 0, 2}); break;
  }
  for (int i = 0; i < g.edgeCount; ++i) {
    CVector3D foot;
    int within = 0;
    face.GetEdgeFoot(g.point, g.edges[i], foot, within);
    g.delta[i] = GetPathDifference(g.mirror, B, foot, g.inside);
  }
  return true;
}

// The correction of the case, with scale * |delta| in place of t |delta| in
// the edge weights.
double SpecularCorrection(const CSpecular& g, double scale) {
  auto weight = [&](int i) {
    const double delta = g.delta[i];
    return delta >= 0.0 ? 0.5 / (scale * delta + 1.0) : 1.0 - 0.5 / (scale * std::fabs(delta) + 1.0);
  };
  auto one = [&](int i) { return FlooredLevel(1.0 - weight(i)); };
  auto pair = [&](int i, int j) { return FlooredLevel(1.0 - (weight(i) + weight(j))); };
  switch (g.reflectionCase) {
    case EReflectionCase::SemiInfinite: return one(0);
    case EReflectionCase::Strip: return pair(0, 1);
    case EReflectionCase::TwoEdge: return one(0) + one(1);
    case EReflectionCase::ThreeEdge: return pair(0, 1) + one(2);
    case EReflectionCase::Rectangular: return pair(0, 1) + pair(2, 3);
    default: return 0.0;
  }
}

// The correction of the case in the one-third-octave band of centre fc:
// t |delta| becomes 20 N with the Fresnel number N = 2 delta / wavelength.
double SpecularCorrectionAt(const CSpecular& g, double fc) {
  return SpecularCorrection(g, 20.0 * 2.0 * fc / CRTNTransmission::kSpeedOfSound);
}

// The lines of a specular reflection; the correction line (by writeValue)
// only when the case is not total.
template <class WriteValue>
void WriteSpecular(const CPredictivePoint& point, const CVector3D& A, const CVector3D& B, const CRectObstacle& face,
                   const CSpecular& g, WriteValue&& writeValue) {
  WriteHead(point, g.reflectionCase, face, A);
  AppendBreakdown(point, u", <反射位置>");
  point.WritePosition(g.point);
  AppendBreakdown(point, u", <到達位置>");
  point.WritePosition(B);
  AppendBreakdown(point, u", <反射面>");
  point.WriteRectObstacle(face);
  if (g.reflectionCase != EReflectionCase::Total) writeValue();
}

// The energy sum of the cells of a scattering face that A and B both reach.
// False when nothing of the face remains after the cut.
bool ScatteredSum(const CVector3D& A, const CVector3D& B, const CObstacleFaces& obstacles, const CRectObstacle& face,
                  CExcludedFaces excluded, const CPredictivePoint& point, bool keepWhole, double& sum) {
  sum = 0.0;
  const double d = GetDistanceToPlane(A, face.m_rect.m_pt);
  const double cellSize = std::max(kMinCellSize, d / kCellsPerDistance);
  // Only the rectangle of the working copy is used.
  CRectObstacle part;
  part.m_rect = face.m_rect;
  if (!keepWhole && !part.ClipAround(A, B, d + kScatterClipMargin)) return false;
  std::vector<CVector3D> cells;
  int countI = 0, countJ = 0;
  part.Subdivide(cellSize, cells, countI, countJ);
  // A face with an edge of length 0 has no cells and no cell area.
  const double cellArea =
      cells.empty() ? 0.0 : (part.GetEdgeLength(0) / countI) * (part.GetEdgeLength(1) / countJ);

  WriteHead(point, EReflectionCase::Scattered, face, A);
  AppendBreakdown(point, u", <到達位置>");
  point.WritePosition(B);
  AppendBreakdown(point, u", <反射面>");
  point.WriteRectObstacle(face);
  WriteBreakdownFormat(point, EBreakdownMode::NewLine, u"<分割矩形数>, %d, <分割矩形面積>, %.3f", countI * countJ,
                       cellArea);

  const CVector3D mirrorA = CVector3D::MirrorInPlane(A, face.m_rect.m_pt);
  CVector3D n = A - mirrorA;
  const bool offPlane = n.Normalize() > 0.0;
  const int sideB = face.GetSide(B);
  const double touch = point.m_dTouchDistance;
  COnePath fromB;
  fromB.m_pReflector = &face;
  fromB.m_nSide = sideB == 1 ? 1 : 0;
  fromB.m_ptImage = CVector3D::MirrorInPlane(B, face.m_rect.m_pt);
  COnePath fromA = fromB;
  fromA.m_ptImage = mirrorA;
  constexpr int kStart = EPathPointKind::DiffractionPoint;
  constexpr int kCell = EPathPointKind::ReflectionPoint;
  for (const CVector3D& cell : cells) {
    AppendBreakdown(point, u", <Bj位置>");
    point.WritePosition(cell);
    // With A on the face's plane there is no side to scatter from.
    if (!offPlane) continue;
    fromB.m_ptNode = fromA.m_ptNode = cell;
    fromB.m_routes.clear();
    const CRouteLeg legB{.A = B,
                         .B = cell,
                         .kindA = kStart,
                         .kindB = kCell,
                         .faceB = &face,
                         .sideB = sideB,
                         .touch = touch,
                         .obstacles = obstacles,
                         .excluded = excluded};
    if (!FindDiffractionRoutes(legB, 1, fromB)) continue;
    const CVector3D after = fromB.GetLastEdgeOr(B);
    fromA.m_routes.clear();
    CRouteLeg legA = legB;
    legA.A = A;
    if (!FindDiffractionRoutes(legA, 1, fromA)) continue;
    const CVector3D before = fromA.GetLastEdgeOr(A);
    const double r1 = (cell - before).GetLength();
    const double r2 = (after - cell).GetLength();
    // A point on the cell's centre has no direction to it: the cell adds
    // nothing rather than an infinite level.
    if (r1 * r2 == 0.0) continue;
    const double cos1 = std::cos(n.AngleBetween(before - cell));
    const double cos2 = std::cos(n.AngleBetween(after - cell));
    sum += cellArea * cos1 * cos2 / (r1 * r1 * r2 * r2);
  }
  return true;
}

bool KeepsWhole(const CRectObstacle& face) {
  return face.m_nKind == EObstacleKind::BridgeUnderside && face.m_bOnSourceGroundLine == 0;
}

}  // namespace

int CRTNTransmission::CalcSpecularReflection(const CVector3D& A, const CVector3D& B, const CRectObstacle& face,
                                             const CSound& source, const CPredictivePoint& point,
                                             double& correction) {
  correction = 0.0;
  CSpecular g;
  if (!SetUpSpecular(A, B, face, g)) return 0;
  correction = SpecularCorrection(g, 100.0 * source.m_dC);
  WriteSpecular(point, A, B, face, g, [&] {
    WriteBreakdownFormat(point, EBreakdownMode::NewLine, u"<反射補正量[dB]>, %.2f", correction);
  });
  return 1;
}

int GetSpecularReflectionBands(const CVector3D& A, const CVector3D& B, const CRectObstacle& face,
                               const CPredictivePoint& point, CBand& correction) {
  CSpecular g;
  if (!SetUpSpecular(A, B, face, g)) return 0;
  MakeThirdOctave(correction);
  for (int j = 0; j < CBand::kThirdCount; ++j)
    correction.m_dThird[j] = SpecularCorrectionAt(g, CBand::GetThirdOctaveFrequency(j));
  WriteSpecular(point, A, B, face, g, [&] { WriteBandLine(point, u"<反射補正量[dB]>", correction); });
  return 1;
}

int GetSpecularReflectionAt(const CVector3D& A, const CVector3D& B, const CRectObstacle& face, double f,
                            double& correction) {
  CSpecular g;
  if (!SetUpSpecular(A, B, face, g)) return 0;
  correction = SpecularCorrectionAt(g, CBand::GetThirdOctaveFrequency(CBand::GetThirdOctaveIndex(f)));
  return 1;
}

int CRTNTransmission::CalcScatteredReflection(const CVector3D& A, const CVector3D& B, const CObstacleFaces& obstacles,
                                              const CRectObstacle& face, std::span<const CRectObstacle* const> excluded,
                                              const CPredictivePoint& point, double& correction) {
  correction = 0.0;
  double sum = 0.0;
  if (!ScatteredSum(A, B, obstacles, face, excluded, point, KeepsWhole(face), sum)) return 0;
  correction = FlooredLevel(sum);
  WriteBreakdownFormat(point, EBreakdownMode::NewLine, u"<散乱反射補正量[dB]>, %.1f", correction);
  return 1;
}

int GetScatteredReflectionBands(const CVector3D& A, const CVector3D& B, const CObstacleFaces& obstacles,
                                const CRectObstacle& face, std::span<const CRectObstacle* const> excluded,
                                const CPredictivePoint& point, CBand& correction) {
  double sum = 0.0;
  if (!ScatteredSum(A, B, obstacles, face, excluded, point, false, sum)) return 0;
  MakeThirdOctave(correction);
  const double level = sum <= kEnergyFloor ? kNoSoundLevel : 10.0 * std::log10(sum);
  std::fill(std::begin(correction.m_dThird), std::end(correction.m_dThird), level);
  WriteBandLine(point, u"<散乱反射補正量[dB]>", correction);
  correction.FillFromActive();
  return 1;
}
