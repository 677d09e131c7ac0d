// Building walls as reflecting lines in plan, their crossing tests, and the
// chains of mirror images of a prediction point that lead back to a source.

#include "calc/propagation/LineObstacle.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "model/Building.h"
#include "model/PlanPolygon.h"
#include "model/Vertex2D.h"
#include "platform/core/Archive.h"

namespace {

// True when X lies within kLineObstacleTolerance of either end, so a crossing that rounding puts
// just past an end still counts.
bool NearEither(const CVertex2D& X, const CVertex2D& A, const CVertex2D& B) {
  return (X - A).GetLength() <= kLineObstacleTolerance || (X - B).GetLength() <= kLineObstacleTolerance;
}

// Record for an end of a chain, P or S: image and reflection point are the point itself, and its
// status of 1 counts as valid.
CPathLineRInfo EndRecord(const CVertex2D& pt) {
  CPathLineRInfo r;
  r.m_ptImage = pt;
  r.m_ptReflection = pt;
  r.m_nStatus = 1;
  return r;
}

}  // namespace

// Start, end and the interior flag are exchanged in this order, so loading reads exactly what
// storing wrote.
void CLineObstacle::Serialize(CArchive& ar) {
  m_ptStart.Serialize(ar);
  m_ptEnd.Serialize(ar);
  ar.Exchange(m_bInteriorOnRight);
}

CVertex2D CLineObstacle::Mirror(const CVertex2D& P) const { return CVertex2D::MirrorInLine(P, m_ptStart, m_ptEnd); }

// +1 when X lies left of start-to-end, -1 right, 0 on the line.
int CLineObstacle::GetSide(const CVertex2D& X) const {
  const double c = Cross(m_ptEnd - m_ptStart, X - m_ptStart);
  return (c > 0) - (c < 0);
}

// Crosses the wall's whole line, not only the wall, with A-B. The crossing is kept when A-B's
// position test gives 1 or it lies near A or B; strict then reports whether A-B and the wall
// themselves cross, which the chain check turns into status 1 or 2.
int CLineObstacle::IntersectSegment(const CVertex2D& A, const CVertex2D& B, CVertex2D& X, int& strict) const {
  CVertex2D x;
  if (!m_ptStart.IntersectLines(m_ptEnd, A, B, x)) return 0;
  if (A.GetPositionOnSegment(B, x) != 1 && !NearEither(x, A, B)) return 0;
  strict = m_ptStart.SegmentsCross(m_ptEnd, A, B);
  X = x;
  return 1;
}

int CLineObstacle::IntersectImageSegment(const CVertex2D& A, const CVertex2D& B, CVertex2D& X, int& strict) const {
  return IntersectSegment(A, Mirror(B), X, strict);
}

int LineMeetsSegment(const CVertex2D& A, const CVertex2D& B, const CVertex2D& C, const CVertex2D& D, CVertex2D& X) {
  CVertex2D x;
  if (!A.IntersectLines(B, C, D, x)) return 0;
  if (C.GetPositionOnSegment(D, x) != 1 && !NearEither(x, C, D)) return 0;
  X = x;
  return 1;
}

// Line from the mirror image of A through B, against the segment C-D.
int CLineObstacle::GetImageCrossing(const CVertex2D& A, const CVertex2D& B, const CVertex2D& C, const CVertex2D& D,
                                    CVertex2D& X) const {
  return LineMeetsSegment(Mirror(A), B, C, D, X);
}

void CBuilding::GetEdgeLines(std::vector<CLineObstacle>& lines) const {
  // The centroid of three corners lies inside the footprint, so its side of
  // edge 0 is the interior's side of every edge of the rectangle.
  const CVertex2D c = GetPolygonCentroid({m_corners[0], m_corners[1], m_corners[2]});
  // A positive cross product puts the centroid left of edge 0, so the interior is left and the
  // flag is 0. All four edges get the same flag, and they are appended to lines without clearing
  // it.
  const int interiorOnRight = Cross(m_corners[1] - m_corners[0], c - m_corners[0]) > 0 ? 0 : 1;
  for (int k = 0; k < 4; ++k) lines.push_back({m_corners[k], m_corners[(k + 1) % 4], interiorOnRight});
}

// The chain holds P at index 0, the images in sequence order, and S last. Returns 0 for a record
// without a line or an image off its interior side. Otherwise it returns 1 with status 0 when a
// reflection point misses, 2 when any earlier one only touched, else 1.
int CheckLineReflectionPoints(CLineReflectionChain& chain, int& status) {
  status = 0;
  // From the image next to the source back to the first image.
  for (int k = static_cast<int>(chain.size()) - 2; k >= 1; --k) {
    CPathLineRInfo& rec = chain[static_cast<std::size_t>(k)];
    if (rec.m_pLine == nullptr) return 0;
    const CLineObstacle& edge = *rec.m_pLine;
    // The image lies behind the wall, on its building's side: the sound
    // comes from outside.
    const bool imageOnLeft = edge.GetSide(rec.m_ptImage) > 0;
    // An image exactly on the line counts as not left, so it passes only when the interior is on
    // the right.
    if (imageOnLeft == (edge.m_bInteriorOnRight != 0)) return 0;

    int strict = 0;
    CVertex2D X;
    // The segment runs from the next record's reflection point toward the source: for the last
    // image that is S itself.
    if (edge.IntersectSegment(chain[static_cast<std::size_t>(k) + 1].m_ptReflection, rec.m_ptImage, X, strict)) {
      rec.m_ptReflection = X;
      rec.m_nStatus = strict ? 1 : 2;
    } else {
      rec.m_nStatus = 0;
    }
    if (status != 2) status = rec.m_nStatus;
    if (rec.m_nStatus == 0) {
      status = 0;
      return 1;
    }
  }
  if (status != 2) status = 1;
  return 1;
}

// Entries of sequence are 1-based line numbers, and lines.at throws for any outside
// 1..lines.size(). Each record points into lines, so that vector must outlive the chain. Records
// whose status is 0 remain in an accepted chain.
bool MakeLineReflectionChain(std::span<const int> sequence, const CVertex2D& P, const CVertex2D& S,
                             const std::vector<CLineObstacle>& lines, CLineReflectionChain& chain) {
  chain.clear();
  chain.push_back(EndRecord(P));
  for (int e : sequence) {
    const CLineObstacle& line = lines.at(static_cast<std::size_t>(e - 1));
    CPathLineRInfo r;
    r.m_pLine = &line;
    r.m_ptImage = line.Mirror(chain.back().m_ptImage);
    r.m_ptReflection = r.m_ptImage;
    r.m_nStatus = 0;
    chain.push_back(r);
  }
  chain.push_back(EndRecord(S));
  int status = 0;
  return CheckLineReflectionPoints(chain, status) != 0;
}

void BuildLineReflectionPath(const std::vector<int>& sequence, const CVertex2D& P, const CVertex2D& S,
                             const std::vector<CLineObstacle>& lines, std::vector<CLineReflectionChain>& chains) {
  CLineReflectionChain chain;
  chain.reserve(sequence.size() + 2);
  if (MakeLineReflectionChain(sequence, P, S, lines, chain)) chains.push_back(std::move(chain));
}

// Tries every sequence of length entries drawn from 1..count, repeats included: length 2 and count
// 3 give 9 chains. A length of 0 builds the single direct chain P-S.
void EnumerateLineReflectionSequences(int depth, int length, int count, std::vector<int>& sequence,
                                      const CVertex2D& P, const CVertex2D& S, const std::vector<CLineObstacle>& lines,
                                      std::vector<CLineReflectionChain>& chains) {
  if (depth >= length) {
    BuildLineReflectionPath(sequence, P, S, lines, chains);
    return;
  }
  if (sequence.size() < static_cast<std::size_t>(length)) sequence.resize(static_cast<std::size_t>(length));
  for (int e = 1; e <= count; ++e) {
    sequence[static_cast<std::size_t>(depth)] = e;
    EnumerateLineReflectionSequences(depth + 1, length, count, sequence, P, S, lines, chains);
  }
}
