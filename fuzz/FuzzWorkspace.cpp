// The workspace record reader: any bytes either load as a record that
// counts one template with 0 to 256 documents and describes each of them,
// or are refused with the counts and descriptions empty. The restore of a
// refused record touches nothing of the application and tells the user;
// that of a loaded one opens exactly the counted copies with their
// descriptions and tells nothing. A loaded record stored and read again is
// the same record.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "FuzzSupport.h"
#include "docfile/Workspace.h"
#include "platform/core/Archive.h"
#include "platform/core/FileIO.h"

namespace {

// Records what the restore asks of the application.
class RecordingHost : public CWorkspaceHost {
 public:
  struct Opened {
    int t;
    std::filesystem::path path;
    CWorkspaceCopy copy;
  };

  CViewInfo GetMainWindowRect() override { return {}; }
  void MoveMainWindow(const CViewInfo& rect) override { moves.push_back(rect); }
  std::vector<std::vector<CWorkspaceCopy>> ListDocuments() override { return {}; }
  bool SaveDocumentToFile(int, int, const std::filesystem::path&) override { return false; }
  void CloseAllDocuments() override { ++closes; }
  void OpenDocumentCopy(int t, const std::filesystem::path& path, const CWorkspaceCopy& copy) override {
    opened.push_back({t, path, copy});
  }

  std::vector<CViewInfo> moves;
  int closes = 0;
  std::vector<Opened> opened;
};

bool SameRecord(const CMain& a, const CMain& b) {
  return a.m_nLoadedVersion == b.m_nLoadedVersion && a.m_mainWindowRect == b.m_mainWindowRect &&
         a.m_nTemplateCount == b.m_nTemplateCount && a.m_docCounts == b.m_docCounts && a.m_copies == b.m_copies;
}

void CheckRestore(const std::vector<std::uint8_t>& bytes, const CMain* loaded) {
  const std::filesystem::path file = FuzzScratchFolder() / "Kerodin.dat";
  WriteFileReplacing(file, bytes);
  CMain record;
  RecordingHost host;
  const CWorkspaceRestore restore = record.RestoreWorkspace(file, host);
  if (loaded == nullptr) {
    FUZZ_CHECK(!restore.restored && host.moves.empty() && host.closes == 0 && host.opened.empty(),
               "the restore of a refused record changed the application");
    FUZZ_CHECK(!restore.message.empty(), "the restore of a refused record told nothing");
    return;
  }
  FUZZ_CHECK(restore.restored && restore.message.empty(), "the restore refused a record that loads");
  FUZZ_CHECK(host.moves.size() == (loaded->m_mainWindowRect.IsEmpty() ? 0u : 1u), "main window moved wrongly");
  FUZZ_CHECK(host.closes == 1, "the restore did not close the documents once");
  FUZZ_CHECK(host.opened.size() == loaded->m_copies.size(), "the restore opened other than the counted copies");
  for (std::size_t k = 0; k < host.opened.size(); ++k) {
    FUZZ_CHECK(host.opened[k].t == 0, "a copy opened for a template the record does not count");
    FUZZ_CHECK(host.opened[k].path == GetWorkspaceDocumentPath(file.parent_path(), 1, static_cast<int>(k) + 1),
               "a copy opened from another file");
    FUZZ_CHECK(host.opened[k].copy == loaded->m_copies[k], "a copy opened with another description");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes = ToBytes(data, size);
  CMain record;
  try {
    CArchive ar(bytes);
    record.Serialize(ar);
  } catch (const CArchiveException&) {
    FUZZ_CHECK(record.m_nTemplateCount == 0 && record.m_docCounts.empty() && record.m_copies.empty(),
               "a refused record kept counts or descriptions");
    CheckRestore(bytes, nullptr);
    return 0;
  }

  FUZZ_CHECK(record.m_nTemplateCount == CMain::kTemplateCount && record.m_docCounts.size() == 1u,
             "a loaded record counts other than one template");
  const int count = record.m_docCounts.front();
  FUZZ_CHECK(count >= 0 && count <= CMain::kMaxDocuments, "a loaded record counts too many documents");
  FUZZ_CHECK(record.m_copies.size() == static_cast<std::size_t>(count), "descriptions differ from the count");

  // Stored with the version it was read with, it reads back the same.
  CMain stored = record;
  stored.m_nFileVersion = record.m_nLoadedVersion;
  CArchive out;
  stored.Serialize(out);
  CMain reread;
  try {
    CArchive in(out.TakeBuffer());
    reread.Serialize(in);
  } catch (const CArchiveException& e) {
    FuzzFail("Serialize(stored record)", __FILE__, __LINE__, e.what());
  }
  FUZZ_CHECK(SameRecord(reread, record), "a loaded record stored and read again differs");

  CheckRestore(bytes, &record);
  return 0;
}
