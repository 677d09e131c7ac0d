#pragma once
// The propagation of one source to one point on a small scene, and the
// formulas the tests of it work their expected values from: the air
// absorption at 20 degrees and 60 %, the distance correction's constant,
// the knife-edge diffraction correction and the energy sum of path levels.

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "calc/BreakdownCapture.h"
#include "calc/SceneFacesTestUtil.h"
#include "calc/propagation/RTNTransmission.h"
#include "calc/propagation/RectObstacle.h"
#include "calc/propagation/Sound.h"
#include "model/Enums.h"
#include "model/PredictivePoint.h"
#include "model/RoadTrafficNoise.h"

namespace propagation_test {

// 10 log10(2) - 11: the distance correction's constant for Q = 2.
inline const double kQ2 = 10 * std::log10(2.0) - 11;

// Air absorption at 20 degrees and 60 %: -5.4 x + 0.52 x^2 - 0.022 x^3 in
// x = r / 1000.
inline double Air(double r) {
  const double x = r / 1000;
  return -5.4 * x + 0.52 * x * x - 0.022 * x * x * x;
}

inline double Ldif(double delta) { return CRTNTransmission::GetdeltaLdif(delta, EWallKind::KnifeEdge, 1.0, 0); }

// The energy sum of path levels as the propagation forms it, from -130 dB.
inline double EnergySum(std::initializer_list<double> levels) {
  double energy = 1e-13;
  for (double L : levels) energy += std::pow(10, L / 10);
  return 10 * std::log10(energy);
}

struct Level {
  int found;
  double level;
  std::vector<double> held;
  std::string bytes;
};

inline CSound Source(const CVector3D& at, double LWA = 100, int kind = ESoundSourceKind::Vehicle) {
  CSound s;
  s.m_ptPosition = at;
  s.m_power.m_dValue = LWA;
  s.m_nKind = kind;
  return s;
}

// The level at P of the source over the faces, with the breakdown written
// (bytes) when withBreakdown is set.
inline Level Propagate(CSound source, const CVector3D& P, const std::vector<CRectObstacle>& obstacles,
                       const CRoadTrafficNoise& model = CRoadTrafficNoise(), bool withBreakdown = true) {
  CPredictivePoint point;
  point.m_ptPosition = P;
  scene_faces_test::SetCurrentLane(point);
  std::vector<double> held;
  if (!withBreakdown) {
    const int found = CRTNTransmission::CalcSoundPressureLevel(source, point, obstacles, 20, 60, model, held);
    return {found, source.m_result.m_dValue, held, {}};
  }
  breakdown_capture::Capture capture(point);
  const int found = CRTNTransmission::CalcSoundPressureLevel(source, point, obstacles, 20, 60, model, held);
  return {found, source.m_result.m_dValue, held, capture.Bytes()};
}

// The scene's own faces: the ground (and whatever walls the model has).
inline std::vector<CRectObstacle> SceneFaces(const CRoadTrafficNoise& model, const CVector3D& S, const CVector3D& P) {
  CPredictivePoint point;
  point.m_ptPosition = P;
  std::vector<CRectObstacle> faces;
  model.BuildObstacles(S, point, faces);
  return faces;
}

// The level at P of a source of 100 dB at S in the scene, over its own
// faces.
inline Level PropagateInScene(const CRoadTrafficNoise& model, const CVector3D& S, const CVector3D& P,
                              bool withBreakdown = true) {
  return Propagate(Source(S), P, SceneFaces(model, S, P), model, withBreakdown);
}

inline bool Has(const std::string& bytes, const char* utf8) {
  return bytes.find(breakdown_capture::ToCp932(utf8)) != std::string::npos;
}

}  // namespace propagation_test
