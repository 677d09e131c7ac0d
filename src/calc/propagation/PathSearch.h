#pragma once
// The propagation paths from one source point to one prediction point: the
// direct path and the paths over one or two specular reflections on faces of
// the obstacle list, found by the image method. Each leg carries its routes
// (straight or over diffraction edges); where a leg next to a reflection is
// diffracted, the path is forked so that the edge is also tried on the other
// side of the reflection.
//
// The obstacle list is only read: it is neither copied nor changed, and the
// paths point into it, so it must outlive them unchanged.
//
// Face-side numbers: with n faces, 1..n stand for side 1 of face 1..n in
// list order and n + 1..2n for side 2.

#include <vector>

#include "calc/propagation/ObstacleFaces.h"
#include "calc/propagation/PropagationPaths.h"
#include "calc/propagation/RectObstacle.h"
#include "model/PredictivePoint.h"
#include "model/Vector3D.h"

// Appends to result every valid path from the source to the receiver: the
// direct path first, then those over one reflection, then over two (face
// sides in lexicographic order). The receiver's touch distance is the one
// length tolerance of the search.
void FindPropagationPaths(const CVector3D& source, const CPredictivePoint& receiver, const CObstacleFaces& obstacles,
                          std::vector<CPropagationPaths>& result);

// Runs every sequence of `length` face-side numbers 1..count that agrees
// with sequence[0..depth) through SetUpReflectionPath, in lexicographic
// order, filling sequence from position depth on. A face side that cannot
// reflect ends its branch at once, and so does a last face side that the
// source's image lies in front of while the receiver does not: no path
// through it could be traced.
void EnumerateReflectionSequences(int depth, int length, int count, std::vector<int>& sequence, const CVector3D& source,
                                  const CPredictivePoint& receiver, const CObstacleFaces& obstacles,
                                  std::vector<CPropagationPaths>& result);

// Builds the path of one sequence of face sides (empty: the direct path),
// places the mirror images and traces it. A sequence naming a face side that
// does not reflect (no reflect flag, or absorption 1.0 in every band) is
// skipped.
void SetUpReflectionPath(const std::vector<int>& sequence, const CVector3D& source, const CPredictivePoint& receiver,
                         const CObstacleFaces& obstacles, std::vector<CPropagationPaths>& result);

// Fixes the reflection points and the routes of the path's nodes from node
// `index` back to the source, forking where a leg next to a reflection is
// diffracted (the forks are appended before the path itself), and appends
// the path when it is valid. A geometric failure drops the path silently.
void TracePath(const CObstacleFaces& obstacles, std::vector<CPropagationPaths>& result, double touch, int index,
               CPropagationPaths& path);

// Rewrites the reflection points of the path from their neighbouring points
// (edge points of diffracted legs) and checks them. Returns 0 when a point
// cannot be placed, a neighbouring point lies within the touch distance of
// the face's plane, or a point outside its face lets too little sound
// through; else 1. A path without reflection is valid. Reflectors of the
// list `faces` are met through its stored geometry (the same results).
int ValidatePath(double touch, CPropagationPaths& path, const CObstacleFaces& faces = CObstacleFaces());
