#pragma once
// The formula layer of the propagation: the one-third-octave band table of
// the calculation, the relative A-weighted band spectra of the source
// spectrum types, the spectrum-weighted single numbers of absorption and
// transmission loss, air absorption, diffraction over one and two edges,
// ground effect, path differences and the decibel sum. Every function is
// pure and may run on any thread.
//
// A single number that stands for a band spectrum is a weighted sum over the
// 18 bands 100 Hz to 5 kHz (indices 3 to 20), each weighted by
// 10^(dLWA,fc / 10) of the source's spectrum type (an EPavementKind).
// Errors are thrown as a CString naming the failing function.

#include <span>
#include <vector>

#include "calc/propagation/ObstacleFaces.h"
#include "model/Band.h"
#include "model/Vector3D.h"

class CSound;
class CPredictivePoint;
class CRectObstacle;
class CRoadTrafficNoise;
class CGroundLine;
class CPropagationPaths;
class COnePath;
class CDiffractionPath;
class CDiffractionWall;

class CRTNTransmission {
 public:
  CRTNTransmission() = delete;

  // Speed of sound for every Fresnel number, m/s.
  static constexpr double kSpeedOfSound = 343.7;
  // Band indices of the weighted sums: 100 Hz and 5 kHz.
  static constexpr int kFirstWeightedBand = 3;
  static constexpr int kLastWeightedBand = 20;

  // Centre frequency of a band index, -7 (10 Hz) ... 0 (50 Hz) ... 26
  // (20 kHz); an index outside the table gives its first or last value.
  static double GetBandFrequency(int index);
  // The index 0..26 of the centre 50 Hz ... 20 kHz that equals f exactly;
  // -1 for every other value, the centres below 50 Hz included.
  static int GetBandIndex(double f);

  // Relative A-weighted band level dLWA,fc of a spectrum type 0..4 at a
  // centre of 50 Hz ... 5 kHz (exact). Throws u"CRTNTransmission::GetdeltaLWAfc"
  // for any other type or frequency.
  static double GetdeltaLWAfc(double f, int spectrumType);

  // Spectrum-weighted absorption coefficient alphaA,RTN; a single-value band
  // gives its value.
  static double GetalphaARTN(const CBand& absorption, int spectrumType);
  // Spectrum-weighted transmission loss, dB; a single-value band gives its
  // value.
  static double GetTL(const CBand& transmissionLoss, int spectrumType);

  // Air-absorption correction of a route of length r [m] at temperature T
  // [deg C] and relative humidity h [%], dB (0 or negative). At exactly +-50
  // deg C it is 0; at exactly 20 deg C and 60 % a cubic in the length.
  static double GetAirAbsorptionCorrection(double r, double T, double h, int spectrumType);

  // Diffraction correction of one edge for a path difference delta [m] and
  // a wall kind (EWallKind, 0..8), with the road's coefficient c, dB. Throws
  // u"CRTNTransmission::GetdeltaLdif" for a wall kind outside 0..8.
  static double GetdeltaLdif(double delta, int wallKind, double c, int spectrumType);

  // Correction of a path diffracted at the edge points E1 (on face1) and E2
  // (on face2) from the source S to the receiver R, dB. 0 when one of the
  // four segments involved misses its face's plane.
  static double GetdeltaLdifDouble(const CSound& S, const CPredictivePoint& R, const CVector3D& E1,
                                   const CVector3D& E2, const CRectObstacle& face1, const CRectObstacle& face2);
  // The same correction from the path differences: delta1 of E1 and delta2
  // of E2 over S-R, delta21 of E2 over E1-R and delta12 of E1 over S-E2. The
  // edge with the larger path difference over S-R counts first, the other
  // over the leg that remains; c and the spectrum type are the source's.
  static double GetdeltaLdifDouble(double delta1, double delta2, double delta21, double delta12,
                                   const CVector3D& E1, const CVector3D& E2, const CRectObstacle& face1,
                                   const CRectObstacle& face2, double c, int spectrumType);

  // Ground-effect correction of the segment A-B over ground of the given kind
  // (EGroundKind), with the ground heights under its ends, dB (0 or
  // negative).
  static double GetdeltaLgrnd(const CVector3D& A, double groundA, const CVector3D& B, double groundB,
                              int groundKind);

  // Correction of the specular reflection on a finite face of the sound
  // from A towards B, dB (0 or negative, -130 at the floor), by the face's
  // edges flagged for reflected sound on A's side (EReflectionCase); the
  // source's coefficient c sets the edge weights. Writes the reflection's
  // breakdown lines. Returns 0, with the correction 0 and nothing written,
  // when the mirror image of A and B lie on one side of the face's plane.
  static int CalcSpecularReflection(const CVector3D& A, const CVector3D& B, const CRectObstacle& face,
                                    const CSound& source, const CPredictivePoint& point, double& correction);

  // Correction of the scattered reflection on a face of the sound from A
  // towards B, dB: the face is cut to the part near A and B (an underside of
  // an elevated road of another ground line is taken whole), divided into
  // cells, and the cells that both points reach by some route over the
  // obstacles (excluded faces left out) are summed. -130 dB when no cell
  // counts. Writes the breakdown lines. Returns 0, with the correction 0 and
  // nothing written, when nothing of the face remains near A and B.
  static int CalcScatteredReflection(const CVector3D& A, const CVector3D& B, const CObstacleFaces& obstacles,
                                     const CRectObstacle& face, std::span<const CRectObstacle* const> excluded,
                                     const CPredictivePoint& point, double& correction);

  // Correction of the leg A-B of a path, dB: the energy sum of the
  // corrections of the node's routes (a route of exactly 0 dB adds nothing),
  // plus the sound that passes through each barrier panel with a positive
  // transmission loss that a route diffracts over alone (one edge per face,
  // the shortest detour). reflector is the face at B (null when B is no
  // reflection point) and aim the point the sound heads for behind it.
  // T [deg C] and h [%] are the air conditions. Writes the routes' blocks.
  static void CalcSectionCorrection(const CVector3D& A, const CVector3D& B, const CObstacleFaces& obstacles, double T,
                                    double h, const COnePath& node, const CSound& source, const CPredictivePoint& point,
                                    const CRoadTrafficNoise& model, const CRectObstacle* reflector,
                                    const CVector3D& aim, double& correction);

  // Correction of one route of the leg A-B, dB: air absorption over the
  // route's length, the diffraction at its edges (path differences taken
  // from the source to the prediction point), the terms of its near-miss
  // edges and the ground effect along its straight pieces (not below -30).
  // Arguments as CalcSectionCorrection. Writes the route's lines.
  static void CalcRouteCorrection(const CVector3D& A, const CVector3D& B, const CObstacleFaces& obstacles, double T,
                                  double h, const CDiffractionPath& route, const CSound& source,
                                  const CPredictivePoint& point, const CRoadTrafficNoise& model,
                                  const CRectObstacle* reflector, const CVector3D& aim, double& correction);

  // Level term [dB] of the sound that goes from the source's position to R
  // through the panel between the edge and the opposite edge of its face:
  // the energy difference of the diffraction over the two edges, not below
  // -130 dB.
  static double GetTransmissionPathCorrection(const CSound& source, const CVector3D& R, const CDiffractionWall& edge);

  // The propagation of one source to one point over the obstacle list:
  // writes the energy sum of the levels of its paths into the source's
  // result and returns 1. Paths that meet a scattered reflection at the
  // underside of an elevated road of another ground line are not summed:
  // their levels are appended to held. Returns 0 with the result
  // kNoSoundLevel when the source stands inside a building or no path
  // exists. The paths point into obstacles, which is neither copied nor
  // changed. Writes the breakdown of every path.
  static int CalcSoundPressureLevel(CSound& source, const CPredictivePoint& point,
                                    const std::vector<CRectObstacle>& obstacles, double T, double h,
                                    const CRoadTrafficNoise& model, std::vector<double>& held);

  // Adds to correction the corrections of one path, dB: per section its
  // routes, reflection and absorption at the face it ends on, then the
  // distance over the legs that meet no scattering face. held becomes 1 when
  // the path meets a scattered reflection at the underside of an elevated
  // road of another ground line, else 0.
  static void CalcPathCorrection(const CObstacleFaces& obstacles, double T, double h, const CPropagationPaths& path,
                                 const CSound& source, const CPredictivePoint& point, const CRoadTrafficNoise& model,
                                 double& correction, int& held);

  // Directivity correction [dB] of a vehicle (EVehicleClass) at S moving at
  // speed [km/h] on the ground line, towards D; 0 below 40 km/h, without a
  // ground line, straight above S and 75 degrees or more from the vertical.
  // Mirror directions about the road's normal get the same correction.
  static double GetdeltaLdir(const CGroundLine* groundLine, const CVector3D& S, const CVector3D& D, int vehicleClass,
                             double speed);
};

// Air absorption of the band f [Hz] over r [m] at T [deg C] and h [%], dB
// (negative).
double GetAirAttenuation(double f, double r, double T, double h);

// Diffraction correction of the band f [Hz] for the path difference delta
// [m], dB: the knife-edge set for wedge = 0, the wedge set otherwise.
double GetBandDiffractionCorrection(double f, double delta, int wedge);

// |AE| + |EB| - |AB| when sign is non-zero, its negative when sign is 0 (the
// detour point lies beside the line of sight).
double GetPathDifference(const CVector3D& A, const CVector3D& B, const CVector3D& E, int sign);

// How a finite face reflects the sound arriving from A: chosen by the edges
// that bound the reflector on A's side (never stored).
struct EReflectionCase {
  enum Value : int {
    Total = 0,         // no bounding edge, or A on the plane: 0 dB
    SemiInfinite = 1,  // one edge
    Strip = 2,         // two opposite edges
    TwoEdge = 3,       // two adjacent edges
    ThreeEdge = 4,     // three edges
    Rectangular = 5,   // four edges
    Scattered = 6      // the side scatters (chosen by the caller)
  };
};

// The specular reflection correction per one-third-octave band, 50 Hz to
// 5 kHz: the band becomes a one-third-octave band of 21 values (all 0 for a
// total reflection). The edge weights take each band's Fresnel number.
// Returns 0 as CRTNTransmission::CalcSpecularReflection does.
int GetSpecularReflectionBands(const CVector3D& A, const CVector3D& B, const CRectObstacle& face,
                               const CPredictivePoint& point, CBand& correction);

// The value of that band at the frequency f (that of the one-third-octave
// band holding f, as CBand::GetValue reads it), worked out alone and
// written nowhere. Returns 0 as GetSpecularReflectionBands does.
int GetSpecularReflectionAt(const CVector3D& A, const CVector3D& B, const CRectObstacle& face, double f,
                            double& correction);

// The scattered reflection correction as a one-third-octave band, every
// value the same (-130 when nothing counts); the face is always cut to the
// part near A and B. Returns 0 when nothing of it remains.
int GetScatteredReflectionBands(const CVector3D& A, const CVector3D& B, const CObstacleFaces& obstacles,
                                const CRectObstacle& face, std::span<const CRectObstacle* const> excluded,
                                const CPredictivePoint& point, CBand& correction);

// The energy below which the propagation takes no level: 10 log10 of it is
// kNoSoundLevel.
inline constexpr double kEnergyFloor = 1e-13;

// 10 log10 of an energy, floored at kEnergyFloor.
double FlooredLevel(double energy);

// Energy sum of two levels, floored at 1e-13. A level of exactly 0 dB stands
// for nothing summed yet: it gives the other level unchanged.
double DecibelSum(double a, double b);
