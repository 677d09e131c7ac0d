#pragma once
// Building walls as reflecting lines in plan, and the chains of mirror images
// of a prediction point in them, for the detailed method behind building
// groups. A wall reflects on the side away from its building's interior.
//
// In plan, a point lies at a segment's end within 0.01 m (the
// single-precision value), as in the rest of the building geometry.

#include <span>
#include <vector>

#include "model/Vertex2D.h"

class CArchive;

inline constexpr double kLineObstacleTolerance = static_cast<double>(0.01f);

// 1 when the line through A and B meets the segment C-D, or its line within
// the tolerance of C or D; X receives the point. Parallel lines give 0.
int LineMeetsSegment(const CVertex2D& A, const CVertex2D& B, const CVertex2D& C, const CVertex2D& D, CVertex2D& X);

// One edge of a building in plan. A value: held in vectors, copied whole.
class CLineObstacle {
 public:
  CVertex2D m_ptStart;         // corner k of the building
  CVertex2D m_ptEnd;           // corner (k + 1) mod 4
  int m_bInteriorOnRight = 0;  // 1: the building lies right of start -> end, 0: left

  // The two points, then the flag as a 32-bit int.
  void Serialize(CArchive& ar);

  // Mirror image of P in the edge's line.
  CVertex2D Mirror(const CVertex2D& P) const;
  // Sign (-1, 0, 1) of the side of the edge's line on which X lies, positive
  // on the left of start -> end.
  int GetSide(const CVertex2D& X) const;

  // 1 when the edge's line meets the line A-B at a point X on the segment A-B
  // or within the tolerance of A or B (X may lie outside the edge itself); X
  // receives it and strict is 1 when the edge and A-B cross properly. 0,
  // outputs untouched, otherwise (parallel lines included).
  int IntersectSegment(const CVertex2D& A, const CVertex2D& B, CVertex2D& X, int& strict) const;
  // The same for the segment from A to the mirror image of B: the reflection
  // point on the edge's line of the ray from B to A.
  int IntersectImageSegment(const CVertex2D& A, const CVertex2D& B, CVertex2D& X, int& strict) const;
  // 1 when the line from the mirror image of A through B meets the segment
  // C-D, or its line within the tolerance of C or D; X receives the point.
  int GetImageCrossing(const CVertex2D& A, const CVertex2D& B, const CVertex2D& C, const CVertex2D& D,
                       CVertex2D& X) const;
};

// One step of a chain of mirror images: the prediction point, its images in
// the reflecting edges in turn, then the source.
class CPathLineRInfo {
 public:
  // The reflecting edge of this step (none for the first and last record),
  // pointing into a line-obstacle vector that outlives the chain and is not
  // changed while the chain exists.
  const CLineObstacle* m_pLine = nullptr;
  CVertex2D m_ptImage;       // the point of this step
  CVertex2D m_ptReflection;  // where the ray of this step meets the edge's line
  // 1 for the first and last record; for a reflection 0 (no reflection
  // point), 1 (the ray crosses the edge) or 2 (the reflection point lies on
  // the edge's line beyond the edge or at its end).
  int m_nStatus = 0;
};

using CLineReflectionChain = std::vector<CPathLineRInfo>;

// Checks the chain from its source end back to the prediction point: each
// image must lie on the interior side of its edge (the reflection comes from
// outside), else 0. Sets the reflection points and statuses until a record
// without a reflection point ends the walk; status receives 0 then, else 2
// when some reflection point lies off its edge, else 1. Otherwise 1.
int CheckLineReflectionPoints(CLineReflectionChain& chain, int& status);

// Makes chain (its room kept) the chain from P over the edges of the
// sequence (1-based indices into lines) to S; true when the check accepts it.
bool MakeLineReflectionChain(std::span<const int> sequence, const CVertex2D& P, const CVertex2D& S,
                             const std::vector<CLineObstacle>& lines, CLineReflectionChain& chain);

// The chain from P over the edges of the sequence (1-based indices into
// lines) to S, appended to chains when the check accepts it.
void BuildLineReflectionPath(const std::vector<int>& sequence, const CVertex2D& P, const CVertex2D& S,
                             const std::vector<CLineObstacle>& lines, std::vector<CLineReflectionChain>& chains);

// Fills the sequence from position depth on with every edge number 1..count
// in lexicographic order and builds the chain of each complete sequence of
// the given length.
void EnumerateLineReflectionSequences(int depth, int length, int count, std::vector<int>& sequence,
                                      const CVertex2D& P, const CVertex2D& S, const std::vector<CLineObstacle>& lines,
                                      std::vector<CLineReflectionChain>& chains);
