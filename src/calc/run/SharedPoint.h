#pragma once
// One prediction point computed on several worker threads. Its sources (each
// vehicle position of its lanes, with whatever tunnel or semi-underground
// section it is heard through, the sources of the signal methods and those
// of the elevated roads' structure sound) are shared out over the workers,
// while the point's own calculation runs on the calling thread and takes
// their levels one by one, in its own order: every sum is made as on one
// thread. Each source writes its breakdown lines into a buffer of its own,
// which reaches the point's breakdown where the source's lines belong, so
// the bytes are the same at any thread count.
//
// Sharing costs something for every source: the source and the point as
// they stood are copied for a worker, and its level and text come back. So
// the point's thread starts alone and times the sources it computes; only
// once they have shown that they cost well beyond that does it bring the
// workers in, and it computes them alone again while they turn cheap. A
// point of cheap sources thus runs as on one thread.
//
// The sources come from a scout: the same calculation run ahead on a thread
// of its own, each source answered at once by a stand-in level and every
// breakdown line dropped, so that it meets the sources in their order
// before the calculation needs them. A scout started in the midst of the
// point passes over the sources the point's thread has computed already.
// Workers take the sources the scout has met in runs, as many as their
// recent cost makes worth a handoff. Which sources a point has never
// depends on the levels of the sources before; should the calculation ever
// ask for a source other than the one the scout met, it computes that
// source and every later one itself.

#include <filesystem>
#include <functional>
#include <limits>

class CPredictivePoint;
class CRoadTrafficNoise;
class CSourceLevelFactory;
class CSpoolMemory;

// A point's calculation: its level through the sources of the factory's
// ports, as CRoadTrafficNoise::CalcPointLevel.
using PointCalculation = std::function<double(CPredictivePoint& point, CSourceLevelFactory& levels)>;

// When a point's sources are shared out. Their cost is judged over
// stretches of `stretch` seconds of them: after two stretches in a row in
// which a source cost more than `dearSource` seconds on average, and at
// least twice what the point's thread does between two (after one, where
// it cost ten times that), they are shared;
// until a stretch in which they cost less than `cheapSource`, or in which
// the point's thread took more than `repay` times per source what it took
// alone.
struct CShareRule {
  double dearSource = 20e-6;
  double cheapSource = 8e-6;
  double stretch = 1e-3;
  double repay = 0.8;
};

// Every source shared from the point's first on, whatever it costs (for
// tests of the sharing itself).
inline constexpr CShareRule kShareEverySource{-1.0, -1.0, 0.0, std::numeric_limits<double>::infinity()};

// calc(point, levels) for a point prepared for the run, with its sources
// computed on `workers` threads as the rule has it: the same level,
// breakdown, depth and exceptions as on the calling thread alone, which
// computes it with fewer than two workers or when no thread can be made.
// The breakdowns of sources computed ahead of the one the calculation takes
// next are held in `memory`, with what the run's other spools hold, and
// beyond its bound in files made beside `spillBeside`.
double CalcOnWorkers(const PointCalculation& calc, const CRoadTrafficNoise& model, CPredictivePoint& point,
                     CSourceLevelFactory& levels, int workers, const std::filesystem::path& spillBeside,
                     CSpoolMemory& memory, const CShareRule& rule = CShareRule());
