/*
 * Turns band-wise quantities (absorption, transmission loss, air attenuation, diffraction) into
 * single corrections weighted by one of four relative band spectra, and adds ground attenuation,
 * path difference and level sums. Most weighted values go through WeightedLevel, which takes its
 * weights from the spectrum table via GetdeltaLWAfc, and GetdeltaLWAfc finds its row by matching a
 * frequency exactly with GetBandIndex. Single-edge diffraction uses a chart formula up to a 20 m
 * path difference and the bands beyond it; double-edge diffraction sums two single-edge terms. An
 * unknown spectrum type, band or wall kind throws a CString naming the function.
 */
#include "calc/propagation/RTNTransmission.h"

#include <algorithm>
#include <cmath>

#include "calc/propagation/RectObstacle.h"
#include "calc/propagation/Sound.h"
#include "model/Enums.h"
#include "model/PredictivePoint.h"
#include "platform/core/Text.h"

namespace {

// Relative A-weighted band spectra dLWA,fc [dB], 50 Hz ... 5 kHz (band
// indices 0..20), by column: dense-graded, porous (also two-layer porous),
// high-performance type II, elevated-structure sound.
constexpr int kSpectrumBands = 21;
constexpr double kdeltaLWAfc[kSpectrumBands][4] = {
    {-38.7, -36.4, -40.5, -29.0},  // 50
    {-35.4, -30.9, -34.5, -29.0},  // 63
    {-32.7, -26.8, -30.1, -26.9},  // 80
    {-29.8, -24.5, -27.9, -25.3},  // 100
    {-27.2, -22.4, -25.8, -21.4},  // 125
    {-25.0, -19.8, -23.4, -17.8},  // 160
    {-21.2, -17.5, -21.5, -14.5},  // 200
    {-18.8, -15.0, -19.1, -14.4},  // 250
    {-17.2, -12.7, -16.7, -12.0},  // 315
    {-15.4, -11.3, -15.8, -10.4},  // 400
    {-13.3, -9.5, -13.8, -9.1},    // 500
    {-10.6, -7.7, -10.5, -7.6},    // 630
    {-8.3, -7.7, -8.2, -7.9},      // 800
    {-7.2, -9.4, -6.8, -9.2},      // 1000
    {-8.0, -11.2, -7.1, -10.8},    // 1250
    {-9.3, -12.6, -9.1, -13.6},    // 1600
    {-10.8, -13.7, -12.2, -17.1},  // 2000
    {-13.2, -16.0, -15.1, -20.3},  // 2500
    {-15.8, -18.9, -18.1, -23.4},  // 3150
    {-18.8, -20.9, -20.8, -27.2},  // 4000
    {-21.7, -23.7, -24.2, -29.5},  // 5000
};

// Column of the table for a spectrum type, -1 for an unknown type.
int SpectrumColumn(int spectrumType) {
  switch (spectrumType) {
    case 0: return 0;
    case 1:
    case 3: return 1;
    case 2: return 2;
    case 4: return 3;
    default: return -1;
  }
}

double Energy(double level) { return std::pow(10.0, level / 10.0); }

double Asinh(double x) { return std::log(x + std::sqrt(x * x + 1.0)); }

// 10 log10( sum 10^((dLWA,fc + band(fc)) / 10) / sum 10^(dLWA,fc / 10) ) over
// the weighted bands: the single number of a spectrum of band corrections.
template <class BandLevel>
double WeightedLevel(int spectrumType, BandLevel band) {
  // Energy-weighted mean of band(fc) over the weighted bands: a band(fc) that returns the same c
  // in every band gives exactly c.
  double sum = 0, weights = 0;
  for (int i = CRTNTransmission::kFirstWeightedBand; i <= CRTNTransmission::kLastWeightedBand; ++i) {
    const double fc = CRTNTransmission::GetBandFrequency(i);
    const double dL = CRTNTransmission::GetdeltaLWAfc(fc, spectrumType);
    sum += Energy(dL + band(fc));
    weights += Energy(dL);
  }
  return 10.0 * std::log10(sum / weights);
}

// Which diffraction set a wall kind uses: 0 knife-edge, 1 wedge.
int WedgeSet(int wallKind) {
  // An unknown wall kind throws, so GetdeltaLdif throws before it computes anything.
  switch (wallKind) {
    case EWallKind::KnifeEdge:
    case EWallKind::UnifiedBarrier:
    case EWallKind::TopImproved: return 0;
    case EWallKind::RightAngleWedge:
    case EWallKind::OverhangT:
    case EWallKind::OverhangL:
    case EWallKind::OverhangY:
    case EWallKind::OverhangHalfY:
    case EWallKind::Shoulder: return 1;
    default: throw CString(u"CRTNTransmission::GetdeltaLdif");
  }
}

}  // namespace

double CRTNTransmission::GetBandFrequency(int index) { return CBand::GetThirdOctaveFrequency(index); }

// Matches only by exact equality with a value GetBandFrequency returns, so f must come from
// GetBandFrequency. Indices 21..26 are found here but have no table row, so GetdeltaLWAfc throws
// for them.
int CRTNTransmission::GetBandIndex(double f) {
  for (int i = 0; i <= 26; ++i)
    if (f == GetBandFrequency(i)) return i;
  return -1;
}

double CRTNTransmission::GetdeltaLWAfc(double f, int spectrumType) {
  const int column = SpectrumColumn(spectrumType);
  const int index = GetBandIndex(f);
  if (column < 0 || index < 0 || index >= kSpectrumBands) throw CString(u"CRTNTransmission::GetdeltaLWAfc");
  return kdeltaLWAfc[index][column];
}

double CRTNTransmission::GetalphaARTN(const CBand& absorption, int spectrumType) {
  // A single value is returned as it is, whatever the spectrum. Otherwise the absorption
  // coefficients themselves, not levels, are averaged with spectrum energy weights: a band set
  // with the same a everywhere gives a.
  if (absorption.m_nType == EBandType::Single) return absorption.m_dValue;
  double sum = 0, weights = 0;
  for (int i = kFirstWeightedBand; i <= kLastWeightedBand; ++i) {
    const double fc = GetBandFrequency(i);
    const double w = Energy(GetdeltaLWAfc(fc, spectrumType));
    sum += absorption.GetValue(fc) * w;
    weights += w;
  }
  return sum / weights;
}

double CRTNTransmission::GetTL(const CBand& transmissionLoss, int spectrumType) {
  if (transmissionLoss.m_nType == EBandType::Single) return transmissionLoss.m_dValue;
  // The losses are negated into level corrections, averaged by energy and negated back: 20 dB in
  // every band gives 20 dB.
  return -WeightedLevel(spectrumType, [&](double fc) { return -transmissionLoss.GetValue(fc); });
}

double GetAirAttenuation(double f, double r, double T, double h) {
  // Gives a band attenuation over the distance r as a negative dB correction, from the temperature
  // in kelvin (T + 273) and the humidity h.
  const double TK = T + 273.0;
  const double hm = 41200.0 * h * std::pow(10.0, -8070.0 / std::pow(TK, 1.261));
  const double frN = (9.0 + 18100.0 * hm * std::exp(-3500.0 / (T + 819.0))) * 17.1 / std::sqrt(TK);
  const double frO = 24.0 + 40400.0 * hm * (hm + 0.02) / (hm + 0.391);
  const double t = std::pow(293.0 / TK, 2.5);
  const double S = 1.6 + 1.11e9 * t * std::exp(-2240.0 / TK) * frO / (frO * frO + f * f) +
                   9.28e9 * t * std::exp(-3350.0 / TK) * frN / (frN * frN + f * f);
  return -(S * 1e-10 * f * f) * r;
}

double CRTNTransmission::GetAirAbsorptionCorrection(double r, double T, double h, int spectrumType) {
  // A temperature of exactly 50 or -50 gives no correction at all.
  if (T == 50.0 || T == -50.0) return 0.0;
  // Only an exact match of T and h takes the fitted cubic; spectrum types without their own case
  // (such as 4) keep the first coefficients. For example, type 0 at r = 1000 m: -5.4 + 0.52 -
  // 0.022 = -4.902 dB.
  if (T == 20.0 && h == 60.0) {
    // The standard condition has a fitted cubic in the length in km.
    double a = -3.6, b = 0.32, d = -0.013;
    switch (spectrumType) {
      case 0: a = -5.4; b = 0.52; d = -0.022; break;
      case 1:
      case 3: a = -4.0; b = 0.37; d = -0.016; break;
      case 2: a = -5.3; b = 0.49; d = -0.019; break;
      default: break;
    }
    const double x = r / 1000.0;
    return a * x + b * x * x + d * x * x * x;
  }
  return WeightedLevel(spectrumType, [&](double fc) { return GetAirAttenuation(fc, r, T, h); });
}

double GetBandDiffractionCorrection(double f, double delta, int wedge) {
  // N = 2 delta / wavelength, negative when delta is. Branches meet: knife-edge at N = 1 gives -5
  // - 9.08 asinh(1) = -13.0, and wedge gives -10.5. lowerBound is where the curve rises back to 0
  // dB, so the branches join at 0.
  const double N = 2.0 * delta / (CRTNTransmission::kSpeedOfSound / f);
  const double far = wedge ? -10.5 : -13.0;  // N >= 1
  const double base = wedge ? -2.5 : -5.0;   // N = 0
  const double lowerBound = wedge ? -0.0718 : -0.324;
  if (N >= 1.0) return far - 10.0 * std::log10(N);
  if (N >= 0.0) return base - 9.08 * Asinh(std::pow(N, 0.485));
  if (N >= lowerBound) return base + 9.08 * Asinh(std::pow(-N, 0.485));
  return 0.0;
}

// Over 20 m the correction is weighted band by band; up to 20 m the chart formula below is used.
double CRTNTransmission::GetdeltaLdif(double delta, int wallKind, double c, int spectrumType) {
  const int wedge = WedgeSet(wallKind);
  if (delta > 20.0)
    return WeightedLevel(spectrumType, [&](double fc) { return GetBandDiffractionCorrection(fc, delta, wedge); });

  // The chart formula in x = c delta.
  const double far = wedge ? -17.5 : -20.0;  // x >= 1
  const double base = wedge ? -2.5 : -5.0;   // x = 0
  // The middle branch meets the far one at x = 1 to within about 0.02 dB (-5 - 17 asinh(1) =
  // -19.98). For example, knife-edge at x = 10 gives -30 dB. On the negative side the result is
  // clamped to at most 0.
  const double x = c * delta;
  double L;
  if (x >= 1.0)
    L = far - 10.0 * std::log10(x);
  else if (x >= 0.0)
    L = base - 17.0 * Asinh(std::pow(x, 0.415));
  else
    L = std::min(0.0, base + 17.0 * Asinh(std::pow(std::fabs(delta) * c, 0.415)));
  // Extra only for a positive delta: at delta = 0.45 m, log10(10) = 1, so -0.5 dB.
  if (wallKind == EWallKind::UnifiedBarrier && delta > 0.0) L += -0.5 * std::log10(20.0 * delta + 1.0);
  return L;
}

double CRTNTransmission::GetdeltaLdifDouble(const CSound& S, const CPredictivePoint& R, const CVector3D& E1,
                                            const CVector3D& E2, const CRectObstacle& face1,
                                            const CRectObstacle& face2) {
  // If any of the four segments does not reach its face's plane, the double correction is 0.
  // delta21 is E1 over E2 to the receiver, and delta12 is the source over E1 to E2.
  const CVector3D& s = S.m_ptPosition;
  const CVector3D& r = R.m_ptPosition;
  // The path difference of the detour A-E-B; positive when A-B passes
  // through the face, negative when it passes beside it. False when A-B
  // does not reach the face's plane.
  auto pathDifference = [](const CRectObstacle& face, const CVector3D& A, const CVector3D& B, const CVector3D& E,
                           double& delta) {
    CVector3D X;
    int inside = 0;
    if (!face.IntersectSegment(A, B, X, inside)) return false;
    delta = GetPathDifference(A, B, E, inside);
    return true;
  };
  double delta1 = 0, delta2 = 0, delta21 = 0, delta12 = 0;
  if (!pathDifference(face1, s, r, E1, delta1) || !pathDifference(face2, s, r, E2, delta2) ||
      !pathDifference(face2, E1, r, E2, delta21) || !pathDifference(face1, s, E2, E1, delta12))
    return 0.0;
  return GetdeltaLdifDouble(delta1, delta2, delta21, delta12, E1, E2, face1, face2, S.m_dC, S.m_nSpectrumType);
}

double CRTNTransmission::GetdeltaLdifDouble(double delta1, double delta2, double delta21, double delta12,
                                            const CVector3D& E1, const CVector3D& E2, const CRectObstacle& face1,
                                            const CRectObstacle& face2, double c, int spectrumType) {
  // The edge with the larger detour is taken first, the other over the
  // remaining leg.
  const int kind1 = face1.m_nWallKind;
  const int kind2 = face2.m_nWallKind;
  // The face correction of a TopImproved edge is added once per face, after this choice.
  double L = delta1 >= delta2
                 ? GetdeltaLdif(delta1, kind1, c, spectrumType) + GetdeltaLdif(delta21, kind2, c, spectrumType)
                 : GetdeltaLdif(delta2, kind2, c, spectrumType) + GetdeltaLdif(delta12, kind1, c, spectrumType);
  if (kind1 == EWallKind::TopImproved) L += face1.m_dEdgeCorrection;
  if (kind2 == EWallKind::TopImproved) L += face2.m_dEdgeCorrection;

  // Two edges of one overhanging barrier at least 1 m apart.
  if (kind1 == kind2 && (E2 - E1).GetLength() >= 1.0) {
    double v = 0, u = 0;
    switch (kind1) {
      case EWallKind::OverhangT: v = 1.0; u = 3.0; break;
      case EWallKind::OverhangL:
      case EWallKind::OverhangHalfY: v = 1.5; u = 1.5; break;
      case EWallKind::OverhangY: v = 2.0; u = 3.5; break;
      default: return L;
    }
    L = (std::pow(10.0 / (10.0 - L), v) - 1.0) * u + L;
  }
  return L;
}

double CRTNTransmission::GetdeltaLgrnd(const CVector3D& A, double groundA, const CVector3D& B, double groundB,
                                       int groundKind) {
  // H is the mean height above the ground, at least 0.6 m. Then |hA - hB| <= 2H, so m lies in
  // 0..1.
  if (groundKind == EGroundKind::ConcreteOrDense) return 0.0;
  const double hA = std::fabs(A.z - groundA);
  const double hB = std::fabs(B.z - groundB);
  const double r = (B - A).GetLength();
  const double H = hA + hB >= 1.2 ? (hA + hB) / 2.0 : 0.6;
  const double m = std::fabs(hA - hB) / (2.0 * H);

  double K, v, Am;
  switch (groundKind) {
    case EGroundKind::SoftFarmland: {
      K = H >= 1.5 ? 20.0 : 15.1 + 3.93 * std::sqrt(H + 0.081);
      if (m < 0.4) {
        v = 2.09;
      } else if (m < 0.8) {
        const double s = m - 0.4;
        v = 2.09 - 0.124 * s + 0.711 * s * s - 2.47 * s * s * s;
      } else {
        const double s = m - 0.8;
        v = 2.0 - 1.72 * s + 21.6 * s * s - 189.0 * s * s * s;
      }
      Am = 35.1 + 3.26 * m - 61.2 * m * m + 30.3 * m * m * m;
      break;
    }
    case EGroundKind::Grassland: {
      // Because H >= 0.6, the root arguments here and at 745 stay positive (0.6 - 0.537, 1.5 -
      // 1.42, 3 - 2.94).
      if (H >= 4.0)
        K = 20.0;
      else if (H >= 1.5)
        K = 16.0 + 2.48 * std::sqrt(H - 1.42);
      else
        K = 9.85 + 6.98 * std::sqrt(H - 0.537);
      const double s = m - 0.4;
      v = m < 0.4 ? 2.3 : 2.3 - 0.387 * s + 0.92 * s * s - 5.47 * s * s * s;
      Am = 23.8 + 1.69 * m - 38.2 * m * m + 23.3 * m * m * m;
      break;
    }
    case EGroundKind::HardGroundOrPorous: {
      K = H >= 3.0 ? 15.3 + 1.53 * std::sqrt(H - 2.94) : 5.0 + 4.97 * H - 0.472 * H * H;
      const double s = m - 0.2;
      v = m < 0.2 ? 2.3 : 2.3 + 0.17 * s - 1.38 * s * s - 0.648 * s * s * s;
      Am = 18.6 + 0.946 * m - 32.5 * m * m + 32.2 * m * m * m;
      break;
    }
    default:
      K = 20.0;
      v = 2.3;
      Am = 18.6 + 0.946 * m - 32.5 * m * m + 32.2 * m * m * m;
      break;
  }

  // The hard-ground replacement below H = 1.1 equals Am·1.1^v at H = 1.1, since the power of 10 is
  // then 1.
  double r0 = Am * std::pow(H, v);
  if (groundKind == EGroundKind::HardGroundOrPorous && H < 1.1)
    r0 = std::pow(10.0, (0.517 - 0.0592 * m - 1.3 * m * m + 1.19 * m * m * m) * (H - 1.1)) * std::pow(1.1, v) * Am;
  // No attenuation up to r0; beyond it, K dB per decade: K = 20 at r = 10·r0 gives -20 dB.
  if (r0 > r) return 0.0;
  return -K * std::log10(r / r0);
}

// The detour excess is never negative before sign is applied; sign 0 negates it. For example,
// A(0,0,0), B(10,0,0), E(5,0,5) gives 2·7.071 - 10 = 4.142 m.
double GetPathDifference(const CVector3D& A, const CVector3D& B, const CVector3D& E, int sign) {
  const double delta = (E - A).GetLength() + (B - E).GetLength() - (B - A).GetLength();
  return sign ? delta : -delta;
}

// The floor keeps zero energy from giving minus infinity.
double FlooredLevel(double energy) { return 10.0 * std::log10(std::max(kEnergyFloor, energy)); }

// A level of exactly 0.0 counts as no level and returns the other unchanged. DecibelSum(60, 60) =
// 63.01 dB.
double DecibelSum(double a, double b) {
  if (a == 0.0) return b;
  if (b == 0.0) return a;
  return FlooredLevel(Energy(a) + Energy(b));
}
