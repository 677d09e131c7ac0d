#pragma once
// What keeps a calculation from starting at all, asked by the window's
// start button and by kerodin-calc alike.

#include <cstddef>
#include <optional>

#include "platform/core/Text.h"

class CCalcInfo;
class CRoadTrafficNoise;

// The sources a calculation of the model would compute: the lanes of every
// road and the virtual lanes of every elevated road, on every ground line.
std::size_t CountSoundSources(const CRoadTrafficNoise& model);

// The text a list of prediction points without a point is refused with.
inline constexpr char16_t kNoPredictionPoints[] = u"予測点がありません.";

// Why the model's calculation cannot start with the prediction set-up: no
// source, or a list of points without a point; nothing when it can.
struct CStartRefusal {
  CString text;
  bool noPoints = false;  // the list of points is empty
};
std::optional<CStartRefusal> GetStartRefusal(const CRoadTrafficNoise& model, const CCalcInfo& setup);
