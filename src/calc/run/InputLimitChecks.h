#pragma once
// The run's check that every number and kind of the scene lies within what
// the editors accept. A document may come from anywhere; values the editors
// never make (a negative absorption, a speed of a millionth of a km/h, a
// time step of a microsecond) would give NaN or absurd levels or a march
// without end.

class CRoadTrafficNoise;

// Throws the text naming the first item outside its range:
// "<label>の<item>(<value>)が<lo>～<hi>の範囲外です", or for a kind
// "<label>の<item>(<value>)が範囲外です".
void CheckInputLimits(const CRoadTrafficNoise& model);
