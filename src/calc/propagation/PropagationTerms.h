#pragma once
// The propagation of a source to a point in two parts: the terms of its
// paths, which do not depend on the source's power, vehicle class or speed,
// and the level of one source over those terms. The vehicle classes of a
// lane stand at the same positions wherever they drive at the same speed,
// and a tunnel's portal sources stand at the same places whatever the
// vehicle, so the terms of a position are found once and kept in a cache for
// one lane at one point; every class then only adds its power and
// directivity, in the order the propagation sums them, so that its level is
// the same to the last bit.

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "model/Vector3D.h"

class CGroundLine;
class CPredictivePoint;
class CRectObstacle;
class CRoadTrafficNoise;
class CSound;

// The terms of one path.
struct CPathTerms {
  // Where the sound leaves the source: the first edge of the shortest route
  // of the first leg, or the next node. The directivity aims there.
  CVector3D leaving;
  std::vector<double> sections;  // the correction of each section, in path order, dB
  double distance = 0;           // the distance correction, dB
  // The path meets a scattered reflection at the underside of an elevated
  // road of another ground line: its level is reported apart.
  bool held = false;
  // The angles of the directivity towards leaving, found the first time a
  // source fast enough for directivity asks for them.
  enum Angles { kUnknown, kNone, kFound };
  Angles angles = kUnknown;
  double theta = 0, psi = 0;
};

// The terms of every path of a source at a point.
struct CPropagationTerms {
  // 0 when the source stands inside a building or no path exists: its level
  // is then kNoSoundLevel.
  int found = 0;
  double buildingCorrection = 0;  // dB
  std::vector<CPathTerms> paths;
};

// The terms of the source's paths to the point over the obstacle list, at
// T [deg C] and h [%]. Writes what the propagation writes of them: the line
// of a source inside a building or without path, and per path the blocks of
// its sections and its distance line.
void CalcPropagationTerms(const CSound& source, const CPredictivePoint& point,
                          const std::vector<CRectObstacle>& obstacles, double T, double h,
                          const CRoadTrafficNoise& model, CPropagationTerms& terms);

// The level of the source over the terms, as CRTNTransmission::
// CalcSoundPressureLevel gives it: into the source's result, the levels of
// held paths appended to held; returns terms.found. Finds the directivity
// angles the terms lack. Writes only the lines that close each path and the
// source, so it is for sources whose breakdown is not written.
int ApplyPropagationTerms(CPropagationTerms& terms, CSound& source, const CPredictivePoint& point,
                          std::vector<double>& held);

// Which obstacle list a source is propagated over: by default the one the
// model builds for the source's position and the point; otherwise one that
// the owner (a tunnel) builds for its part (a portal) the same for every
// source at the point.
struct CObstacleScene {
  const void* owner = nullptr;
  int part = 0;
};

// The terms of the sources of one lane at one point, by source: its position
// and every property the terms depend on (GetTermsFields, SourceFields.h),
// all compared bit by bit, and its obstacle scene. The terms depend on the point and on the model's current
// ground line, road and lane too (the obstacle list and the building
// correction read them), so a cache serves one lane at one point and is
// cleared before the next. Holds at most a byte limit; beyond it terms are
// found anew for every source.
//
// Threads that compute sources of the same lane at the same point may share
// one cache: the terms of a source are found once, a thread that asks for
// terms another one is finding waits for them, and the terms are used by
// one thread at a time (using them may complete them). Clear is for a cache
// no other thread uses.
class CPropagationCache {
 public:
  static constexpr std::size_t kDefaultByteLimit = std::size_t{64} << 20;

  explicit CPropagationCache(std::size_t byteLimit = kDefaultByteLimit) : m_byteLimit(byteLimit) {}
  CPropagationCache(const CPropagationCache&) = delete;
  CPropagationCache& operator=(const CPropagationCache&) = delete;

  // Calls use with the kept terms of the source in the scene, or with the
  // terms find fills first, kept when they fit; returns what use returns.
  // An exception out of find keeps nothing: a thread that waited for those
  // terms finds them itself.
  int Use(const CSound& source, const CObstacleScene& scene, const std::function<void(CPropagationTerms&)>& find,
          const std::function<int(CPropagationTerms&)>& use);
  void Clear();

  std::size_t GetByteCount() const;
  std::size_t GetEntryCount() const;

 private:
  struct Key {
    unsigned long long bits[8];
    const void* groundLine;
    const void* owner;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& key) const;
  };
  // Terms being found by one thread (not yet ready) or kept.
  struct Entry {
    bool ready = false;
    CPropagationTerms terms;
    std::mutex use;  // held while the terms are used
  };
  static Key MakeKey(const CSound& source, const CObstacleScene& scene);

  mutable std::mutex m_mutex;
  std::condition_variable m_found;  // an entry became ready or was dropped
  std::unordered_map<Key, Entry, KeyHash> m_entries;
  std::size_t m_bytes = 0;
  std::size_t m_byteLimit;
};

// The level of the source at the point over the obstacle list of the scene
// (obstacles gives it, built when first asked for), at the model's
// temperature and humidity, into the source's result and held; returns 1,
// or 0 for no level, as CRTNTransmission::CalcSoundPressureLevel. A source
// whose breakdown is written, or any source without a cache, is propagated
// as a whole; every other one over the terms its cache keeps for it, found
// and kept first when there are none.
int PropagateSource(CPropagationCache* cache, const CObstacleScene& scene, CSound& source,
                    const CPredictivePoint& point, const std::function<const std::vector<CRectObstacle>&()>& obstacles,
                    const CRoadTrafficNoise& model, std::vector<double>& held);
