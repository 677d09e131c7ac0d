// The cache of propagation terms of one lane at one point, and the
// propagation of a source through it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <vector>

#include "calc/propagation/PropagationTerms.h"
#include "calc/propagation/RTNTransmission.h"
#include "calc/propagation/RectObstacle.h"
#include "calc/propagation/SourceFields.h"
#include "calc/propagation/Sound.h"
#include "model/PredictivePoint.h"
#include "model/RoadTrafficNoise.h"

namespace {

// What kept terms take beyond the table's own nodes, roughly [bytes].
std::size_t GetTermsBytes(const CPropagationTerms& terms) {
  std::size_t bytes = sizeof(CPropagationTerms) + terms.paths.capacity() * sizeof(CPathTerms);
  for (const CPathTerms& path : terms.paths) bytes += path.sections.capacity() * sizeof(double);
  return bytes;
}

// A table node: the key, the terms, the link and the bucket.
template <class Key>
constexpr std::size_t kNodeBytes = sizeof(Key) + 4 * sizeof(void*);

}  // namespace

CPropagationCache::Key CPropagationCache::MakeKey(const CSound& source, const CObstacleScene& scene) {
  const CTermsFields fields = GetTermsFields(source);
  Key key{};
  std::copy(std::begin(fields.bits), std::end(fields.bits), key.bits);
  key.bits[7] = static_cast<unsigned long long>(static_cast<std::int64_t>(scene.part));
  key.groundLine = fields.groundLine;
  key.owner = scene.owner;
  return key;
}

std::size_t CPropagationCache::KeyHash::operator()(const Key& key) const {
  std::uint64_t h = 0x9e3779b97f4a7c15u;
  auto mix = [&h](std::uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15u + (h << 6) + (h >> 2);
    h *= 0xbf58476d1ce4e5b9u;
  };
  for (unsigned long long b : key.bits) mix(b);
  mix(reinterpret_cast<std::uintptr_t>(key.groundLine));
  mix(reinterpret_cast<std::uintptr_t>(key.owner));
  return static_cast<std::size_t>(h ^ (h >> 31));
}

int CPropagationCache::Use(const CSound& source, const CObstacleScene& scene,
                           const std::function<void(CPropagationTerms&)>& find,
                           const std::function<int(CPropagationTerms&)>& use) {
  const Key key = MakeKey(source, scene);
  std::unique_lock lock(m_mutex);
  for (auto it = m_entries.find(key); it != m_entries.end(); it = m_entries.find(key)) {
    Entry& entry = it->second;
    if (entry.ready) {
      // Kept entries are never removed while the cache is shared.
      lock.unlock();
      const std::lock_guard inUse(entry.use);
      return use(entry.terms);
    }
    // Another thread finds them.
    m_found.wait(lock);
  }
  // This thread finds them; the entry tells the others to wait.
  Entry& entry = m_entries.try_emplace(key).first->second;
  lock.unlock();
  CPropagationTerms found;
  try {
    find(found);
  } catch (...) {
    lock.lock();
    m_entries.erase(key);
    m_found.notify_all();
    throw;
  }
  const std::size_t bytes = GetTermsBytes(found) + kNodeBytes<Key>;
  lock.lock();
  if (m_bytes + bytes > m_byteLimit) {
    m_entries.erase(key);
    m_found.notify_all();
    lock.unlock();
    return use(found);
  }
  // Taken before the others may use the entry.
  const std::lock_guard inUse(entry.use);
  entry.terms = std::move(found);
  entry.ready = true;
  m_bytes += bytes;
  m_found.notify_all();
  lock.unlock();
  return use(entry.terms);
}

void CPropagationCache::Clear() {
  const std::lock_guard lock(m_mutex);
  // A new table, so that the old one's buckets are released too.
  std::unordered_map<Key, Entry, KeyHash>().swap(m_entries);
  m_bytes = 0;
}

std::size_t CPropagationCache::GetByteCount() const {
  const std::lock_guard lock(m_mutex);
  return m_bytes;
}

std::size_t CPropagationCache::GetEntryCount() const {
  const std::lock_guard lock(m_mutex);
  return m_entries.size();
}

int PropagateSource(CPropagationCache* cache, const CObstacleScene& scene, CSound& source,
                    const CPredictivePoint& point, const std::function<const std::vector<CRectObstacle>&()>& obstacles,
                    const CRoadTrafficNoise& model, std::vector<double>& held) {
  const double T = model.m_dTemperature, h = model.m_dHumidity;
  if (cache == nullptr || point.IsBreakdownWritable())
    return CRTNTransmission::CalcSoundPressureLevel(source, point, obstacles(), T, h, model, held);
  return cache->Use(
      source, scene,
      [&](CPropagationTerms& terms) { CalcPropagationTerms(source, point, obstacles(), T, h, model, terms); },
      [&](CPropagationTerms& terms) { return ApplyPropagationTerms(terms, source, point, held); });
}
