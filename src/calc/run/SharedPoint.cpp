#include "calc/run/SharedPoint.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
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
#include "calc/propagation/SourceFields.h"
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

double CallPort(CSourceLevelPort& port, ESourceCall call, CSound& sound, std::vector<double>& held) {
  return call == ESourceCall::Dispatch ? port.CalcSourceLevel(sound, held) : port.CalcOpenAirLevel(sound, held);
}

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// How long a thread that waits for another checks again and again before
// it sleeps: longer than a source handed over between two busy threads
// takes, short against a source worth sharing.
constexpr auto kSpinTime = std::chrono::microseconds(20);

void RelaxWhileSpinning() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}

// Where threads that find nothing to do wait until another changes what
// they wait for; that one then calls Wake, which costs a load while nobody
// sleeps. What the condition reads, and what the waker changed before it
// calls Wake, are sequentially consistent atomics: either the waker sees a
// sleeper or the sleeper sees the change.
class CSleepPlace {
 public:
  template <class Ready>
  void WaitUntil(Ready&& ready) {
    if (ready()) return;
    const Clock::time_point until = Clock::now() + kSpinTime;
    for (int k = 1;; ++k) {
      RelaxWhileSpinning();
      if (ready()) return;
      if (k % 64 == 0 && Clock::now() >= until) break;
    }
    std::unique_lock lock(m_mutex);
    m_sleepers.fetch_add(1);
    while (!ready()) m_changed.wait(lock);
    m_sleepers.fetch_sub(1);
  }

  // Wakes one sleeper, or all.
  void Wake(bool all = false) {
    if (m_sleepers.load() == 0) return;
    { const std::lock_guard lock(m_mutex); }
    if (all)
      m_changed.notify_all();
    else
      m_changed.notify_one();
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::atomic<int> m_sleepers{0};
};

// What the sources cost, judged by stretches: a stretch ends once its
// sources took a given time in all, and its figures then stand until the
// next one ends. So one source held up by something else (the thread put
// aside, a page brought in) weighs little among the cheap ones around it,
// while a single source that costs a stretch by itself counts at once.
class CSourceCost {
 public:
  // A timed source, standing for `count` sources of which the others were
  // not timed and count at the last stretch's mean. True when a stretch
  // ends: its sources took `stretch` seconds and were `minCount` or more.
  bool Add(double seconds, int count, double stretch, long long minCount) {
    m_time += seconds + (count - 1) * m_mean;
    m_count += count;
    if (m_time < stretch || m_count < minCount) return false;
    const Clock::time_point now = Clock::now();
    m_mean = m_time / static_cast<double>(m_count);
    m_pointTime = std::chrono::duration<double>(now - m_start).count() / static_cast<double>(m_count);
    m_known = true;
    Restart(now);
    return true;
  }
  // A new stretch from now on.
  void Restart(Clock::time_point now = Clock::now()) {
    m_start = now;
    m_time = 0;
    m_count = 0;
  }
  bool IsKnown() const { return m_known; }
  // What a source of the last stretch took, s.
  double GetMean() const { return m_mean; }
  // What the point's thread took per source over the last stretch, the
  // sources and all it did between them, s.
  double GetPointTime() const { return m_pointTime; }

 private:
  double m_mean = 0;
  double m_pointTime = 0;
  bool m_known = false;
  Clock::time_point m_start = Clock::now();
  double m_time = 0;
  long long m_count = 0;
};

// Of cheap sources computed on the point's thread, one in this many is
// timed: reading the clock costs a little of a cheap source.
constexpr int kTimeOneIn = 8;
// The time a run of sources handed to a worker at once should take, s, and
// the longest run.
constexpr double kRunTime = 50e-6;
constexpr long long kLongestRun = 16;
// The dear stretches in a row that bring the workers in.
constexpr int kDearStretches = 2;
// How much dearer than a dear source the sources of one stretch must be to
// bring the workers in at once.
constexpr double kFarDearer = 10;
// The most stretches the point's thread lets go by before it tries the
// workers again, after they did not repay.
constexpr int kLongestHoldOff = 64;

// One source as the scout met it. The scout writes it alone, before it
// counts the source as met; from then on the worker that claims it and the
// point's thread only read it, until the point's thread has taken the
// source and the scout may fill its slot anew.
struct MetSource {
  ESourceCall call = ESourceCall::Dispatch;
  const CRoad* road = nullptr;
  // The point as it stood at the call: its output flag, its current ground
  // line, road and lane, and its depth.
  CPredictivePoint point;
  int depth = 0;
  CSound sound;
  // The terms of the sources of its lane, shared with the other workers.
  std::shared_ptr<CPropagationCache> laneTerms;
};

// What a worker made of a source. The worker that claimed it writes it
// alone, before it marks the source done; the point's thread reads it once
// it is done.
struct ComputedSource {
  double level = 0;
  std::vector<double> held;
  CSound soundAfter;
  int depthAfter = 0;
  int outputAfter = 0;
  std::exception_ptr error;
  double seconds = 0;  // what computing it took
};

// A slot of the window of sources between the threads.
struct SourceTask {
  MetSource met;
  std::atomic<bool> done{false};
  ComputedSource computed;
};

class CSharedPoint;

// The ports of the scout and of the calculation over one road: the scout's
// notes each source and answers at once, the calculation's takes each
// source, from its worker or computed on the spot. Both ask the factory's
// own port for the diffraction coefficient.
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

// The point's thread, the scout, the workers and the window of sources
// between them. Sources are numbered in the order the calculation asks for
// them. The point's thread takes them in turn (m_taken); each is computed
// once, by the thread that claims it (m_claimed, the first unclaimed): a
// worker, a run of those the scout has met (m_found), or the point's
// thread, one that the scout has not yet met while it catches up, or any
// while the sharing pauses. The scout may run `window` sources ahead of the
// one taken next, and passes over those claimed already.
class CSharedPoint {
 public:
  CSharedPoint(const PointCalculation& calc, const CRoadTrafficNoise& model, const CPredictivePoint& point,
               CSourceLevelFactory& levels, int workers, const CShareRule& rule,
               const std::filesystem::path& spillBeside, CSpoolMemory& memory)
      : m_calc(calc),
        m_model(model),
        m_levels(levels),
        m_start(point),
        m_startDepth(GetDepth(point)),
        m_workerCount(workers),
        m_rule(rule),
        m_spillBeside(spillBeside),
        m_memory(memory),
        m_tasks(static_cast<std::size_t>(GetTasksInFlight(workers))) {
    // A rule that asks for no evidence shares from the first source.
    if (m_rule.dearSource < 0) Share();
  }
  CSharedPoint(const CSharedPoint&) = delete;
  CSharedPoint& operator=(const CSharedPoint&) = delete;

  // Stops the scout and the workers; a worker finishes the source it is
  // computing.
  ~CSharedPoint() {
    Stop();
    for (std::thread& t : m_threads) t.join();
  }

  // The scout meets a source.
  double Found(ESourceCall call, const CRoad& road, const CPredictivePoint& point, const CSound& sound,
               std::vector<double>& held);
  // The calculation takes a source: own is the port of the point's thread.
  double Take(ESourceCall call, const CRoad& road, CPredictivePoint& point, CSound& sound, std::vector<double>& held,
              CSourceLevelPort& own);

 private:
  long long Window() const { return std::ssize(m_tasks); }
  SourceTask& Task(long long index) { return m_tasks[static_cast<std::size_t>(index % Window())]; }
  int Slot(long long index) const { return static_cast<int>(index % Window()); }
  // The spool's number of a source: distinct within the window and never
  // -1, whatever the count of sources.
  static int SpoolTask(long long index) { return static_cast<int>(index % (1 << 30)); }

  // The point's thread.
  bool IsWorkersSource(long long index);
  double TakeFromWorker(long long index, ESourceCall call, const CRoad& road, CPredictivePoint& point, CSound& sound,
                        std::vector<double>& held, CSourceLevelPort& own);
  double ComputeHere(ESourceCall call, CSound& sound, std::vector<double>& held, CSourceLevelPort& own);
  void NoteCost(double seconds, int count);
  void JudgeCost();
  void Share();
  bool StartThreads();
  void Stop();

  // The other threads.
  void Scout();
  void Work();
  bool IsWorthWaking(long long found) const;
  long long GetRunLength(long long available) const;
  void Compute(SourceTask& task, long long index, CTextFileWriter& text);

  const PointCalculation& m_calc;
  const CRoadTrafficNoise& m_model;
  CSourceLevelFactory& m_levels;
  // The point and its depth as the calculation starts.
  const CPredictivePoint m_start;
  const int m_startDepth;
  const int m_workerCount;
  const CShareRule m_rule;
  const std::filesystem::path m_spillBeside;
  CSpoolMemory& m_memory;
  std::optional<CBreakdownSpool> m_spool;
  std::vector<SourceTask> m_tasks;

  // The point's thread's own.
  long long m_taken = 0;    // sources it has taken
  bool m_running = false;   // the scout and the workers have started
  bool m_sharing = false;   // the workers may claim sources
  bool m_alone = false;     // it computes every source itself from now on
  CSourceCost m_cost;
  bool m_stretchEnded = false;
  bool m_warmingUp = false;
  double m_between = 0;      // what it does between two sources alone, s
  int m_dearStretches = 0;   // dear stretches in a row
  int m_holdOff = 0;         // stretches to go before it shares again
  int m_nextHoldOff = 1;
  int m_untimed = 0;        // cheap sources not timed since the last timed one

  // Shared between the threads.
  std::atomic<long long> m_found{0};    // sources the scout has met
  std::atomic<long long> m_claimed{0};  // sources claimed
  std::atomic<long long> m_takenShared{0};
  std::atomic<long long> m_awaited{-1};  // the source the point's thread waits for
  std::atomic<long long> m_scoutResumeAt{std::numeric_limits<long long>::max()};
  std::atomic<double> m_meanCost{0};     // of the last sources, s
  std::atomic<bool> m_share{false};      // m_sharing, for the workers
  std::atomic<bool> m_caughtUp{false};   // the scout has met a source not yet claimed
  std::atomic<bool> m_scoutEnded{false};
  std::atomic<bool> m_stop{false};
  CSleepPlace m_pointSleep, m_scoutSleep, m_workSleep;

  // The scout's own: the count of sources it has met, and the lane whose
  // terms it hands out.
  long long m_met = 0;
  std::tuple<const CRoad*, int, int> m_lane{nullptr, -1, -1};
  std::shared_ptr<CPropagationCache> m_laneTerms;

  std::vector<std::thread> m_threads;
};

double CSharedPort::Call(ESourceCall call, CSound& sound, std::vector<double>& held) {
  if (m_scout) return m_shared.Found(call, m_road, m_point, sound, held);
  return m_shared.Take(call, m_road, m_point, sound, held, *m_own);
}

double CSharedPoint::Take(ESourceCall call, const CRoad& road, CPredictivePoint& point, CSound& sound,
                          std::vector<double>& held, CSourceLevelPort& own) {
  const long long index = m_taken;
  const double level = IsWorkersSource(index) ? TakeFromWorker(index, call, road, point, sound, held, own)
                                              : ComputeHere(call, sound, held, own);
  m_taken = index + 1;
  if (m_running) {
    m_takenShared.store(m_taken);
    if (m_taken >= m_scoutResumeAt.load()) m_scoutSleep.Wake();
  }
  // Once the source is counted as taken: workers that start now begin
  // after it.
  if (std::exchange(m_stretchEnded, false)) JudgeCost();
  return level;
}

// Whether a worker has claimed the source, waiting for one to claim it where
// the scout has met it or is about to; false when the point's thread has
// claimed it itself.
bool CSharedPoint::IsWorkersSource(long long index) {
  if (m_alone || !m_running) return false;
  for (;;) {
    long long claimed = m_claimed.load();
    if (claimed > index) return true;
    // Every source before this one has been claimed, by a worker or by this
    // thread; one that was not would be computed twice, or not at all.
    if (claimed < index) throw std::logic_error("a source of the point was passed unclaimed");
    // claimed == index: nobody has it yet.
    const bool met = index < m_found.load();
    const bool waitForWorker = m_sharing && (met || (m_caughtUp.load() && !m_scoutEnded.load()));
    if (!waitForWorker) {
      if (m_claimed.compare_exchange_strong(claimed, index + 1)) return false;
      continue;  // a worker was quicker
    }
    // Workers asleep are woken for a source met; the scout wakes them for
    // one it meets.
    m_awaited.store(index);
    if (index < m_found.load()) m_workSleep.Wake();
    m_pointSleep.WaitUntil(
        [&] { return m_claimed.load() > index || (m_scoutEnded.load() && m_found.load() <= index); });
    m_awaited.store(-1);
  }
}

double CSharedPoint::TakeFromWorker(long long index, ESourceCall call, const CRoad& road, CPredictivePoint& point,
                                    CSound& sound, std::vector<double>& held, CSourceLevelPort& own) {
  // Claimed, so met: the scout wrote the task before it counted it.
  SourceTask& task = Task(index);
  const MetSource& met = task.met;
  if (met.call != call || met.road != &road || !IsSamePointState(met.point, point) || met.depth != GetDepth(point) ||
      !IsSameSource(met.sound, sound)) {
    // Not the scout's source: the calculation goes on alone. The workers
    // stop; none of them writes to the file.
    m_alone = true;
    Stop();
    return ComputeHere(call, sound, held, own);
  }
  // While the point's thread waits, the source writes straight to the file.
  if (m_spool) m_spool->MakeHead(SpoolTask(index));
  if (!task.done.load()) {
    m_awaited.store(index);
    m_pointSleep.WaitUntil([&] { return task.done.load(); });
    m_awaited.store(-1);
  }
  const ComputedSource& computed = task.computed;
  if (computed.error) std::rethrow_exception(computed.error);
  if (m_spool) m_spool->DeliverBetween(Slot(index));
  held = computed.held;
  sound = computed.soundAfter;
  if (point.m_pBreakdownDepth != nullptr) *point.m_pBreakdownDepth = computed.depthAfter;
  point.m_bBreakdownOutput = computed.outputAfter;
  NoteCost(computed.seconds, 1);
  return computed.level;
}

double CSharedPoint::ComputeHere(ESourceCall call, CSound& sound, std::vector<double>& held, CSourceLevelPort& own) {
  if (m_alone) return CallPort(own, call, sound, held);
  // Cheap sources, while they stay cheap, are timed one in a few.
  const bool cheap = m_cost.IsKnown() && m_cost.GetMean() < m_rule.cheapSource && !m_sharing;
  if (cheap && ++m_untimed < kTimeOneIn) return CallPort(own, call, sound, held);
  const int count = cheap ? m_untimed : 1;
  m_untimed = 0;
  const Clock::time_point start = Clock::now();
  const double level = CallPort(own, call, sound, held);
  NoteCost(SecondsSince(start), count);
  return level;
}

// A source that took `seconds`, standing for `count` sources. While they
// are shared, a stretch spans what the workers compute in the time of one
// alone, and a few sources for each.
void CSharedPoint::NoteCost(double seconds, int count) {
  const double stretch = m_sharing ? m_rule.stretch * m_workerCount : m_rule.stretch;
  const long long minCount = m_sharing ? 2LL * m_workerCount : 1;
  if (m_cost.Add(seconds, count, stretch, minCount)) m_stretchEnded = true;
}

// At the end of a stretch of sources. Alone, the point's thread brings the
// workers in once the sources prove dear and take most of its time; shared,
// it lets them go once the sources turn cheap, or once a source costs the
// point no less than it cost it alone (its share of the rest, and the
// handoffs, outweigh what the workers save), and then leaves them be for a
// while, longer each time.
void CSharedPoint::JudgeCost() {
  const double source = m_cost.GetMean(), point = m_cost.GetPointTime();
  m_meanCost.store(source, std::memory_order_relaxed);
  if (!m_sharing) {
    // What the point's thread does between the sources, per source.
    m_between = std::max(0.0, point - source);
    if (m_holdOff > 0) {
      --m_holdOff;
      return;
    }
    // Two stretches in a row, so that one in which the thread was put
    // aside for a while does not bring the workers in; one, where a source
    // cost far more than that (a stretch of a few sources, which a thread
    // put aside cannot make look so dear).
    const bool dear = source > m_rule.dearSource && source >= 2 * m_between;
    m_dearStretches = dear ? m_dearStretches + 1 : 0;
    if (m_dearStretches >= kDearStretches || (dear && source > kFarDearer * m_rule.dearSource)) Share();
    return;
  }
  if (std::exchange(m_warmingUp, false)) return;
  const bool repays = point <= m_rule.repay * (source + m_between);
  if (source >= m_rule.cheapSource && repays) return;
  m_sharing = false;
  m_share.store(false);
  m_cost.Restart();
  if (!repays) {
    m_holdOff = m_nextHoldOff;
    m_nextHoldOff = std::min(2 * m_nextHoldOff, kLongestHoldOff);
  }
}

void CSharedPoint::Share() {
  if (!m_running && !StartThreads()) {
    m_alone = true;
    return;
  }
  m_sharing = true;
  m_dearStretches = 0;
  m_share.store(true);
  m_workSleep.Wake(true);
  // The first stretch shared holds the workers' start.
  m_warmingUp = true;
  m_cost.Restart();
}

// Starts the scout and the workers; false, with none left running, when no
// scout or no worker could be started.
bool CSharedPoint::StartThreads() {
  // The sources passed so far are the point's thread's; a scout that starts
  // with the point has nothing to catch up.
  m_claimed.store(m_taken);
  m_takenShared.store(m_taken);
  m_caughtUp.store(m_taken == 0);
  if (m_start.m_pBreakdownFile != nullptr && m_start.m_pBreakdownFile->IsOpen()) {
    m_spool.emplace(*m_start.m_pBreakdownFile, m_spillBeside, static_cast<int>(Window()), m_memory);
    // The calculation writes between the sources: none writes to the file
    // until the calculation waits for it.
    m_spool->MakeHead(-1);
  }
  try {
    m_threads.emplace_back([this] { Scout(); });
  } catch (const std::system_error&) {
    return false;
  }
  for (int k = 0; k < m_workerCount; ++k) {
    try {
      m_threads.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
      // The threads there are do the work.
      break;
    }
  }
  if (m_threads.size() < 2) {
    Stop();
    m_threads.front().join();
    m_threads.clear();
    return false;
  }
  m_running = true;
  return true;
}

void CSharedPoint::Stop() {
  m_stop.store(true);
  m_scoutSleep.Wake(true);
  m_workSleep.Wake(true);
}

void CSharedPoint::Scout() {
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
    m_calc(point, levels);
  } catch (...) {
    // Stopped, or what the calculation throws, which it throws itself when
    // it gets there.
  }
  m_scoutEnded.store(true);
  m_workSleep.Wake(true);
  m_pointSleep.Wake();
}

double CSharedPoint::Found(ESourceCall call, const CRoad& road, const CPredictivePoint& point, const CSound& sound,
                           std::vector<double>& held) {
  held.clear();
  // The terms of one lane are shared by its sources, as a port keeps them
  // for the lane being computed.
  const std::tuple lane{&road, point.m_nCurBridge, point.m_nCurLane};
  if (!m_laneTerms || lane != m_lane) {
    m_laneTerms = std::make_shared<CPropagationCache>();
    m_lane = lane;
  }
  const long long index = m_met++;
  // Computed already by the point's thread.
  if (index < m_claimed.load()) return kScoutLevel;
  // The slot's source must have been taken. Once the window is full, the
  // scout sleeps until half of it is free again.
  if (index >= m_takenShared.load() + Window()) {
    m_scoutResumeAt.store(index - Window() / 2 + 1);
    m_scoutSleep.WaitUntil([&] { return m_stop.load() || m_takenShared.load() >= m_scoutResumeAt.load(); });
    m_scoutResumeAt.store(std::numeric_limits<long long>::max());
  }
  if (m_stop.load()) throw ScoutStopped();
  // Nobody else reads the slot until m_found moves on.
  SourceTask& task = Task(index);
  MetSource& met = task.met;
  met.call = call;
  met.road = &road;
  met.point = point;
  met.depth = GetDepth(point);
  met.sound = sound;
  met.laneTerms = m_laneTerms;
  task.done.store(false, std::memory_order_relaxed);
  m_found.store(index + 1);
  if (!m_caughtUp.load(std::memory_order_relaxed)) m_caughtUp.store(true);
  // While the sharing pauses, the workers sleep on.
  if (m_share.load() && IsWorthWaking(index + 1)) m_workSleep.Wake();
  return kScoutLevel;
}

// Whether the sources met and not yet claimed, up to `found`, are worth a
// worker's wake-up: a run's worth of them, or one the point's thread waits
// for. Else the scout goes on meeting sources, and a worker that wakes
// finds more.
bool CSharedPoint::IsWorthWaking(long long found) const {
  const long long available = found - m_claimed.load();
  if (available <= 0) return false;
  const long long awaited = m_awaited.load();
  if (awaited >= 0 && awaited < found) return true;
  return available >= kLongestRun ||
         static_cast<double>(available) * m_meanCost.load(std::memory_order_relaxed) >= kRunTime;
}

// How many of the `available` sources met and not yet claimed a worker
// claims at once: a run that takes about kRunTime at the last sources'
// cost, no more than its share of them.
long long CSharedPoint::GetRunLength(long long available) const {
  long long run = std::min(available / m_workerCount, kLongestRun);
  const double mean = m_meanCost.load(std::memory_order_relaxed);
  if (mean > 0 && kRunTime / mean < static_cast<double>(run)) run = static_cast<long long>(kRunTime / mean);
  return std::clamp(run, 1LL, available);
}

void CSharedPoint::Work() {
  CTextFileWriter text;
  for (;;) {
    long long claimed = m_claimed.load();
    const long long found = m_found.load();
    if (m_stop.load()) return;
    if (claimed < found && m_share.load()) {
      const long long end = claimed + GetRunLength(found - claimed);
      if (!m_claimed.compare_exchange_weak(claimed, end)) continue;
      const long long awaited = m_awaited.load();
      if (awaited >= claimed && awaited < end) m_pointSleep.Wake();
      for (long long index = claimed; index < end && !m_stop.load(std::memory_order_relaxed); ++index) {
        SourceTask& task = Task(index);
        Compute(task, index, text);
        task.done.store(true);
        if (m_awaited.load() == index) m_pointSleep.Wake();
      }
      continue;
    }
    // Nothing will be left to claim.
    if (claimed >= found && m_scoutEnded.load()) return;
    m_workSleep.WaitUntil([&] {
      const long long c = m_claimed.load(), f = m_found.load();
      return m_stop.load() || (c < f && m_share.load()) || (c >= f && m_scoutEnded.load());
    });
  }
}

void CSharedPoint::Compute(SourceTask& task, long long index, CTextFileWriter& text) {
  const Clock::time_point start = Clock::now();
  const MetSource& met = task.met;
  ComputedSource& computed = task.computed;
  computed.error = nullptr;
  try {
    // Once the job is asked to stop, no source is started.
    met.point.CheckCancel();
    CPredictivePoint point = met.point;
    int depth = met.depth;
    if (point.m_pBreakdownDepth != nullptr) point.m_pBreakdownDepth = &depth;
    if (m_spool) {
      text.OpenToSink(m_spool->Begin(SpoolTask(index), Slot(index)));
      point.m_pBreakdownFile = &text;
    } else {
      point.m_pBreakdownFile = nullptr;
    }
    const std::unique_ptr<CSourceLevelPort> port = m_levels.MakeSharingPort(m_model, *met.road, point, *met.laneTerms);
    computed.soundAfter = met.sound;
    computed.held.clear();
    computed.level = CallPort(*port, met.call, computed.soundAfter, computed.held);
    if (m_spool) text.Close();
    computed.depthAfter = depth;
    computed.outputAfter = point.m_bBreakdownOutput;
  } catch (...) {
    computed.error = std::current_exception();
  }
  computed.seconds = SecondsSince(start);
}

}  // namespace

double CalcOnWorkers(const PointCalculation& calc, const CRoadTrafficNoise& model, CPredictivePoint& point,
                     CSourceLevelFactory& levels, int workers, const std::filesystem::path& spillBeside,
                     CSpoolMemory& memory, const CShareRule& rule) {
  if (workers < 2) return calc(point, levels);
  CSharedPoint shared(calc, model, point, levels, workers, rule, spillBeside, memory);
  CSharedLevels taking(shared, false, levels);
  return calc(point, taking);
}
