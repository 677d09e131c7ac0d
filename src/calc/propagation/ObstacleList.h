#pragma once
// Helpers of the obstacle list of a source and a prediction point: the
// search rectangle around a line, and the test that keeps a ground face off
// an embankment shoulder's own slope face.

#include <vector>

#include "calc/propagation/RectObstacle.h"
#include "model/PredictivePoint.h"
#include "model/Vector3D.h"
#include "model/Vertex2D.h"

// Replaces corners by the plan rectangle of width w centred on the line from
// A to B and reaching e beyond A and beyond B: A + h n - e u, B + h n + e u,
// B - h n + e u, A - h n - e u, with h = w / 2, u the plan unit vector from A
// to B and n its left normal. When A and B coincide in plan the rectangle
// keeps its width and length along the plan direction fallback.
void MakeCorridorRectangle(const CVector3D& A, const CVector3D& B, double w, double e,
                           std::vector<CVertex2D>& corners, const CVertex2D& fallback = kUnitX2D);

// The search rectangle for the walls and undersides near the line from S to
// the point: as wide as the point's obstacle search width and reaching half
// that width beyond S and beyond the point.
void MakeSearchRectangle(const CVector3D& S, const CPredictivePoint& point, std::vector<CVertex2D>& corners);

// True when side 1 of the face is its upper side: the side on which the
// face's centre raised by 10 m lies.
bool IsSide1Upper(const CRectObstacle& face);

// 0 when a shoulder face of the list (kinds 7, 8, 9) whose first two points
// are exactly A and B holds the centre of the rectangle (A, B, C): a ground
// face in that plane would repeat the shoulder's slope. Else 1.
int IsFreeOfShoulderFaces(const std::vector<CRectObstacle>& obstacles, const CVector3D& A, const CVector3D& B,
                          const CVector3D& C);
