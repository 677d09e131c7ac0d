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
// The sources come from a scout: the same calculation run ahead on a thread
// of its own, each source answered at once by a stand-in level and every
// breakdown line dropped, so that it meets the sources in their order
// before the calculation needs them. Which sources a point has never
// depends on the levels of the sources before; should the calculation ever
// ask for a source other than the one the scout met, it computes that
// source and every later one itself.

#include <filesystem>
#include <functional>

class CPredictivePoint;
class CRoadTrafficNoise;
class CSourceLevelFactory;
class CSpoolMemory;

// A point's calculation: its level through the sources of the factory's
// ports, as CRoadTrafficNoise::CalcPointLevel.
using PointCalculation = std::function<double(CPredictivePoint& point, CSourceLevelFactory& levels)>;

// calc(point, levels) for a point prepared for the run, with its sources
// computed on `workers` threads: the same level, breakdown, depth and
// exceptions as on the calling thread alone, which computes it with fewer
// than two workers or when no thread can be made. The breakdowns of sources
// computed ahead of the one the calculation takes next are held in
// `memory`, with what the run's other spools hold, and beyond its bound in
// files made beside `spillBeside`.
double CalcOnWorkers(const PointCalculation& calc, const CRoadTrafficNoise& model, CPredictivePoint& point,
                     CSourceLevelFactory& levels, int workers, const std::filesystem::path& spillBeside,
                     CSpoolMemory& memory);
