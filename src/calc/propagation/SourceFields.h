#pragma once
// Which fields of a source (CSound) and of a point (CPredictivePoint) the
// calculation of one source depends on, told in one place. Three lists
// follow those classes:
// - IsSameSource: a source met ahead for a point is the one the point's
//   calculation asks for when every field its level and its breakdown
//   depend on is the same (a point's sources shared out over workers,
//   calc/run/SharedPoint.cpp);
// - GetTermsFields: the fields the terms of a source's paths depend on,
//   which key the terms a lane keeps for its sources (CPropagationCache,
//   PropagationTerms.h);
// - IsSamePointState: the fields of a point that its calculation changes
//   as it goes on and that a source computed ahead must find as they stood
//   when the source was met (calc/run/SharedPoint.cpp).
// Each names every data member of its class in a structured binding, so
// that a member added to CSound or CPredictivePoint does not compile here
// until it is placed in each list or left out of it on purpose.

class CGroundLine;
class CPredictivePoint;
class CSound;

// Every field a source's level and breakdown depend on is the same, bit for
// bit: all but the result it receives.
bool IsSameSource(const CSound& a, const CSound& b);

// The fields of a source that the terms of its paths depend on: its
// position, directivity factor, diffraction coefficient, distance limit,
// spectrum and kind (as bits), and its ground line; not its power, vehicle
// class, speed or station, which only the level over the terms reads.
struct CTermsFields {
  unsigned long long bits[7];
  const CGroundLine* groundLine;
  bool operator==(const CTermsFields&) const = default;
};
CTermsFields GetTermsFields(const CSound& source);

// The point's output flag and the ground line, road, elevated road and lane
// being computed are the same (its depth is compared where it is kept).
// The other fields stay as the point's calculation began (position, name,
// conditions) or are the point's own handles (its files, depth counter and
// job) or its result.
bool IsSamePointState(const CPredictivePoint& a, const CPredictivePoint& b);
