// The display transforms of a view and the records that carry them in the
// document file.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "docfile/Display.h"
#include "docfile/KerodinViewData.h"
#include "platform/core/ViewInfo.h"
#include "model/GeometryTestUtil.h"
#include "model/Polyline.h"
#include "support/ArchiveTestUtil.h"

namespace {

using archive_test::Bytes;
using archive_test::Form;
using archive_test::LoadInto;
using archive_test::Store;
using geometry_test::Near;

// Builds a display straight from its fields, without SetPixelsPerUnit, so the axes are used
// exactly as given.
CDisplay Transform(CVertex2D origin, CVertex2D x, CVertex2D y, CVertex2D z, double scale) {
  CDisplay d;
  d.m_origin = origin;
  d.m_axisX = x;
  d.m_axisY = y;
  d.m_axisZ = z;
  d.m_scale = scale;
  return d;
}

// World to image as a view sets it up for an image of the given size: 100 m
// span the width and y points up.
CDisplay ViewWorldToImage(double width, double height) {
  // The origin sits at the image's bottom-left corner with axisY pointing down on the device, so
  // larger world y moves up; SetPixelsPerUnit(500, 100) then gives 5 pixels per metre.
  CDisplay d = Transform({0, height}, {1, 0}, {0, -1}, {0, 0}, 1);
  d.SetPixelsPerUnit(width, 100);
  return d;
}

TEST(Display, ForwardMapping) {
  const CDisplay d = Transform({10, 20}, {2, 0}, {0, -3}, {0.5, 0.25}, 1.5);
  // LogicalToDevice is origin plus scale times (x·axisX + y·axisY + z·axisZ): for (1, 2, 4) the
  // axes give (2, 0) + (0, -6) + (2, 1) = (4, -5), scaled by 1.5.
  EXPECT_TRUE(Near(d.LogicalToDevice(1, 2, 4), {10 + 1.5 * (2 + 2), 20 + 1.5 * (-6 + 1)}));
  EXPECT_TRUE(Near(d.LogicalToDevice(0, 0, 0), {10, 20}));
}

TEST(Display, DeviceToLogicalInvertsOrthogonalTransforms) {
  const double c = std::cos(0.7), s = std::sin(0.7);
  const CDisplay transforms[] = {
      CDisplay{},
      ViewWorldToImage(500, 300),
      Transform({-3, 7}, {c, s}, {-s, c}, {0, 0}, 2.5),
      Transform({100, -50}, {2, 0}, {0, -3}, {0, 0}, 0.125),
      Transform({0, 0}, {0, 1}, {1, 0}, {0, 0}, 7),  // axes swapped
  };
  // Every point has z = 0, because a device point holds only two coordinates and DeviceToLogical
  // gives back z = 0.
  const CVector3D points[] = {{0, 0, 0}, {1, 2, 0}, {-123.5, 456.25, 0}, {1e5, -1e-3, 0}};
  for (const CDisplay& d : transforms) {
    for (const CVector3D& p : points) {
      const CVertex2D device = d.LogicalToDevice(p.x, p.y, p.z);
      // The inverse must hold within 1e-9 for a rotation, unequal axis lengths, a tiny scale and
      // swapped axes alike.
      EXPECT_TRUE(Near(d.DeviceToLogical(device), p, 1e-9));
    }
  }
}

TEST(Display, ZeroAxisGivesZeroInsteadOfDividingByZero) {
  const CDisplay d = Transform({5, 5}, {2, 0}, {0, 0}, {0, 0}, 1);
  // x = 2 undoes the forward map, since 5 + 2 × 2 = 9; the zero axisY yields y = 0 rather than a
  // division by a zero length.
  const CVector3D p = d.DeviceToLogical({9, 17});
  EXPECT_EQ(p.x, 2);
  EXPECT_EQ(p.y, 0);
  EXPECT_EQ(p.z, 0);
}

TEST(Display, DefaultViewSetUpPutsHundredMetresAcrossTheImage) {
  const CDisplay worldToImage = ViewWorldToImage(500, 300);
  EXPECT_TRUE(Near(worldToImage.LogicalToDevice(100, 0, 0), {500, 300}));
  EXPECT_TRUE(Near(worldToImage.LogicalToDevice(0, 60, 0), {0, 0}));
  EXPECT_TRUE(Near(worldToImage.LogicalToDevice(0, 0, 25), {0, 300})) << "heights do not move points";

  CDisplay imageToScreen;
  imageToScreen.SetPixelsPerUnit(1, 1);
  EXPECT_TRUE(Near(imageToScreen.LogicalToDevice(37, -12, 0), {37, -12}));
}

TEST(Display, SetPixelsPerUnitScalesAxesAgainstTheScale) {
  struct Case {
    double scale;
    double expectedScale;
  };
  // Scales 0 and -2 become 1, positive ones are kept; SetPixelsPerUnit(640, 80) then makes each
  // nonzero axis span 640 / 80 = 8 pixels per unit, so (3, 4) of length 5 becomes the direction
  // (0.6, 0.8) times 8.
  const Case cases[] = {{2, 2}, {1, 1}, {0.25, 0.25}, {0, 1}, {-2, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    CDisplay d = Transform({1, 2}, {3, 4}, {-8, 6}, {0, 0}, c.scale);
    d.SetPixelsPerUnit(640, 80);
    EXPECT_EQ(d.m_scale, c.expectedScale);
    // One logical unit spans 8 device pixels along each axis, which keeps its
    // direction; the zero axis stays zero.
    EXPECT_TRUE(Near(d.LogicalToDevice(1, 0, 0) - d.m_origin, {0.6 * 8, 0.8 * 8}));
    EXPECT_TRUE(Near(d.LogicalToDevice(0, 1, 0) - d.m_origin, {-0.8 * 8, 0.6 * 8}));
    EXPECT_EQ(d.m_axisZ, CVertex2D(0, 0));
    EXPECT_EQ(d.m_origin, CVertex2D(1, 2));
  }
}

TEST(Display, ZoomAtKeepsTheLogicalPointOnTheDevicePoint) {
  const CDisplay transforms[] = {
      CDisplay{},
      ViewWorldToImage(1024, 768),
      Transform({-40, 90}, {0.6, 0.8}, {-0.8, 0.6}, {0, 0}, 1.75),
  };
  // The device points include a fractional one and one off the image; the factors zoom both in and
  // out.
  const CVertex2D devicePoints[] = {{0, 0}, {320.5, 240.25}, {-15, 1000}};
  const double factors[] = {1.25, 0.8, 3, 0.1};
  for (const CDisplay& start : transforms) {
    for (const CVertex2D& p : devicePoints) {
      for (double f : factors) {
        CDisplay d = start;
        const CVector3D logical = d.DeviceToLogical(p);
        d.ZoomAt(p, logical, f);
        EXPECT_TRUE(Near(d.LogicalToDevice(logical.x, logical.y, logical.z), p, 1e-9)) << f;
        // ZoomAt rounds the new scale to thousandths, e.g. 1.25 × 1.75 = 2.1875 becomes 2.188, so
        // the expected scale is rounded the same way.
        EXPECT_NEAR(d.m_scale, std::round(f * start.m_scale * 1000) / 1000, 1e-12);
      }
    }
  }

  // A logical point elsewhere is brought to the device point.
  CDisplay d;
  d.ZoomAt({100, 50}, {10, 20, 0}, 2);
  EXPECT_TRUE(Near(d.LogicalToDevice(10, 20, 0), {100, 50}));
  EXPECT_EQ(d.m_scale, 2);
}

TEST(Display, ZoomAtKeepsTheScaleOnThousandths) {
  struct Case {
    double scale;
    double factor;
    double expected;  // the unchanged scale when the zoom does nothing
  };
  // A zoom is refused when the factor is not positive or the new scale × 1000 rounds to 0 or less:
  // 0.001 × 0.4 × 1000 = 0.4 rounds to 0, while 0.6 rounds to 1 and gives 0.001 again.
  const Case cases[] = {
      {1, 1.0004, 1},       // less than half a thousandth: stays
      {1, 1.0006, 1.001},   // a little more: the next thousandth
      {1, 0.9994, 0.999},   //
      {2, 1.5, 3},          //
      {0.001, 0.4, 0.001},  // rounds to 0: nothing changes
      {0.001, 0.6, 0.001},  // rounds up to one thousandth
      {1, 0, 1},            // no zoom
      {1, -2, 1},           // no zoom
  };
  for (const Case& c : cases) {
    CDisplay d;
    d.m_scale = c.scale;
    d.m_origin = {3, 4};
    d.ZoomAt({50, 60}, {1, 1, 0}, c.factor);
    EXPECT_NEAR(d.m_scale, c.expected, 1e-12) << c.scale << " x " << c.factor;
    // The origin is compared only for refused zooms; where a zoom happens, the test above already
    // checks where the point lands.
    const bool unchanged = c.factor <= 0 || std::round(c.factor * c.scale * 1000) <= 0;
    if (unchanged) {
      EXPECT_EQ(d.m_origin, CVertex2D(3, 4)) << c.scale << " x " << c.factor;
    }
  }
}

TEST(KerodinViewData, ProjectPolylineThroughBothTransformsTruncatingTowardZero) {
  CKerodinViewData v;
  v.m_worldToImage = ViewWorldToImage(500, 300);                              // 5 pixels a metre, y up
  v.m_imageToScreen = Transform({-10.5, 4.25}, {1, 0}, {0, 1}, {0, 0}, 0.5);  // pan and zoom out
  CPolyline line;
  // The second point's height of 3 does not move it, and 1e12 metres × 5 × 0.5 lies far beyond the
  // int range.
  line.m_points = {{0, 0, 0}, {10, 20, 3}, {-3.25, 62, 0}, {1e12, 0, 0}};
  // Each point goes world to image to screen and is cut to int toward zero, giving one screen
  // point per input point in the same order.
  const std::vector<CPoint> points = v.ProjectPolyline(line);
  ASSERT_EQ(points.size(), 4u);
  // (0, 0) -> image (0, 300) -> screen (-10.5, 154.25)
  EXPECT_EQ(points[0], (CPoint{-10, 154}));
  // (10, 20) -> image (50, 200) -> screen (14.5, 104.25)
  EXPECT_EQ(points[1], (CPoint{14, 104}));
  // (-3.25, 62) -> image (-16.25, -10) -> screen (-18.625, -0.75): toward
  // zero, not down
  EXPECT_EQ(points[2], (CPoint{-18, 0}));
  // Far outside the int range: held at its end rather than undefined.
  EXPECT_EQ(points[3].x, std::numeric_limits<int>::max());
  EXPECT_TRUE(v.ProjectPolyline(CPolyline{}).empty());
}

TEST(KerodinViewData, NewRecordStoresEmptyPathZeroSizesAndDefaultTransforms) {
  // The image path comes first, then height and width, then each display's origin, axisX, axisY,
  // axisZ and scale; the two default displays differ only in axisY, (0, 1) against (0, -1).
  const Bytes expected =
      Form().Text(u"").Doubles({0, 0}).Doubles({0, 0, 1, 0, 0, 1, 0, 0, 1}).Doubles({0, 0, 1, 0, 0, -1, 0, 0, 1});
  EXPECT_EQ(Store(CKerodinViewData{}), expected);
  // kMinArchiveBytes must equal the size of this smallest possible record.
  EXPECT_EQ(expected.size(), CKerodinViewData::kMinArchiveBytes);

  CKerodinViewData loaded;
  // Loading the default bytes over changed fields resets them, so no earlier value survives a
  // load.
  loaded.m_strImagePath = u"古い.jpg";
  loaded.m_worldToImage.m_scale = 9;
  EXPECT_EQ(LoadInto(loaded, expected), 0u);
  EXPECT_EQ(loaded, CKerodinViewData{});
}

TEST(KerodinViewData, StoredFieldsInOrder) {
  CKerodinViewData v;
  v.m_strImagePath = u"背景.bmp";
  v.m_imageHeight = 480;
  v.m_imageWidth = 640;
  // The distinct values 1 to 18 make the stored order visible: origin, axisX, axisY and axisZ each
  // as x then y, then the scale.
  v.m_worldToImage = Transform({1, 2}, {3, 4}, {5, 6}, {7, 8}, 9);
  v.m_imageToScreen = Transform({10, 11}, {12, 13}, {14, 15}, {16, 17}, 18);
  // The height, 480, is stored before the width, 640.
  const Bytes expected = Form()
                             .Text(u"背景.bmp")
                             .Doubles({480, 640})
                             .Doubles({1, 2, 3, 4, 5, 6, 7, 8, 9})
                             .Doubles({10, 11, 12, 13, 14, 15, 16, 17, 18});
  EXPECT_EQ(Store(v), expected);
  CKerodinViewData loaded;
  EXPECT_EQ(LoadInto(loaded, expected), 0u);
  EXPECT_EQ(loaded, v);

  CKerodinViewData copy;
  copy = v;
  EXPECT_EQ(copy, v);
}

TEST(ViewInfo, StoresLeftTopRightBottom) {
  const CViewInfo r{-5, 10, 1285, 970};
  EXPECT_EQ(Store(r), Form().Ints({-5, 10, 1285, 970}).Get());
  CViewInfo loaded;
  EXPECT_EQ(LoadInto(loaded, Store(r)), 0u);
  EXPECT_EQ(loaded, r);
  EXPECT_EQ(Store(CViewInfo{}), Form().Ints({0, 0, 0, 0}).Get());

  EXPECT_TRUE(CViewInfo{}.IsEmpty());
  EXPECT_FALSE(r.IsEmpty());
  // A zero width (left and right both 10) or a bottom above the top (20 against 50) counts as
  // empty.
  EXPECT_TRUE((CViewInfo{10, 0, 10, 50}.IsEmpty()));
  EXPECT_TRUE((CViewInfo{0, 50, 100, 20}.IsEmpty()));
}

}  // namespace
