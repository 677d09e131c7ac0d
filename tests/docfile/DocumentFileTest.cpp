// The document file: the envelope (version and view records) around the
// model, loading that never leaves half a document, and the layouts of older
// files.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <new>
#include <string>

#include "docfile/DocumentFile.h"
#include "platform/core/FileIO.h"
#include "platform/core/TextFileWriter.h"
#include "support/ArchiveTestUtil.h"
#include "support/SceneBuilder.h"
#include "support/TempDir.h"

#include "AllocationWatch.h"

namespace {

namespace fs = std::filesystem;
using archive_test::Bytes;
using archive_test::Form;
using archive_test::PatchInt;
using archive_test::Store;
using archive_test::VersionZeroWallForm;

// StoreDocument writes the envelope and model into an in-memory CArchive; these are the same bytes
// a file would hold, as the file round trip below checks.
Bytes StoreDoc(std::vector<CViewRecord> views, CRoadTrafficNoise model) {
  CArchive ar;
  StoreDocument(ar, views, model);
  return ar.GetBuffer();
}

Bytes StoreDoc(CDocumentContents& doc) { return StoreDoc(doc.m_viewRecords, doc.m_model); }

void LoadDoc(const Bytes& bytes, CDocumentContents& doc) {
  CArchive ar(bytes);
  LoadDocument(ar, doc);
}

// Reads a little-endian 32-bit int; bytes.at throws instead of reading past the end.
std::int32_t IntAt(const Bytes& bytes, std::size_t offset) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(bytes.at(offset + i)) << (8 * i);
  return static_cast<std::int32_t>(v);
}

// A view with a 1024 × 768 image at 1024 / 100 = 10.24 pixels per metre with y up, a fixed pan,
// and the given zoom as the image-to-screen scale.
CViewRecord View(int left, int top, int right, int bottom, const CString& image, double zoom) {
  CViewRecord v;
  v.m_viewInfo = {left, top, right, bottom};
  v.m_viewData.m_strImagePath = image;
  v.m_viewData.m_imageHeight = 768;
  v.m_viewData.m_imageWidth = 1024;
  v.m_viewData.m_worldToImage.m_origin = {0, 768};
  v.m_viewData.m_worldToImage.m_axisY = {0, -1};
  v.m_viewData.m_worldToImage.SetPixelsPerUnit(1024, 100);
  v.m_viewData.m_imageToScreen.m_origin = {-35.5, 12.25};
  v.m_viewData.m_imageToScreen.m_scale = zoom;
  return v;
}

// Three windows on the rich scene, with background images under non-ASCII
// paths (one of them with an unpaired surrogate, which a path on another
// system may hold).
std::vector<CViewRecord> RichViews() {
  // The lone 0xDFFF unit must still survive store and load unchanged.
  return {View(0, 0, 640, 480, u"/home/利用者/背景図.jpg", 1.0),
          View(20, 30, 820, 630, u"C:\\地図\\site" + CString(1, char16_t(0xDFFF)) + u".bmp", 2.5),
          View(-8, -8, 1288, 968, u"", 0.125)};
}

TEST(DocumentFile, NewDocumentStoresVersionNoViewsAndANewModel) {
  const Bytes stored = StoreDoc({}, CRoadTrafficNoise{});
  // Version 2, a view count of 0, then the default model: 4 + 4 + 176 = 184 bytes.
  EXPECT_EQ(stored, Form().Int(2).Int(0).Record(CRoadTrafficNoise{}).Get());
  EXPECT_EQ(stored.size(), 184u);

  CDocumentContents loaded;
  // -7 makes it visible that the version is taken from the file.
  loaded.m_nLoadedVersion = -7;
  LoadDoc(stored, loaded);
  EXPECT_EQ(loaded.m_nLoadedVersion, 2);
  EXPECT_TRUE(loaded.m_viewRecords.empty());
  EXPECT_EQ(StoreDoc(loaded), stored);
}

TEST(DocumentFile, ViewRecordsComeBeforeTheModelInOrder) {
  const std::vector<CViewRecord> views = RichViews();
  const Bytes stored = StoreDoc(views, CRoadTrafficNoise{});
  Form expected;
  expected.Int(2).Int(3);
  for (const CViewRecord& v : views) {
    expected.Ints({v.m_viewInfo.m_nLeft, v.m_viewInfo.m_nTop, v.m_viewInfo.m_nRight, v.m_viewInfo.m_nBottom})
        .Text(v.m_viewData.m_strImagePath)
        .Doubles({768, 1024})
        .Record(v.m_viewData.m_worldToImage)
        .Record(v.m_viewData.m_imageToScreen);
  }
  expected.Record(CRoadTrafficNoise{});
  EXPECT_EQ(stored, expected.Get());
  EXPECT_EQ(Store(CViewRecord{}).size(), CViewRecord::kMinArchiveBytes);
  // 180 bytes are four rectangle ints (16) plus the view data: 2 + 18 doubles (160) and 4 for the
  // empty path.
  EXPECT_EQ(CViewRecord::kMinArchiveBytes, 180u);

  CDocumentContents loaded;
  LoadDoc(stored, loaded);
  EXPECT_EQ(loaded.m_viewRecords, views);
}

TEST(DocumentFile, RichDocumentRoundTripsByteForByte) {
  const Bytes stored = StoreDoc(RichViews(), MakeRichModel());
  CDocumentContents loaded;
  LoadDoc(stored, loaded);
  // Storing what was loaded must give identical bytes, so no field is lost or altered on load.
  EXPECT_EQ(StoreDoc(loaded), stored);
  EXPECT_EQ(loaded.m_viewRecords, RichViews());
  EXPECT_EQ(loaded.m_model.m_groundLines.at(0).m_strMemo, RichGroundLineMemo());
  EXPECT_EQ(loaded.m_model.m_buildings.at(0).m_strMemo, RichBuildingMemo());

  // The same through a file.
  const TestTempDir dir("docfile");
  // A non-ASCII file name checks that the path reaches the file system intact.
  const fs::path path = dir / "現場.krd";
  std::vector<CViewRecord> views = RichViews();
  CRoadTrafficNoise model = MakeRichModel();
  WriteDocumentFile(path, views, model);
  EXPECT_EQ(ReadWholeFile(path), stored);
  CDocumentContents fromFile;
  ReadDocumentFile(path, fromFile);
  EXPECT_EQ(StoreDoc(fromFile), stored);

  CDocumentContents untouched;
  // A missing file and a missing folder both raise CFileException, and the failed write must not
  // create the folder.
  EXPECT_THROW(ReadDocumentFile(dir / "missing.krd", untouched), CFileException);
  EXPECT_THROW(WriteDocumentFile(dir / "no-such-folder" / "x.krd", views, model), CFileException);
  EXPECT_FALSE(fs::exists(dir / "no-such-folder"));
}

TEST(DocumentFile, RelativeImagePathsAreTakenFromTheDocumentsFolder) {
  struct Case {
    const char16_t* stored;
    const char16_t* loaded;
  };
  // Relative paths, with ./ and ../ resolved, are joined to the folder /plans/site; a leading
  // slash or backslash, a drive letter, a UNC prefix or an empty path is kept as stored.
  const Case cases[] = {
      {u"plan.bmp", u"/plans/site/plan.bmp"},
      {u"scans/現況図.jpg", u"/plans/site/scans/現況図.jpg"},
      {u"./plan.bmp", u"/plans/site/plan.bmp"},
      {u"../common/plan.bmp", u"/plans/common/plan.bmp"},
      // Absolute here or on Windows, or no image: as stored.
      {u"/data/plan.bmp", u"/data/plan.bmp"},
      {u"C:\\plans\\plan.bmp", u"C:\\plans\\plan.bmp"},
      {u"d:plan.jpg", u"d:plan.jpg"},
      {u"\\\\server\\share\\plan.bmp", u"\\\\server\\share\\plan.bmp"},
      {u"\\plans\\plan.bmp", u"\\plans\\plan.bmp"},
      {u"", u""},
  };
  std::vector<CViewRecord> records;
  for (const Case& c : cases) records.push_back(View(1, 2, 3, 4, c.stored, 2.5));
  std::vector<CViewRecord> expected = records;
  for (std::size_t i = 0; i < records.size(); ++i) expected[i].m_viewData.m_strImagePath = cases[i].loaded;
  MakeImagePathsAbsolute(records, "/plans/site/scene.krd");
  EXPECT_EQ(records, expected);

  // A document named relative to the working folder.
  std::vector<CViewRecord> one = {View(0, 0, 10, 10, u"plan.bmp", 1)};
  // A relative document path is first made absolute against the current working folder.
  MakeImagePathsAbsolute(one, fs::path("site") / "scene.krd");
  EXPECT_EQ(one[0].m_viewData.m_strImagePath, Utf8ToUtf16((fs::current_path() / "site" / "plan.bmp").string()));
}

// A document in the destination before a failed load: it must stay as it is.
CDocumentContents Destination() {
  // Version 1, one view, a changed temperature and one building, so any partial load would show up
  // in its stored bytes.
  CDocumentContents d;
  d.m_nLoadedVersion = 1;
  d.m_viewRecords = {View(1, 2, 3, 4, u"前", 1.5)};
  d.m_model.m_dTemperature = 33;
  d.m_model.m_buildings.resize(1);
  return d;
}

TEST(DocumentFile, EveryTruncationFailsAndLeavesTheDestination) {
  const Bytes stored = StoreDoc(RichViews(), MakeRichModel());
  CDocumentContents dest = Destination();
  const Bytes before = StoreDoc(dest);
  // Each proper prefix, from 0 bytes to one short of the whole, must throw CArchiveException and
  // leave the destination's version and bytes as they were.
  for (std::size_t n = 0; n < stored.size(); ++n) {
    const Bytes piece(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(n));
    ASSERT_THROW(LoadDoc(piece, dest), CArchiveException) << "loaded from the first " << n << " bytes";
    ASSERT_EQ(dest.m_nLoadedVersion, 1) << n;
    ASSERT_EQ(StoreDoc(dest), before) << n;
  }
}

// Offsets of the counts in a small document with one of everything that has
// a count; each is checked against the count it should hold before a test
// overwrites it.
struct CountSite {
  const char* what;
  std::size_t offset;
  std::int32_t count;
};

// One of each counted thing: a two-point ground line with one road, one lane with one section, one
// tunnel with two lining entries, one wall, one building, one listed point and one grid point.
CRoadTrafficNoise CountedModel() {
  CRoadTrafficNoise m;
  CGroundLine g;
  g.m_polyline.m_points = {{0, 0, 0}, {100, 0, 0}};
  CRoad r;
  CTrafficLane lane;
  lane.m_sections.resize(1);
  r.m_lanes = {lane};
  CTunnel t;
  t.m_lining = {{10, 1}, {20, 2}};
  r.m_tunnels = {t};
  g.m_roads = {r};
  g.m_walls.resize(1);
  m.m_groundLines = {g};
  m.m_buildings.resize(1);
  m.m_calcInfo.m_points.resize(1);
  m.m_calcInfo.m_gridPoints.resize(1);
  return m;
}

// Each offset is an earlier site plus its 4-byte count plus the bytes stored in between, given
// either as a Store size or as fixed numbers of 8-byte doubles and 4-byte ints; the version fills
// bytes 0 to 3, so the view count is at 4 and the ground line count at 4 + 4 + 180 = 188.
std::vector<CountSite> CountSites(const CRoadTrafficNoise& m) {
  const CGroundLine& g = m.m_groundLines[0];
  const CRoad& r = g.m_roads[0];
  const std::size_t views = 4;
  const std::size_t groundLines = views + 4 + Store(CViewRecord{}).size();
  const std::size_t points = groundLines + 4;
  const std::size_t roads = points + 4 + 2 * 24 + 3 * 4 + 2 * Store(CBand{}).size();
  const std::size_t lanes = roads + 4 + 3 * 8;
  const std::size_t sections = lanes + 4 + 3 * 8 + 4 + 5 * 4 + 8;
  // The tunnel and wall counts follow whole lane and road records, so they are measured from the
  // start of those records plus their stored size, skipping the nested contents.
  const std::size_t tunnels = lanes + 4 + Store(r.m_lanes[0]).size();
  const std::size_t lining = tunnels + 4 + 3 * 8 + 4;
  const std::size_t walls = roads + 4 + Store(r).size();
  const std::size_t buildings = groundLines + 4 + Store(g).size();
  const std::size_t listed = buildings + 4 + Store(m.m_buildings[0]).size() + 4 + 28;
  const std::size_t grid = listed + 4 + 28 + 2 * 4 + 8;
  return {{"view records", views, 1},
          {"ground lines", groundLines, 1},
          {"polyline points", points, 2},
          {"roads", roads, 1},
          {"lanes", lanes, 1},
          {"running sections", sections, 1},
          {"tunnels", tunnels, 1},
          {"tunnel lining", lining, 2},
          {"walls", walls, 1},
          {"buildings", buildings, 1},
          {"listed points", listed, 1},
          {"grid points", grid, 1}};
}

TEST(DocumentFile, NegativeOrOversizedCountIsDamage) {
  const CRoadTrafficNoise model = CountedModel();
  const Bytes stored = StoreDoc({CViewRecord{}}, model);
  // Negative, the lowest int, a million and the highest int must each be refused as BadCount.
  const std::int32_t badCounts[] = {-1, std::numeric_limits<std::int32_t>::min(), 1000000,
                                    std::numeric_limits<std::int32_t>::max()};
  for (const CountSite& site : CountSites(model)) {
    SCOPED_TRACE(site.what);
    // Confirms that the offset holds the expected count before it is overwritten, so a layout
    // change fails here instead of patching the wrong bytes.
    ASSERT_EQ(IntAt(stored, site.offset), site.count) << "offset " << site.offset;
    for (std::int32_t bad : badCounts) {
      Bytes damaged = stored;
      PatchInt(damaged, site.offset, bad);
      CDocumentContents dest = Destination();
      const Bytes before = StoreDoc(dest);
      // Reset before watching starts, so only allocations made during this load are measured.
      g_largestAllocation = 0;
      g_watchAllocations = true;
      try {
        LoadDoc(damaged, dest);
        ADD_FAILURE() << "count " << bad << " loaded";
      } catch (const CArchiveException& e) {
        EXPECT_EQ(e.GetCause(), CArchiveException::Cause::BadCount) << bad << ": " << e.what();
      }
      // Watching stops before the checks, so allocations made by the test framework are not
      // counted.
      g_watchAllocations = false;
      // Staying under 1 MiB shows that the count was refused before memory sized by it was
      // requested.
      EXPECT_LT(g_largestAllocation.load(), 1u << 20) << "count " << bad;
      EXPECT_EQ(StoreDoc(dest), before);
    }
  }
}

// The model of the version test: a ground line with one elevated road on its
// road and one wall, in the layouts of the version under test.
Bytes WallInLayout(bool old) {
  if (!old) {
    CWall w;
    for (int* set : {w.m_bLeftDiffraction, w.m_bRightDiffraction}) set[0] = 0, set[2] = 1;
    w.m_bLeftReflects = w.m_bRightReflects = 1;
    w.m_bLeftReflDiffraction[1] = w.m_bRightReflDiffraction[3] = 1;
    return Store(w);
  }
  CWall w;
  w.m_strMemo = u"旧";
  return VersionZeroWallForm(w, {0, 5, 0, 0, 2.5, 2.5, 0, 0, 2.5, 0});
}

// Both layouts carry one virtual lane; only the current one keeps upper diffraction flags 1 and 2
// set.
Bytes BridgeInLayout(bool old) {
  CElevatedBridge b;
  b.m_bUpperDiffraction[1] = b.m_bUpperDiffraction[2] = 1;
  b.m_virtualLanes.resize(1);
  if (!old) return Store(b);
  return Form()
      .Doubles({0, 0})
      .Ints({0, 0})
      .Record(b.m_undersideAbsorption)
      .Ints({1, 1, 0, 0})
      .Int(1)
      .Record(CTrafficLane{})
      .Double(1)
      .Text(u"");
}

// A hand-built document: the version, zero view records, then a model whose only ground line holds
// one road with one elevated bridge and one wall, the bridge and wall in the old or current
// layout.
Bytes EnvelopeOf(int version, bool oldWall, bool oldBridge) {
  return Form()
      .Int(version)
      .Int(0)
      .Int(1)
      .Record(CPolyline{})
      .Ints({1, 0, 0})
      .Record(MakeUniformBand(0.01))
      .Record(MakeUniformBand(0.01))
      .Int(1)
      .Doubles({0, 0, 10})
      .Ints({0, 0, 1})
      .Raw(BridgeInLayout(oldBridge))
      .Int(0)
      .Ints({0, 0})
      .Double(1)
      .Text(u"")
      .Int(1)
      .Raw(WallInLayout(oldWall))
      .Text(u"")
      .Int(0)
      .Record(CCalcInfo{})
      .Int(0)
      .Doubles({20, 60, 0.5, 3600, 0.3, 15, 15, 300});
}

TEST(DocumentFile, OlderVersionsLoadAndStoreAsVersionTwo) {
  struct Case {
    int version;
    bool oldWall;
    bool oldBridge;
  };
  // Versions -1 and 0 read the old wall and bridge layouts, 1 reads only the old bridge, and 2 and
  // 3 read the current layouts; each keeps its number in m_nLoadedVersion.
  const Case cases[] = {{-1, true, true}, {0, true, true}, {1, false, true}, {2, false, false}, {3, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    CDocumentContents doc;
    LoadDoc(EnvelopeOf(c.version, c.oldWall, c.oldBridge), doc);
    EXPECT_EQ(doc.m_nLoadedVersion, c.version);
    const CWall& w = doc.m_model.m_groundLines.at(0).m_walls.at(0);
    const CElevatedBridge& b = doc.m_model.m_groundLines.at(0).m_roads.at(0).m_bridges.at(0);
    if (c.oldWall) {
      EXPECT_EQ(w.m_bRightDiffraction[2], 1);
      EXPECT_EQ(w.m_bRightReflDiffraction[2], 1);
      EXPECT_EQ(w.m_bRightReflects, 1);
      EXPECT_EQ(w.m_strMemo, u"旧");
    }
    // The old bridge form loads flag 1 as 0; the current form loads the 1 that BridgeInLayout set.
    EXPECT_EQ(b.m_bUpperDiffraction[1], c.oldBridge ? 0 : 1);
    EXPECT_EQ(b.m_virtualLanes.size(), 1u);

    // Stored again: version 2 and the current layouts.
    const Bytes again = StoreDoc(doc);
    // Whatever version was read, storing writes 2 first.
    EXPECT_EQ(IntAt(again, 0), 2);
    CDocumentContents reloaded;
    LoadDoc(again, reloaded);
    EXPECT_EQ(StoreDoc(reloaded), again);
    // Only a version-2 input is already in the stored form, so only it comes back as identical
    // bytes.
    if (c.version == 2) {
      EXPECT_EQ(again, EnvelopeOf(2, false, false));
    }
  }

  // A version-0 file's wall and a version-1 file's elevated road store as
  // the current layouts of what they were read as.
  CDocumentContents fromOld;
  LoadDoc(EnvelopeOf(0, true, true), fromOld);
  CWall expectedWall;
  // The version-0 wall comes back with all four diffraction sets as 1, 0, 1, 0, both sides
  // reflecting, and its memo.
  for (int* set : {expectedWall.m_bLeftDiffraction, expectedWall.m_bRightDiffraction,
                   expectedWall.m_bLeftReflDiffraction, expectedWall.m_bRightReflDiffraction})
    set[0] = 1, set[1] = 0, set[2] = 1, set[3] = 0;
  expectedWall.m_bLeftReflects = expectedWall.m_bRightReflects = 1;
  expectedWall.m_strMemo = u"旧";
  EXPECT_EQ(Store(fromOld.m_model.m_groundLines[0].m_walls[0]), Store(expectedWall));
  // The version-1 bridge stores as a default bridge with its one virtual lane.
  CElevatedBridge expectedBridge;
  expectedBridge.m_virtualLanes.resize(1);
  EXPECT_EQ(Store(fromOld.m_model.m_groundLines[0].m_roads[0].m_bridges[0]), Store(expectedBridge));
}

}  // namespace
