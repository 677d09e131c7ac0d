// The workspace record: what was open when the main window closed, and the
// checks that keep a foreign or damaged record from reopening anything.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "docfile/Workspace.h"
#include "support/ArchiveTestUtil.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using archive_test::Bytes;
using archive_test::Form;
using archive_test::LoadInto;

constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();

CMain Closing(int documents) {
  CMain m;
  m.m_mainWindowRect = {10, 20, 1290, 1000};
  m.m_docCounts = {documents};
  // The first document was saved by the user; the others never were.
  for (int d = 0; d < documents; ++d) m.m_copies.push_back({d == 0 ? u"/home/u/道路.krd" : u"", d == 0 ? 0 : 1});
  return m;
}

Bytes StoreMain(CMain m) {
  CArchive ar;
  m.Serialize(ar);
  return ar.GetBuffer();
}

// A record as the first versions of the program wrote it: no description of
// the copies after the counts.
Bytes Record(const CString& magic, std::int32_t version, std::int32_t templates, std::vector<std::int32_t> counts) {
  Form f;
  f.Text(magic).Int(version).Ints({10, 20, 1290, 1000}).Int(templates);
  for (std::int32_t n : counts) f.Int(n);
  return f;
}

// The record of Closing(3): the counts, then each copy's own file and flag.
Bytes RecordOfThree() {
  return Form().Raw(Record(u"Kerodin", 2, 1, {3})).Text(u"/home/u/道路.krd").Int(0).Text(u"").Int(1).Text(u"").Int(1);
}

TEST(Workspace, StoresMagicVersionRectangleAndCounts) {
  CMain m = Closing(3);
  CArchive ar;
  m.Serialize(ar);
  EXPECT_EQ(ar.GetBuffer(), RecordOfThree());
  EXPECT_EQ(m.m_nTemplateCount, 1);

  // With no document open: one template, count 0.
  EXPECT_EQ(StoreMain(Closing(0)), Record(u"Kerodin", 2, 1, {0}));
}

TEST(Workspace, ReadsBackWhatItWrote) {
  CMain loaded;
  EXPECT_EQ(LoadInto(loaded, StoreMain(Closing(3))), 0u);
  EXPECT_EQ(loaded.m_nLoadedVersion, 2);
  EXPECT_EQ(loaded.m_mainWindowRect, (CViewInfo{10, 20, 1290, 1000}));
  EXPECT_EQ(loaded.m_nTemplateCount, 1);
  EXPECT_EQ(loaded.m_docCounts, std::vector<int>{3});
  EXPECT_EQ(loaded.m_copies, Closing(3).m_copies);

  const TestTempDir dir("workspace");
  const fs::path path = dir / "Kerodin.dat";
  CMain closing = Closing(2);
  ASSERT_TRUE(closing.WriteRecord(path));
  CMain starting;
  ASSERT_TRUE(starting.ReadRecord(path));
  EXPECT_EQ(starting.m_docCounts, std::vector<int>{2});
  EXPECT_EQ(starting.m_mainWindowRect, closing.m_mainWindowRect);

  EXPECT_FALSE(starting.ReadRecord(dir / "missing.dat"));
  EXPECT_FALSE(closing.WriteRecord(dir / "no-such-folder" / "Kerodin.dat"));
  {
    std::ofstream foreign(dir / "foreign.dat", std::ios::binary);
    foreign << "Kerodin";
  }
  EXPECT_FALSE(starting.ReadRecord(dir / "foreign.dat"));
  EXPECT_TRUE(starting.m_docCounts.empty());
}

TEST(Workspace, AcceptsTheLimits) {
  struct Case {
    const char* what;
    std::int32_t version;
    std::int32_t count;
  };
  const Case cases[] = {
      {"version 0", 0, 1}, {"version 10000", 10000, 1}, {"no document", 2, 0}, {"256 documents", 2, 256}};
  for (const Case& c : cases) {
    CMain m;
    EXPECT_EQ(LoadInto(m, Record(u"Kerodin", c.version, 1, {c.count})), 0u) << c.what;
    EXPECT_EQ(m.m_nLoadedVersion, c.version) << c.what;
    EXPECT_EQ(m.m_docCounts, std::vector<int>{c.count}) << c.what;
  }
}

TEST(Workspace, ForeignOrDamagedRecordsAreRefused) {
  struct Case {
    const char* what;
    Bytes bytes;
  };
  const Case cases[] = {
      {"other magic", Record(u"Kerodim", 2, 1, {1})},
      {"magic in lower case", Record(u"kerodin", 2, 1, {1})},
      {"magic one longer", Record(u"Kerodin ", 2, 1, {1})},
      {"magic one shorter", Record(u"Kerodi", 2, 1, {1})},
      {"empty magic", Record(u"", 2, 1, {1})},
      {"magic without the UTF-16 marker",
       Form().Raw({7, 'K', 'e', 'r', 'o', 'd', 'i', 'n'}).Int(2).Ints({0, 0, 0, 0}).Int(1).Int(1)},
      {"version 10001", Record(u"Kerodin", 10001, 1, {1})},
      {"version -1", Record(u"Kerodin", -1, 1, {1})},
      {"lowest version", Record(u"Kerodin", kIntMin, 1, {1})},
      {"no template", Record(u"Kerodin", 2, 0, {})},
      {"two templates", Record(u"Kerodin", 2, 2, {1, 1})},
      {"negative template count", Record(u"Kerodin", 2, -1, {})},
      {"negative document count", Record(u"Kerodin", 2, 1, {-1})},
      {"257 documents", Record(u"Kerodin", 2, 1, {257})},
      {"lowest document count", Record(u"Kerodin", 2, 1, {kIntMin})},
  };
  for (const Case& c : cases) {
    CMain m;
    m.m_nTemplateCount = 1;
    m.m_docCounts = {4};
    EXPECT_THROW(LoadInto(m, c.bytes), CArchiveException) << c.what;
    EXPECT_EQ(m.m_nTemplateCount, 0) << c.what;
    EXPECT_TRUE(m.m_docCounts.empty()) << c.what;
  }

  // A record cut anywhere is damaged, except right after the counts, where
  // an older record ends.
  const Bytes sound = StoreMain(Closing(3));
  const std::size_t older = Record(u"Kerodin", 2, 1, {3}).size();
  for (std::size_t n = 0; n < sound.size(); ++n) {
    if (n == older) continue;
    CMain m;
    m.m_docCounts = {4};
    const Bytes piece(sound.begin(), sound.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_THROW(LoadInto(m, piece), CArchiveException) << "loaded from the first " << n << " bytes";
    EXPECT_TRUE(m.m_docCounts.empty()) << n;
    EXPECT_TRUE(m.m_copies.empty()) << n;
  }
}

TEST(Workspace, AnOlderRecordsCopiesAreUnsavedWork) {
  // Without descriptions a copy stands for no file of the user's and for
  // changes not yet saved, so the reopened document asks before it is lost.
  CMain m;
  EXPECT_EQ(LoadInto(m, Record(u"Kerodin", 2, 1, {2})), 0u);
  EXPECT_EQ(m.m_copies, (std::vector<CWorkspaceCopy>{{u"", 1}, {u"", 1}}));

  // Copies the caller left undescribed are stored the same way.
  CMain closing = Closing(0);
  closing.m_docCounts = {2};
  CMain reread;
  EXPECT_EQ(LoadInto(reread, StoreMain(closing)), 0u);
  EXPECT_EQ(reread.m_copies, (std::vector<CWorkspaceCopy>{{u"", 1}, {u"", 1}}));
}

TEST(Workspace, DocumentCopiesBesideTheRecord) {
  const fs::path folder = "/srv/kerodin/Data";
  EXPECT_EQ(GetWorkspaceDocumentPath(folder, 1, 1), fs::path("/srv/kerodin/Data/DOC_1_1.krd"));
  EXPECT_EQ(GetWorkspaceDocumentPath(folder, 1, 12), fs::path("/srv/kerodin/Data/DOC_1_12.krd"));
  EXPECT_EQ(GetWorkspaceDocumentPath(fs::path("/データ/"), 2, 3), fs::path("/データ/DOC_2_3.krd"));
}

}  // namespace
