/*
 * Keeps one memo per thread in thread-local pointers, with its model; the first memo made on a
 * thread claims them and gives them up when destroyed. Active gives that memo only for the same
 * model. A height goes in the slot chosen from its point's bits, overwriting what that slot held.
 */
#include "calc/propagation/GroundHeightMemo.h"

#include <bit>

namespace {

thread_local CGroundHeightMemo* t_active = nullptr;
thread_local const CRoadTrafficNoise* t_model = nullptr;

}  // namespace

// m_inUse is set only when the thread has no active memo, so a nested memo's constructor and
// destructor leave the outer one in place.
CGroundHeightMemo::CGroundHeightMemo(const CRoadTrafficNoise& model) : m_inUse(t_active == nullptr) {
  if (m_inUse) {
    t_active = this;
    t_model = &model;
  }
}

CGroundHeightMemo::~CGroundHeightMemo() {
  if (m_inUse) {
    t_active = nullptr;
    t_model = nullptr;
  }
}

CGroundHeightMemo* CGroundHeightMemo::Active(const CRoadTrafficNoise& model) {
  return t_model == &model ? t_active : nullptr;
}

std::array<std::uint64_t, 3> CGroundHeightMemo::KeyOf(const CVector3D& P) {
  return {std::bit_cast<std::uint64_t>(P.x), std::bit_cast<std::uint64_t>(P.y), std::bit_cast<std::uint64_t>(P.z)};
}

std::size_t CGroundHeightMemo::SlotOf(const std::array<std::uint64_t, 3>& key) {
  std::uint64_t h = key[0] * 0x9E3779B97F4A7C15ULL;
  h ^= key[1] + 0x7F4A7C159E3779B9ULL + (h << 6) + (h >> 2);
  h ^= key[2] + 0x94D049BB133111EBULL + (h << 6) + (h >> 2);
  return static_cast<std::size_t>((h ^ (h >> 29)) % kEntries);
}

bool CGroundHeightMemo::Find(const CVector3D& P, double& height) const {
  const std::array<std::uint64_t, 3> key = KeyOf(P);
  const CEntry& entry = m_entries[SlotOf(key)];
  // A different point in the same slot fails the key check, so it reads as not kept.
  if (!entry.used || entry.key != key) return false;
  height = entry.height;
  return true;
}

void CGroundHeightMemo::Keep(const CVector3D& P, double height) {
  const std::array<std::uint64_t, 3> key = KeyOf(P);
  m_entries[SlotOf(key)] = {key, height, true};
}
