#pragma once
// The work of a calculation run, counted from the scene before the run
// starts: how many source positions the march of each lane places at one
// prediction point, and how many (source position, prediction point) pairs
// the whole run computes. A scene read from a file may hold values (a speed
// of a billionth of a km/h, a time step of a microsecond, a station of
// 1e300 m, a stop of months) on which the run would go on for years; such a
// run is refused before it asks for any file.

class CRoadTrafficNoise;
class CTrafficLane;

// Source positions of one lane at one point. Within the dialogs' limits a
// lane without stops has at most 18 million (10 km/h over 100 km at 0.01 s:
// 3.6 million for each of its five vehicle classes); real lanes have
// thousands. 10^8 positions, each computed, take an hour or more.
inline constexpr double kMaxLaneSteps = 1e8;
// (source position, prediction point) pairs of a run. The largest grid the
// prediction dialog spreads (1001 x 1001 points) over some ten lanes of a
// few kilometres gives about 10^10, at the dialog's shortest time step
// some 10^11. A pair whose source lies beyond the effective distance costs
// only the finding of its place, some 30 ns, one that is computed tens of
// microseconds and more: 10^12 pairs are hours of a processor's work even
// when none is computed.
inline constexpr double kMaxRunPairs = 1e12;

// Upper bound of the source positions the march of an ordinary lane places
// at one point with the time step dt: for each vehicle class the time it
// needs through the lane (the lane's speed between its running sections,
// each section's travel time with its decelerations, stops and signal
// queues) over dt, plus the signal patterns of its sections (the vehicle
// passing through, and in a practical section each vehicle queued on red
// at every step until the last has left). Computed from the fields without
// marching, in double: an absurd input gives a huge count or infinity,
// never an overflow. The lane's sections must pass the run's checks.
double CountLaneSteps(const CTrafficLane& lane, double dt);
// The same for a virtual lane of an elevated road: its length at its own
// speed over dt; 0 below 40 km/h, where it is not marched.
double CountVirtualLaneSteps(const CTrafficLane& lane, double dt);

// Throws the text that refuses the run of a checked model
// (CRoadTrafficNoise::CheckBeforeRun) when a lane or virtual lane has more
// than kMaxLaneSteps source positions, naming the first such one, or when
// the run has more than kMaxRunPairs pairs.
void CheckWorkBudget(const CRoadTrafficNoise& model);
