#include "calc/propagation/SourceFields.h"

#include <bit>
#include <cstdint>

#include "calc/propagation/Sound.h"
#include "model/PredictivePoint.h"

namespace {

unsigned long long Bits(double x) { return std::bit_cast<unsigned long long>(x); }

bool SameBits(double a, double b) { return Bits(a) == Bits(b); }

bool SameBits(const CVector3D& a, const CVector3D& b) {
  return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}

}  // namespace

// Each function below first names every data member of its class, in its
// order, so that it does not compile once a member is added: the new one is
// then placed in the function's list, or left out of it on purpose. The
// lists themselves name the members, whatever their order.

bool IsSameSource(const CSound& a, const CSound& b) {
  [[maybe_unused]] const auto& [position, power, Q, C, spectrum, kind, distanceLimit, result, groundLine,
                                vehicleClass, speed, station] = a;
  // Not the result: what the level is written into, not what it depends on.
  return SameBits(a.m_ptPosition, b.m_ptPosition) && a.m_power == b.m_power && SameBits(a.m_dQ, b.m_dQ) &&
         SameBits(a.m_dC, b.m_dC) && a.m_nSpectrumType == b.m_nSpectrumType && a.m_nKind == b.m_nKind &&
         SameBits(a.m_dDistanceLimit, b.m_dDistanceLimit) && a.m_pGroundLine == b.m_pGroundLine &&
         a.m_nVehicleClass == b.m_nVehicleClass && SameBits(a.m_dSpeed, b.m_dSpeed) &&
         SameBits(a.m_dStation, b.m_dStation);
}

CTermsFields GetTermsFields(const CSound& source) {
  [[maybe_unused]] const auto& [position, power, Q, C, spectrum, kind, distanceLimit, result, groundLine,
                                vehicleClass, speed, station] = source;
  // Not the power, vehicle class, speed and station, which only the level
  // over the terms reads, nor the result.
  const CVector3D& P = source.m_ptPosition;
  return {{Bits(P.x), Bits(P.y), Bits(P.z), Bits(source.m_dQ), Bits(source.m_dC), Bits(source.m_dDistanceLimit),
           (static_cast<unsigned long long>(static_cast<std::uint32_t>(source.m_nSpectrumType)) << 32) |
               static_cast<std::uint32_t>(source.m_nKind)},
          source.m_pGroundLine};
}

bool IsSamePointState(const CPredictivePoint& a, const CPredictivePoint& b) {
  [[maybe_unused]] const auto& [position, name, breakdownFile, breakdownDepth, job, output, touchDistance,
                                obstacleWidth, groundWidth, effectiveDistance, result, groundLine, road, bridge,
                                lane] = a;
  // Not the position, name and conditions, which stay as the point's
  // calculation began, nor the point's own handles (its files, depth
  // counter and job) or its result.
  return a.m_bBreakdownOutput == b.m_bBreakdownOutput && a.m_nCurGroundLine == b.m_nCurGroundLine &&
         a.m_nCurRoad == b.m_nCurRoad && a.m_nCurBridge == b.m_nCurBridge && a.m_nCurLane == b.m_nCurLane;
}
