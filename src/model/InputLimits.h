#pragma once
// The ranges of the numbers and kinds the editors accept. The editors check
// their fields against them and the calculation refuses a scene that holds
// a value outside them, so every scene it computes is one the editors could
// have made, whatever file it came from.

struct CLimits {
  double lo;
  double hi;
  // False for NaN.
  constexpr bool Contains(double v) const { return v >= lo && v <= hi; }
};

namespace Limits {

// Places
inline constexpr CLimits kPlanCoordinate{-100000, 100000};  // X and Y, m
inline constexpr CLimits kHeight{-10000, 10000};            // Z of ground-line and prediction points, m
inline constexpr CLimits kStation{0, 100000};               // m along a ground line

// Bands
inline constexpr CLimits kAbsorption{0, 1};
inline constexpr CLimits kTransmissionLoss{0, 300};  // dB

// Conditions of the calculation and the prediction points
inline constexpr CLimits kTimeStep{0.01, 100};       // s
inline constexpr CLimits kTargetTime{600, 86400};    // s
inline constexpr CLimits kTemperature{-50, 50};      // degrees C
inline constexpr CLimits kHumidity{0, 100};          // %
inline constexpr CLimits kEffectiveDistance{1, 10000};
inline constexpr CLimits kRectWidth{1, 1000};        // obstacle and ground rectangles, m
inline constexpr CLimits kTouchDistance{0.05, 0.5};  // m
inline constexpr CLimits kGridDivisions{1, 1000};
inline constexpr CLimits kGridLowerHeight{0, 1000};  // m above the ground
inline constexpr CLimits kGridUpperHeight{2, 10000};

// Roads, lanes and running-state sections
inline constexpr CLimits kRoadOffset{-1000, 1000};  // vertical and horizontal, m
inline constexpr CLimits kRoadWidth{3, 100};
inline constexpr CLimits kYearsAfterPaving{0, 100};
inline constexpr CLimits kLaneOffset{-100, 100};  // m, lanes and virtual lanes
inline constexpr CLimits kVolume{0, 10000000};     // vehicles per hour
inline constexpr CLimits kLaneSpeed{10, 140};      // km/h
inline constexpr CLimits kVirtualLaneSpeed{40, 140};
inline constexpr CLimits kSectionSpeed{0, 140};
// The speed of a section that keeps it (steady, or non-steady), or that it
// starts to decelerate from.
inline constexpr CLimits kSteadySpeed{10, 140};
inline constexpr CLimits kNonSteadySpeed{10, 60};
inline constexpr CLimits kStopTime{0, 1800};  // s
inline constexpr CLimits kCycleVolume{1, 100000};
inline constexpr CLimits kRedTime{5, 600};
inline constexpr CLimits kCycleTime{10, 1800};

// Structures
inline constexpr CLimits kPortalHeight{2, 100};
inline constexpr CLimits kCutDepth{2, 100};
inline constexpr CLimits kCutWidth{0, 100};  // opening and overhang, m
inline constexpr CLimits kLouverCorrection{-30, 0};
inline constexpr CLimits kGirderHeight{0, 100};

// Walls and shoulders
inline constexpr CLimits kWallOffset{-100, 100};     // horizontal, m
inline constexpr CLimits kWallSize{0, 100};          // gap, heights and distances, m
inline constexpr CLimits kWallTopOffset{-1000, 1000};
inline constexpr CLimits kEdgeCorrection{-100, 0};  // dB

// Buildings
inline constexpr CLimits kBuildingHeight{4, 10};

}  // namespace Limits
