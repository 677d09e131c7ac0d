#pragma once
// The ground heights one thread asks of one model while a memo lives: the
// level of a source position asks for the ground under the same points many
// times over (the ends of its legs, for every path and every route), and
// each answer is a search along the ground lines.

#include <array>
#include <cstddef>
#include <cstdint>

#include "model/RoadTrafficNoise.h"
#include "model/Vector3D.h"

// While it lives, CRoadTrafficNoise::GetGroundHeight of the model on this
// thread keeps its answers here and gives a point asked for again (the same
// bits) its kept answer. The model must not change meanwhile. A memo made
// while another lives on the thread leaves the first in use.
class CGroundHeightMemo {
 public:
  explicit CGroundHeightMemo(const CRoadTrafficNoise& model);
  ~CGroundHeightMemo();
  CGroundHeightMemo(const CGroundHeightMemo&) = delete;
  CGroundHeightMemo& operator=(const CGroundHeightMemo&) = delete;

  // The memo in use on this thread for the model; null when there is none.
  static CGroundHeightMemo* Active(const CRoadTrafficNoise& model);

  // False when the point's height is not kept.
  bool Find(const CVector3D& P, double& height) const;
  void Keep(const CVector3D& P, double height);

 private:
  struct CEntry {
    std::array<std::uint64_t, 3> key{};
    double height = 0.0;
    bool used = false;
  };
  static constexpr std::size_t kEntries = 64;
  static std::array<std::uint64_t, 3> KeyOf(const CVector3D& P);
  static std::size_t SlotOf(const std::array<std::uint64_t, 3>& key);

  bool m_inUse;
  std::array<CEntry, kEntries> m_entries{};
};
