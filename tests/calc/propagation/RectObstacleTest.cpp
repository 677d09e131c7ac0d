/*
 * Checks CRectObstacle, a rectangle in 3D with per-edge diffraction flags, two absorption bands
 * and a transmission-loss band, against its defaults, Reset, segment crossing, side tests, side
 * bands, flagged edges, edge feet, edge lengths and archive round-trips. Each rectangle is built
 * from three points: the first two give edge 0, and the third sets only how far the rectangle
 * reaches across from edge 0. Table-driven tests give each case its own face and sentinel outputs,
 * so a value the code fails to write stays visible. The helpers fix which side is side 1, and
 * several tables depend on that.
 */
#include "calc/propagation/RectObstacle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "model/GeometryTestUtil.h"
#include "model/Wall.h"
#include "platform/core/Archive.h"

namespace {

using geometry_test::Near;

// An upright face in the plane y = 0: corners (0,0,0), (4,0,0), (4,0,3),
// (0,0,3). Its normal (c1 - c0) x (c2 - c0) points to -y, so side 1 is y < 0.
CRectObstacle UprightFace() {
  CRectObstacle f;
  // The third point gives only the reach across edge 0, so the far corners are (4,0,3) and
  // (0,0,3), not (7,0,3).
  f.m_rect = CMyRect({0, 0, 0}, {4, 0, 0}, {7, 0, 3});
  return f;
}

// A horizontal 10 m square at z = 0 whose side 1 faces up (or down).
CRectObstacle HorizontalFace(bool side1Up) {
  CRectObstacle f;
  // Swapping the second and third points reverses the normal, which moves side 1 from above the
  // plane to below it.
  if (side1Up)
    f.m_rect = CMyRect({0, 0, 0}, {10, 0, 0}, {0, 10, 0});
  else
    f.m_rect = CMyRect({0, 0, 0}, {0, 10, 0}, {10, 0, 0});
  return f;
}

void ExpectFlags(const int (&flags)[4], std::initializer_list<int> expected, const char* what) {
  // Compares the four flags against the first four entries of expected, so the list must have at
  // least four values.
  EXPECT_TRUE(std::equal(std::begin(flags), std::end(flags), expected.begin())) << what;
}

// The absorption bands default to 1.0, and the transmission loss defaults to 0.0.
TEST(RectObstacle, DefaultFaceReflectsNothingAndDiffractsOverItsUpperEdge) {
  const CRectObstacle f;
  EXPECT_EQ(f.m_rect, CMyRect());
  ExpectFlags(f.m_bLeftDiffraction, {1, 0, 0, 0}, "left diffraction");
  ExpectFlags(f.m_bRightDiffraction, {1, 0, 0, 0}, "right diffraction");
  ExpectFlags(f.m_bLeftReflDiffraction, {1, 0, 0, 0}, "left reflected diffraction");
  ExpectFlags(f.m_bRightReflDiffraction, {1, 0, 0, 0}, "right reflected diffraction");
  EXPECT_EQ(f.m_bReflects1, 1);
  EXPECT_EQ(f.m_bReflects2, 1);
  EXPECT_EQ(f.m_nWallKind, 0);
  EXPECT_EQ(f.m_nKind, EObstacleKind::Face);
  EXPECT_EQ(f.m_transmissionLoss, MakeUniformBand(0.0));
  EXPECT_EQ(f.m_absorption1, MakeUniformBand(1.0));
  EXPECT_EQ(f.m_absorption2, MakeUniformBand(1.0));
  EXPECT_EQ(f.m_absorption1.m_nType, EBandType::Single);
  EXPECT_TRUE(f.m_absorption1.m_strName.empty());
  EXPECT_EQ(f.m_nReflectionType1, 0);
  EXPECT_EQ(f.m_nReflectionType2, 0);
  EXPECT_EQ(f.m_nGroundKind, 0);
  EXPECT_TRUE(f.m_strName.empty());
  EXPECT_EQ(f.m_dEdgeCorrection, 0.0);
  EXPECT_EQ(f.m_bOnSourceGroundLine, 1);
  EXPECT_EQ(f.m_pOwner, nullptr);
}

// Every field gets a non-default value first, so the test can show which fields Reset sets back
// and which it leaves alone.
TEST(RectObstacle, ResetClearsAcousticsAndKeepsIdentity) {
  const CWall wall;
  CRectObstacle f = UprightFace();
  const CMyRect rect = f.m_rect;
  for (int k = 0; k < 4; ++k) {
    f.m_bLeftDiffraction[k] = f.m_bRightDiffraction[k] = 1;
    f.m_bLeftReflDiffraction[k] = f.m_bRightReflDiffraction[k] = 1;
  }
  f.m_bReflects1 = f.m_bReflects2 = 1;
  f.m_nWallKind = EWallKind::TopImproved;
  f.m_nKind = EObstacleKind::CompositeCentre;
  f.m_transmissionLoss.m_nType = EBandType::Octave;
  f.m_transmissionLoss.m_dValue = 25;
  f.m_transmissionLoss.m_dOctave[3] = 30;
  f.m_transmissionLoss.m_strName = u"tl";
  // Absorption 1 in octaves: only the octave values become 1.0.
  f.m_absorption1.m_nType = EBandType::Octave;
  // The single value and one third-octave value are set apart from the octave values, so the test
  // can show that Reset rewrites only the arrays of the band's own type.
  f.m_absorption1.m_dValue = 0.2;
  std::fill(std::begin(f.m_absorption1.m_dOctave), std::end(f.m_absorption1.m_dOctave), 0.3);
  f.m_absorption1.m_dThird[5] = 0.4;
  f.m_absorption2.m_dValue = 0.5;
  f.m_nReflectionType1 = f.m_nReflectionType2 = EReflectionType::Scattered;
  f.m_nGroundKind = EGroundKind::Grassland;
  f.m_strName = u"壁1";
  f.m_dEdgeCorrection = -2.5;
  f.m_bOnSourceGroundLine = 0;
  f.m_pOwner = &wall;

  // Reset keeps the face's geometry, kinds, name and owner. It zeroes the flags and the
  // transmission loss and sets absorption back to 1.0.
  f.Reset();

  for (const auto* flags : {&f.m_bLeftDiffraction, &f.m_bRightDiffraction, &f.m_bLeftReflDiffraction,
                            &f.m_bRightReflDiffraction})
    ExpectFlags(*flags, {0, 0, 0, 0}, "diffraction flags");
  EXPECT_EQ(f.m_bReflects1, 0);
  EXPECT_EQ(f.m_bReflects2, 0);
  // The transmission loss keeps its type and name, and only its numbers become zero.
  EXPECT_EQ(f.m_transmissionLoss.m_nType, EBandType::Octave);
  EXPECT_EQ(f.m_transmissionLoss.m_strName, u"tl");
  EXPECT_EQ(f.m_transmissionLoss.m_dValue, 0.0);
  EXPECT_EQ(f.m_transmissionLoss.m_dOctave[3], 0.0);
  EXPECT_EQ(f.m_absorption1.m_nType, EBandType::Octave);
  EXPECT_TRUE(f.m_absorption1.IsAll(1.0));
  EXPECT_EQ(f.m_absorption1.m_dValue, 0.2);
  EXPECT_EQ(f.m_absorption1.m_dThird[5], 0.4);
  // Absorption 2 is still of the single type, so its single value is the one set back to 1.0.
  EXPECT_EQ(f.m_absorption2.m_dValue, 1.0);
  EXPECT_EQ(f.m_nReflectionType1, 0);
  EXPECT_EQ(f.m_nReflectionType2, 0);
  EXPECT_EQ(f.m_nGroundKind, 0);
  EXPECT_EQ(f.m_dEdgeCorrection, 0.0);
  EXPECT_EQ(f.m_bOnSourceGroundLine, 1);
  // Kept.
  EXPECT_EQ(f.m_rect, rect);
  EXPECT_EQ(f.m_nWallKind, EWallKind::TopImproved);
  EXPECT_EQ(f.m_nKind, EObstacleKind::CompositeCentre);
  EXPECT_EQ(f.m_strName, u"壁1");
  EXPECT_EQ(f.m_pOwner, &wall);
}

// The expected result of IntersectSegment: a return of 1 means the segment meets the plane, with X
// its crossing point, and inside is 1 when X lies on the rectangle within the edge margin.
struct SegmentCase {
  const char* name;
  CMyRect rect;
  CVector3D P, Q;
  int result;
  CVector3D X;  // expected crossing; the untouched sentinel when result is 0
  int inside;
};

// kUpright has edge 0 along +x with length 4 and edge 1 along +z with length 3.
const CMyRect kUpright({0, 0, 0}, {4, 0, 0}, {7, 0, 3});
// Tilted face: corners (0,0,0), (4,0,0), (4,3,4), (0,3,4); unit normal
// (0, -0.8, 0.6).
const CMyRect kTilted({0, 0, 0}, {4, 0, 0}, {0, 3, 4});
// X starts at this value, so each case with a return of 0 can show that X was left untouched.
const CVector3D kSentinel{-99, -99, -99};

// For the tilted face the plane is -0.8y + 0.6z = 0. P gives 3 and Q gives -2.4, so t = 3/5.4 =
// 5/9 and X = (2, 3*5/9, 5 - 5*5/9) = (2, 5/3, 20/9). An end within about 1e-6 m of the plane is
// itself X, with no projection onto the plane, as the 5e-7 case shows. 1e-5 m already counts as
// off the plane. The edge margin lets 0.5 mm through and rejects 10 mm.
const SegmentCase kSegmentCases[] = {
    {"crossing inside", kUpright, {2, -1, 1}, {2, 3, 1}, 1, {2, 0, 1}, 1},
    {"crossing a tilted face", kTilted, {2, 0, 5}, {2, 3, 0}, 1, {2, 5.0 / 3.0, 20.0 / 9.0}, 1},
    {"start exactly on the plane", kUpright, {2, 0, 1}, {2, 5, 1}, 1, {2, 0, 1}, 1},
    {"end exactly on the plane", kUpright, {1, 2, 2}, {3, 0, 1}, 1, {3, 0, 1}, 1},
    // 5e-7 m off the plane on the same side as the other end: still taken as
    // meeting the plane at that end.
    {"end 5e-7 m off counts as on", kUpright, {2, -5e-7, 1}, {2, -3, 1}, 1, {2, -5e-7, 1}, 1},
    {"lying in the plane across the face", kUpright, {-1, 0, 1}, {5, 0, 2}, 0, kSentinel, 0},
    {"within 1e-6 m of the plane at both ends", kUpright, {-1, 5e-7, 1}, {5, -5e-7, 2}, 0, kSentinel, 0},
    {"0.5 mm beyond the end edge is inside", kUpright, {4.0005, -1, 1.5}, {4.0005, 1, 1.5}, 1,
     {4.0005, 0, 1.5}, 1},
    {"0.4 mm above the upper edge is inside", kUpright, {2, -1, 3.0004}, {2, 1, 3.0004}, 1, {2, 0, 3.0004}, 1},
    {"10 mm beyond the end edge is outside", kUpright, {4.01, -1, 1.5}, {4.01, 1, 1.5}, 1, {4.01, 0, 1.5}, 0},
    {"crossing the plane far away", kUpright, {20, -1, 1}, {20, 1, 1}, 1, {20, 0, 1}, 0},
    {"both ends on side 1", kUpright, {2, -1, 1}, {2, -2, 1}, 0, kSentinel, 0},
    {"both ends on side 2", kUpright, {2, 1e-5, 1}, {2, 2, 1}, 0, kSentinel, 0},
};

TEST(RectObstacle, IntersectSegment) {
  for (const SegmentCase& c : kSegmentCases) {
    SCOPED_TRACE(c.name);
    CRectObstacle f;
    f.m_rect = c.rect;
    CVector3D X = kSentinel;
    // The value 7 is neither 0 nor 1, so the test can check that inside is written even when the
    // return is 0.
    int inside = 7;
    EXPECT_EQ(f.IntersectSegment(c.P, c.Q, X, inside), c.result);
    EXPECT_EQ(inside, c.inside);
    if (c.result == 0)
      EXPECT_EQ(X, kSentinel);
    else
      EXPECT_TRUE(Near(X, c.X));
  }
}

// A repeated first point gives edge 0 no length, so the face has no plane. Even a segment through
// the points reports no crossing, sets inside to 0 and leaves X untouched.
TEST(RectObstacle, IntersectSegmentOfAFaceWithoutAreaMeetsNothing) {
  CRectObstacle f;
  f.m_rect = CMyRect({1, 2, 3}, {1, 2, 3}, {5, 5, 5});
  CVector3D X = kSentinel;
  int inside = 7;
  EXPECT_EQ(f.IntersectSegment({0, 0, 0}, {9, 9, 9}, X, inside), 0);
  EXPECT_EQ(inside, 0);
  EXPECT_EQ(X, kSentinel);
}

// GetSide returns 1 for side 1 and -1 for side 2. It looks only at the infinite plane, so a point
// on the plane far off the rectangle still gives 0.
TEST(RectObstacle, GetSideOfAnUprightFace) {
  const CRectObstacle f = UprightFace();
  EXPECT_EQ(f.GetSide({2, -0.5, 1}), 1);
  EXPECT_EQ(f.GetSide({9, 3, -4}), -1);
  EXPECT_EQ(f.GetSide({-7, 0, 12}), 0);  // on the plane, off the rectangle
}

// Side bands of a face whose side 1 absorbs 0.3 ("one") and side 2 0.6 ("two").
struct SideBandCase {
  const char* name;
  CRectObstacle face;
  int kind;
  CVector3D P;
  // GetSideBands returns the absorption band that faces P and writes the other band into its
  // second argument.
  int expectSide;  // 1: band 1 faces P, 2: band 2, 0: two bands of 1.0
};

// Each case copies its face, so the loop below can change the kind and bands of one case without
// touching the others.
std::vector<SideBandCase> SideBandCases() {
  const CRectObstacle up = HorizontalFace(true);
  const CRectObstacle down = HorizontalFace(false);
  const CRectObstacle upright = UprightFace();
  std::vector<SideBandCase> cases = {
      {"above a face whose side 1 is up", up, EObstacleKind::Face, {5, 5, 1}, 1},
      {"below it", up, EObstacleKind::BridgeUnderside, {5, 5, -1}, 2},
      {"above a face whose side 1 is down", down, EObstacleKind::GroundSurface, {5, 5, 1}, 2},
      {"on an upright face, ground kind: the probe sees no side", upright, EObstacleKind::GroundSurface,
       {2, 0, 1}, 2},
  };
  // On the plane the probe goes up for 6, 7, 10 and down for 9, 11, 12.
  for (int kind : {6, 7, 10}) {
    cases.push_back({"on an up face, probe above", up, kind, {5, 5, 0}, 1});
    cases.push_back({"on a down face, probe above", down, kind, {5, 5, 0}, 2});
  }
  for (int kind : {9, 11, 12}) {
    cases.push_back({"on an up face, probe below", up, kind, {5, 5, 0}, 2});
    cases.push_back({"on a down face, probe below", down, kind, {5, 5, 0}, 1});
  }
  for (int kind : {1, 2, 3, 4, 5, 8, 13}) {
    cases.push_back({"on a face that is not probed", up, kind, {5, 5, 0}, 0});
    cases.push_back({"on an upright face that is not probed", upright, kind, {2, 0, 1}, 0});
  }
  return cases;
}

TEST(RectObstacle, GetSideBands) {
  for (SideBandCase& c : SideBandCases()) {
    SCOPED_TRACE(testing::Message() << c.name << ", kind " << c.kind);
    // The range-for keeps the returned vector alive for the whole loop, so this reference stays
    // valid while the case's face is changed.
    CRectObstacle& f = c.face;
    f.m_nKind = c.kind;
    f.m_absorption1 = MakeUniformBand(0.3);
    f.m_absorption1.m_strName = u"one";
    f.m_absorption2 = MakeUniformBand(0.6);
    // Band 2 differs from band 1 in type and name as well as value, so a swapped result fails the
    // comparison.
    f.m_absorption2.m_nType = EBandType::Octave;
    f.m_absorption2.m_strName = u"two";
    // other starts at 0.9, so each case proves that GetSideBands overwrites it.
    CBand other = MakeUniformBand(0.9);
    const CBand result = f.GetSideBands(c.P, other);
    switch (c.expectSide) {
      case 1:
        EXPECT_EQ(result, f.m_absorption1);
        EXPECT_EQ(other, f.m_absorption2);
        break;
      case 2:
        EXPECT_EQ(result, f.m_absorption2);
        EXPECT_EQ(other, f.m_absorption1);
        break;
      default:
        EXPECT_EQ(result, MakeUniformBand(1.0));
        EXPECT_EQ(other, MakeUniformBand(1.0));
        EXPECT_TRUE(result.m_strName.empty());
    }
  }
}

// Only the reflected-sound flags count: left for a point on side 1 and right for side 2. pairs
// counts the opposite edges, (0,2) and (1,3), that are both flagged. second is the index of the
// second flagged edge in index order, or -1 when fewer than two are flagged.
struct FlaggedEdgeCase {
  const char* name;
  int left[4];
  int right[4];
  CVector3D P;  // y < 0 is side 1, y > 0 side 2 of the upright face
  int pairs;
  int second;
};

// Worked example: {0,0,1,1} has two flagged edges, 2 and 3, so second is 3, but they are
// neighbours, so pairs is 0. On the plane, no side's flags apply, so the results are 0 and -1 even
// with every flag set.
const FlaggedEdgeCase kFlaggedEdgeCases[] = {
    {"side 1, upper and lower", {1, 0, 1, 0}, {1, 1, 1, 1}, {2, -1, 1}, 1, 2},
    {"side 2, all four", {1, 0, 1, 0}, {1, 1, 1, 1}, {2, 1, 1}, 2, 1},
    {"side 1, both ends", {0, 1, 0, 1}, {0, 0, 0, 0}, {2, -1, 1}, 1, 3},
    {"side 1, upper only", {1, 0, 0, 0}, {1, 1, 1, 1}, {2, -1, 1}, 0, -1},
    {"side 1, neighbouring edges", {0, 0, 1, 1}, {1, 0, 1, 0}, {2, -1, 1}, 0, 3},
    {"side 2, any non-zero value counts", {0, 0, 0, 0}, {2, -1, 0, 0}, {2, 1, 1}, 0, 1},
    {"on the plane", {1, 1, 1, 1}, {1, 1, 1, 1}, {2, 0, 1}, 0, -1},
};

TEST(RectObstacle, FlaggedEdgesOfTheSideFacingThePoint) {
  for (const FlaggedEdgeCase& c : kFlaggedEdgeCases) {
    SCOPED_TRACE(c.name);
    CRectObstacle f = UprightFace();
    std::copy(std::begin(c.left), std::end(c.left), f.m_bLeftReflDiffraction);
    std::copy(std::begin(c.right), std::end(c.right), f.m_bRightReflDiffraction);
    // The direct-sound flags play no part.
    std::fill(std::begin(f.m_bLeftDiffraction), std::end(f.m_bLeftDiffraction), 1);
    // All four direct-sound flags are set and the results must not change, which shows that only
    // the reflected-sound flags are read.
    EXPECT_EQ(f.CountFlaggedEdgePairs(c.P), c.pairs);
    EXPECT_EQ(f.GetSecondFlaggedEdge(c.P), c.second);
  }
}

// GetEdgeFoot projects P onto the line of edge k, which runs from corner k to corner k+1. within
// is 1 when the foot falls between those corners, with the corners themselves included.
struct EdgeFootCase {
  const char* name;
  CMyRect rect;
  int k;
  CVector3D P;
  CVector3D foot;
  int within;
};

// An edge A of zero length, and a face whose opposite edge lies on edge A
// (edges 1 and 3 of zero length).
const CMyRect kNoEdgeA({1, 2, 3}, {1, 2, 3}, {5, 5, 5});
const CMyRect kFlat({0, 0, 0}, {4, 0, 0}, {9, 0, 0});

// Edge 2 of kUpright runs from (4,0,3) to (0,0,3), so a foot at x = 5 lies before its start. For a
// zero-length edge, the foot is that edge's start corner and within is 1.
const EdgeFootCase kEdgeFootCases[] = {
    {"on edge 0", kUpright, 0, {2, -1, 5}, {2, 0, 0}, 1},
    {"before the start of edge 0", kUpright, 0, {-1, 2, 1}, {-1, 0, 0}, 0},
    {"beyond the end of edge 0", kUpright, 0, {5, 0, 1}, {5, 0, 0}, 0},
    {"exactly at the start of edge 0", kUpright, 0, {0, 1, 1}, {0, 0, 0}, 1},
    {"exactly at the end of edge 0", kUpright, 0, {4, 3, 2}, {4, 0, 0}, 1},
    {"on edge 1", kUpright, 1, {1, 1, 1.5}, {4, 0, 1.5}, 1},
    {"before the start of edge 2", kUpright, 2, {5, 1, 1}, {5, 0, 3}, 0},
    {"beyond the end of edge 3", kUpright, 3, {0, 0, -4}, {0, 0, -4}, 0},
    {"zero-length edge A", kNoEdgeA, 0, {7, 7, 7}, {1, 2, 3}, 1},
    {"zero-length edge 1", kFlat, 1, {2, 2, 2}, {4, 0, 0}, 1},
    {"zero-length edge 3", kFlat, 3, {2, 2, 2}, {0, 0, 0}, 1},
};

TEST(RectObstacle, GetEdgeFoot) {
  for (const EdgeFootCase& c : kEdgeFootCases) {
    SCOPED_TRACE(c.name);
    CRectObstacle f;
    f.m_rect = c.rect;
    CVector3D foot = kSentinel;
    int within = 7;
    // foot and within start at values the correct results never take, so a missed write fails the
    // test.
    f.GetEdgeFoot(c.P, c.k, foot, within);
    EXPECT_TRUE(Near(foot, c.foot));
    EXPECT_EQ(within, c.within);
  }
}

// Edges 0 and 2 have the length of edge A. Edges 1 and 3 have the reach of the third point across
// it: 5 for kTilted, because |(0,3,4)| = 5.
TEST(RectObstacle, GetEdgeLength) {
  const struct {
    CMyRect rect;
    double lengths[4];
  } cases[] = {
      {kUpright, {4, 3, 4, 3}},
      {kTilted, {4, 5, 4, 5}},
      {kFlat, {4, 0, 4, 0}},
      {kNoEdgeA, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    CRectObstacle f;
    f.m_rect = c.rect;
    // A tolerance is needed because some lengths come from square roots, such as 5 for the tilted
    // face.
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(f.GetEdgeLength(k), c.lengths[k], 1e-12) << "edge " << k;
  }
}

// A face with a distinct value in every stored field.
CRectObstacle FilledFace() {
  // Every stored field gets a value of its own, so the byte comparison below can tell where any
  // two fields have been swapped.
  CRectObstacle f;
  f.m_rect = CMyRect({1.5, -2, 0.25}, {7, 3, 0.25}, {0, 0, 4});
  const int left[4] = {1, 0, 1, 0}, right[4] = {0, 1, 0, 1}, leftRefl[4] = {1, 1, 0, 0},
            rightRefl[4] = {0, 0, 1, 1};
  std::copy(left, left + 4, f.m_bLeftDiffraction);
  std::copy(right, right + 4, f.m_bRightDiffraction);
  std::copy(leftRefl, leftRefl + 4, f.m_bLeftReflDiffraction);
  std::copy(rightRefl, rightRefl + 4, f.m_bRightReflDiffraction);
  f.m_nWallKind = 7;
  f.m_bReflects1 = 0;
  f.m_bReflects2 = 1;
  f.m_nKind = 11;
  f.m_transmissionLoss.m_nType = EBandType::Octave;
  for (int i = 0; i < CBand::kOctaveCount; ++i) f.m_transmissionLoss.m_dOctave[i] = 10 + i;
  f.m_transmissionLoss.m_strName = u"透過損失";
  f.m_absorption1.m_nType = EBandType::ThirdOctave;
  for (int i = 0; i < CBand::kThirdCount; ++i) f.m_absorption1.m_dThird[i] = 0.01 * i;
  f.m_absorption1.m_strName = u"a1";
  f.m_absorption2.m_dValue = 0.75;
  f.m_absorption2.m_strName = u"a2";
  f.m_nReflectionType1 = 1;
  f.m_nReflectionType2 = 0;
  f.m_nGroundKind = 3;
  f.m_strName = u"高架裏面";
  return f;
}

TEST(RectObstacle, SerializeWritesTheFieldsInOrderAndReadsThemBack) {
  CRectObstacle f = FilledFace();
  // Not stored: they come back as defaults.
  f.m_dEdgeCorrection = -3;
  f.m_bOnSourceGroundLine = 0;

  // The expected bytes are written field by field in the order Serialize must use: rect, the four
  // flag arrays, wall kind, the two reflect flags, kind, the three bands, the two reflection
  // types, ground kind and name.
  CArchive expected;
  CMyRect rect = f.m_rect;
  rect.Serialize(expected);
  for (const int* flags : {f.m_bLeftDiffraction, f.m_bRightDiffraction, f.m_bLeftReflDiffraction,
                           f.m_bRightReflDiffraction})
    for (int k = 0; k < 4; ++k) expected << std::int32_t{flags[k]};
  expected << std::int32_t{7} << std::int32_t{0} << std::int32_t{1} << std::int32_t{11};
  for (CBand b : {f.m_transmissionLoss, f.m_absorption1, f.m_absorption2}) b.Serialize(expected);
  expected << std::int32_t{1} << std::int32_t{0} << std::int32_t{3} << f.m_strName;

  CArchive out;
  f.Serialize(out);
  ASSERT_EQ(out.GetBuffer(), expected.GetBuffer());

  CArchive in(out.GetBuffer());
  CRectObstacle g;
  g.Serialize(in);
  // Reading must use up every byte, which shows that the reader takes the same fields the writer
  // gave.
  EXPECT_EQ(in.GetRemaining(), 0u);
  const CRectObstacle filled = FilledFace();
  EXPECT_EQ(g.m_rect, filled.m_rect);
  EXPECT_TRUE(std::equal(g.m_bLeftDiffraction, g.m_bLeftDiffraction + 4, filled.m_bLeftDiffraction));
  EXPECT_TRUE(std::equal(g.m_bRightReflDiffraction, g.m_bRightReflDiffraction + 4, filled.m_bRightReflDiffraction));
  EXPECT_EQ(g.m_transmissionLoss, filled.m_transmissionLoss);
  EXPECT_EQ(g.m_absorption1, filled.m_absorption1);
  EXPECT_EQ(g.m_absorption2, filled.m_absorption2);
  EXPECT_EQ(g.m_strName, filled.m_strName);
  EXPECT_EQ(g.m_dEdgeCorrection, 0.0);
  EXPECT_EQ(g.m_bOnSourceGroundLine, 1);

  // Writing the face that was read back must give the same bytes again.
  CArchive again;
  g.Serialize(again);
  EXPECT_EQ(again.GetBuffer(), out.GetBuffer());
}

TEST(RectObstacle, SerializeOfATruncatedFaceThrows) {
  CRectObstacle f = FilledFace();
  CArchive out;
  f.Serialize(out);
  std::vector<std::uint8_t> bytes = out.GetBuffer();
  // Dropping the last byte cuts the name short, so reading must throw instead of returning a
  // partly read face.
  bytes.pop_back();
  CArchive in(std::move(bytes));
  CRectObstacle g;
  EXPECT_THROW(g.Serialize(in), CArchiveException);
}

}  // namespace
