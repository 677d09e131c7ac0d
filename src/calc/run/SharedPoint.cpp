#include "calc/run/SharedPoint.h"

#include <bit>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "calc/emission/Emission.h"
#include "calc/emission/SourceLevels.h"
#include "calc/propagation/PropagationTerms.h"
#include "calc/propagation/Sound.h"
#include "calc/run/BreakdownSpool.h"
#include "calc/run/OrderedWork.h"
#include "model/PredictivePoint.h"
#include "platform/core/TextFileWriter.h"

namespace {

// How a source is asked for: through the road's dispatch or straight to the
// open air (CSourceLevelPort).
enum class ESourceCall { Dispatch, OpenAir };

// The scout's answer for every source.
constexpr double kScoutLevel = 0.0;

// Thrown through the scout's calculation when the point no longer needs it.
struct ScoutStopped {};

// Takes text and keeps none: the scout's breakdown.
class CNoText final : public CByteSink {
 public:
  void Put(std::string_view) override {}
};

int GetDepth(const CPredictivePoint& point) {
  return point.m_pBreakdownDepth != nullptr ? *point.m_pBreakdownDepth : 0;
}

bool SameBits(double a, double b) { return std::bit_cast<unsigned long long>(a) == std::bit_cast<unsigned long long>(b); }

// Whether two sources are alike in everything their level depends on.
bool IsSameSource(const CSound& a, const CSound& b) {
  return SameBits(a.m_ptPosition.x, b.m_ptPosition.x) && SameBits(a.m_ptPosition.y, b.m_ptPosition.y) &&
         SameBits(a.m_ptPosition.z, b.m_ptPosition.z) && a.m_power == b.m_power && SameBits(a.m_dQ, b.m_dQ) &&
         SameBits(a.m_dC, b.m_dC) && a.m_nSpectrumType == b.m_nSpectrumType && a.m_nKind == b.m_nKind &&
         SameBits(a.m_dDistanceLimit, b.m_dDistanceLimit) && a.m_pGroundLine == b.m_pGroundLine &&
         a.m_nVehicleClass == b.m_nVehicleClass && SameBits(a.m_dSpeed, b.m_dSpeed) &&
         SameBits(a.m_dStation, b.m_dStation);
}

double CallPort(CSourceLevelPort& port, ESourceCall call, CSound& sound, std::vector<double>& held) {
  return call == ESourceCall::Dispatch ? port.CalcSourceLevel(sound, held) : port.CalcOpenAirLevel(sound, held);
}

// One source as the scout met it, and what a worker made of it.
struct SourceTask {
  ESourceCall call = ESourceCall::Dispatch;
  const CRoad* road = nullptr;
  // The point as it stood at the call: its output flag, its current ground
  // line, road and lane, and its depth.
  CPredictivePoint point;
  int depth = 0;
  CSound sound;
  // The terms of the sources of its lane, shared with the other workers.
  std::shared_ptr<CPropagationCache> laneTerms;

  bool done = false;
  double level = 0;
  std::vector<double> held;
  CSound soundAfter;
  int depthAfter = 0;
  int outputAfter = 0;
  std::exception_ptr error;
};

class CSharedPoint;

// The ports of the scout and of the calculation over one road: the scout's
// notes each source and answers at once, the calculation's takes each
// source from its worker. Both ask the factory's own port for the
// diffraction coefficient.
class CSharedPort final : public CSourceLevelPort {
 public:
  CSharedPort(CSharedPoint& shared, bool scout, std::unique_ptr<CSourceLevelPort> own, const CRoad& road,
              CPredictivePoint& point)
      : m_shared(shared), m_scout(scout), m_own(std::move(own)), m_road(road), m_point(point) {}

  double GetDiffractionCoefficient(double station) const override { return m_own->GetDiffractionCoefficient(station); }
  double CalcSourceLevel(CSound& sound, std::vector<double>& held) override {
    return Call(ESourceCall::Dispatch, sound, held);
  }
  double CalcOpenAirLevel(CSound& sound, std::vector<double>& held) override {
    return Call(ESourceCall::OpenAir, sound, held);
  }

 private:
  double Call(ESourceCall call, CSound& sound, std::vector<double>& held);

  CSharedPoint& m_shared;
  bool m_scout;
  std::unique_ptr<CSourceLevelPort> m_own;
  const CRoad& m_road;
  CPredictivePoint& m_point;
};

class CSharedLevels final : public CSourceLevelFactory {
 public:
  CSharedLevels(CSharedPoint& shared, bool scout, CSourceLevelFactory& own)
      : m_shared(shared), m_scout(scout), m_own(own) {}
  std::unique_ptr<CSourceLevelPort> MakePort(const CRoadTrafficNoise& model, const CRoad& road,
                                             CPredictivePoint& point) override {
    return std::make_unique<CSharedPort>(m_shared, m_scout, m_own.MakePort(model, road, point), road, point);
  }

 private:
  CSharedPoint& m_shared;
  bool m_scout;
  CSourceLevelFactory& m_own;
};

// The scout, the workers and the window of sources between them and the
// calculation. Sources are numbered in the order the scout meets them; the
// scout may run `window` sources ahead of the one the calculation takes
// next, and the workers compute them in their order.
class CSharedPoint {
 public:
  CSharedPoint(const CRoadTrafficNoise& model, const CPredictivePoint& point, CSourceLevelFactory& levels, int window,
               const std::filesystem::path& spillBeside, CSpoolMemory& memory)
      : m_model(model),
        m_levels(levels),
        m_start(point),
        m_startDepth(GetDepth(point)),
        m_tasks(static_cast<std::size_t>(window)) {
    if (point.m_pBreakdownFile != nullptr && point.m_pBreakdownFile->IsOpen()) {
      m_spool.emplace(*point.m_pBreakdownFile, spillBeside, window, memory);
      // The calculation writes between the sources: none writes to the
      // file until the calculation waits for it.
      m_spool->MakeHead(-1);
    }
  }
  CSharedPoint(const CSharedPoint&) = delete;
  CSharedPoint& operator=(const CSharedPoint&) = delete;

  // Stops the scout and the workers; a worker finishes the source it is
  // computing.
  ~CSharedPoint() {
    {
      const std::lock_guard lock(m_mutex);
      m_stop = true;
    }
    m_roomFreed.notify_all();
    m_taskFound.notify_all();
    for (std::thread& t : m_threads) t.join();
  }

  // Starts the scout of calc and up to `workers` workers; false when no
  // scout or no worker could be started.
  bool Start(const PointCalculation& calc, int workers) {
    try {
      m_threads.emplace_back([this, &calc] { Scout(calc); });
    } catch (const std::system_error&) {
      return false;
    }
    for (int k = 0; k < workers; ++k) {
      try {
        m_threads.emplace_back([this] { Work(); });
      } catch (const std::system_error&) {
        // The threads there are do the work.
        break;
      }
    }
    return m_threads.size() > 1;
  }

  // The scout meets a source.
  double Found(ESourceCall call, const CRoad& road, const CPredictivePoint& point, const CSound& sound,
               std::vector<double>& held);
  // The calculation takes a source, through `own` once it has left the
  // scout's way.
  double Take(ESourceCall call, const CRoad& road, CPredictivePoint& point, CSound& sound, std::vector<double>& held,
              CSourceLevelPort& own);

 private:
  SourceTask& Task(long long index) { return m_tasks[static_cast<std::size_t>(index % std::ssize(m_tasks))]; }
  int Slot(long long index) const { return static_cast<int>(index % std::ssize(m_tasks)); }
  // The spool's number of a source: distinct within the window and never
  // -1, whatever the count of sources.
  static int SpoolTask(long long index) { return static_cast<int>(index % (1 << 30)); }
  void Scout(const PointCalculation& calc);
  void Work();
  void Compute(SourceTask& task, long long index, CTextFileWriter& text);

  const CRoadTrafficNoise& m_model;
  CSourceLevelFactory& m_levels;
  // The point and its depth as the calculation starts.
  const CPredictivePoint m_start;
  const int m_startDepth;
  std::optional<CBreakdownSpool> m_spool;
  std::vector<SourceTask> m_tasks;

  std::mutex m_mutex;
  std::condition_variable m_roomFreed;  // for the scout: a source was taken
  std::condition_variable m_taskFound;  // for the workers: a source was met
  std::condition_variable m_taskReady;  // for the calculation: a source was met or computed
  long long m_found = 0;                // sources the scout has met
  long long m_started = 0;              // sources workers have started
  long long m_taken = 0;                // sources the calculation has taken
  bool m_scoutEnded = false;
  bool m_stop = false;
  bool m_alone = false;  // the calculation computes its sources itself

  // The scout's own: the lane whose terms it hands out.
  std::tuple<const CRoad*, int, int> m_lane{nullptr, -1, -1};
  std::shared_ptr<CPropagationCache> m_laneTerms;

  std::vector<std::thread> m_threads;
};

double CSharedPort::Call(ESourceCall call, CSound& sound, std::vector<double>& held) {
  if (m_scout) return m_shared.Found(call, m_road, m_point, sound, held);
  return m_shared.Take(call, m_road, m_point, sound, held, *m_own);
}

void CSharedPoint::Scout(const PointCalculation& calc) {
  try {
    CPredictivePoint point = m_start;
    int depth = m_startDepth;
    if (point.m_pBreakdownDepth != nullptr) point.m_pBreakdownDepth = &depth;
    // Writing to a file or not decides some of the calculation's ways (a
    // silent class is left out only without one), so the scout writes to
    // nothing where the point writes to a file.
    CNoText noText;
    CTextFileWriter text;
    if (m_spool) {
      text.OpenToSink(noText);
      point.m_pBreakdownFile = &text;
    } else {
      point.m_pBreakdownFile = nullptr;
    }
    CSharedLevels levels(*this, true, m_levels);
    calc(point, levels);
  } catch (...) {
    // Stopped, or what the calculation throws, which it throws itself when
    // it gets there.
  }
  {
    const std::lock_guard lock(m_mutex);
    m_scoutEnded = true;
  }
  m_taskFound.notify_all();
  m_taskReady.notify_one();
}

double CSharedPoint::Found(ESourceCall call, const CRoad& road, const CPredictivePoint& point, const CSound& sound,
                           std::vector<double>& held) {
  // The terms of one lane are shared by its sources, as a port keeps them
  // for the lane being computed.
  const std::tuple lane{&road, point.m_nCurBridge, point.m_nCurLane};
  if (!m_laneTerms || lane != m_lane) {
    m_laneTerms = std::make_shared<CPropagationCache>();
    m_lane = lane;
  }
  std::unique_lock lock(m_mutex);
  m_roomFreed.wait(lock, [&] { return m_stop || m_found < m_taken + std::ssize(m_tasks); });
  if (m_stop) throw ScoutStopped();
  // The slot's source has been taken: nobody else reads it until m_found
  // moves on.
  SourceTask& task = Task(m_found);
  lock.unlock();
  task.call = call;
  task.road = &road;
  task.point = point;
  task.depth = GetDepth(point);
  task.sound = sound;
  task.laneTerms = m_laneTerms;
  task.done = false;
  task.error = nullptr;
  lock.lock();
  ++m_found;
  lock.unlock();
  m_taskFound.notify_one();
  m_taskReady.notify_one();
  held.clear();
  return kScoutLevel;
}

void CSharedPoint::Work() {
  CTextFileWriter text;
  std::unique_lock lock(m_mutex);
  for (;;) {
    m_taskFound.wait(lock, [&] { return m_stop || m_started < m_found || m_scoutEnded; });
    if (m_stop || m_started >= m_found) return;
    const long long index = m_started++;
    SourceTask& task = Task(index);
    lock.unlock();
    Compute(task, index, text);
    lock.lock();
    task.done = true;
    m_taskReady.notify_one();
  }
}

void CSharedPoint::Compute(SourceTask& task, long long index, CTextFileWriter& text) {
  try {
    // Once the job is asked to stop, no source is started.
    task.point.CheckCancel();
    CPredictivePoint point = task.point;
    int depth = task.depth;
    if (point.m_pBreakdownDepth != nullptr) point.m_pBreakdownDepth = &depth;
    if (m_spool) {
      text.OpenToSink(m_spool->Begin(SpoolTask(index), Slot(index)));
      point.m_pBreakdownFile = &text;
    } else {
      point.m_pBreakdownFile = nullptr;
    }
    const std::unique_ptr<CSourceLevelPort> port =
        m_levels.MakeSharingPort(m_model, *task.road, point, *task.laneTerms);
    task.soundAfter = task.sound;
    task.held.clear();
    task.level = CallPort(*port, task.call, task.soundAfter, task.held);
    if (m_spool) text.Close();
    task.depthAfter = depth;
    task.outputAfter = point.m_bBreakdownOutput;
  } catch (...) {
    task.error = std::current_exception();
  }
}

double CSharedPoint::Take(ESourceCall call, const CRoad& road, CPredictivePoint& point, CSound& sound,
                          std::vector<double>& held, CSourceLevelPort& own) {
  if (m_alone) return CallPort(own, call, sound, held);
  std::unique_lock lock(m_mutex);
  const long long index = m_taken;
  m_taskReady.wait(lock, [&] { return index < m_found || m_scoutEnded; });
  SourceTask& task = Task(index);
  if (index >= m_found || task.call != call || task.road != &road ||
      task.point.m_bBreakdownOutput != point.m_bBreakdownOutput ||
      task.point.m_nCurGroundLine != point.m_nCurGroundLine || task.point.m_nCurRoad != point.m_nCurRoad ||
      task.point.m_nCurBridge != point.m_nCurBridge || task.point.m_nCurLane != point.m_nCurLane ||
      task.depth != GetDepth(point) || !IsSameSource(task.sound, sound)) {
    // Not the scout's source: the calculation goes on alone. The workers
    // stop; none of them writes to the file.
    m_alone = true;
    m_stop = true;
    lock.unlock();
    m_roomFreed.notify_all();
    m_taskFound.notify_all();
    return CallPort(own, call, sound, held);
  }
  if (m_spool) {
    lock.unlock();
    m_spool->MakeHead(SpoolTask(index));
    lock.lock();
  }
  m_taskReady.wait(lock, [&] { return task.done; });
  lock.unlock();
  if (task.error) std::rethrow_exception(task.error);
  if (m_spool) m_spool->DeliverBetween(Slot(index));
  held = task.held;
  sound = task.soundAfter;
  if (point.m_pBreakdownDepth != nullptr) *point.m_pBreakdownDepth = task.depthAfter;
  point.m_bBreakdownOutput = task.outputAfter;
  const double level = task.level;
  lock.lock();
  task.laneTerms.reset();
  ++m_taken;
  lock.unlock();
  m_roomFreed.notify_one();
  return level;
}

}  // namespace

double CalcOnWorkers(const PointCalculation& calc, const CRoadTrafficNoise& model, CPredictivePoint& point,
                     CSourceLevelFactory& levels, int workers, const std::filesystem::path& spillBeside,
                     CSpoolMemory& memory) {
  if (workers < 2) return calc(point, levels);
  CSharedPoint shared(model, point, levels, GetTasksInFlight(workers), spillBeside, memory);
  if (!shared.Start(calc, workers)) return calc(point, levels);
  CSharedLevels taking(shared, false, levels);
  return calc(point, taking);
}
