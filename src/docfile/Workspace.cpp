#include "docfile/Workspace.h"

#include <string>

#include "platform/core/Archive.h"
#include "platform/core/FileIO.h"
#include "platform/core/Format.h"
#include "platform/core/TextFileWriter.h"

namespace {

const CString kMagic = u"Kerodin";

[[noreturn]] void Damaged(const std::string& what) {
  throw CArchiveException(CArchiveException::Cause::BadValue, "workspace record: " + what);
}

}  // namespace

void CMain::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << kMagic << std::int32_t{m_nFileVersion};
    m_mainWindowRect.Serialize(ar);
    m_nTemplateCount = static_cast<int>(m_docCounts.size());
    ar << std::int32_t{m_nTemplateCount};
    for (int n : m_docCounts) ar << std::int32_t{n};
    return;
  }
  try {
    CString magic;
    ar >> magic;
    if (magic != kMagic) Damaged("not a workspace record");
    ar >> m_nLoadedVersion;
    if (static_cast<unsigned>(m_nLoadedVersion) > kMaxVersion)
      Damaged("version " + std::to_string(m_nLoadedVersion) + " is not one this program reads");
    m_mainWindowRect.Serialize(ar);
    ar >> m_nTemplateCount;
    if (m_nTemplateCount != kTemplateCount)
      Damaged("template count " + std::to_string(m_nTemplateCount) + " instead of 1");
    m_docCounts.clear();
    for (int t = 0; t < m_nTemplateCount; ++t) {
      std::int32_t n = 0;
      ar >> n;
      if (n < 0 || n > kMaxDocuments) Damaged("document count " + std::to_string(n));
      m_docCounts.push_back(n);
    }
  } catch (...) {
    m_nTemplateCount = 0;
    m_docCounts.clear();
    throw;
  }
}

bool CMain::WriteRecord(const std::filesystem::path& path) {
  try {
    CArchive ar;
    Serialize(ar);
    WriteFileReplacing(path, ar.GetBuffer());
    return true;
  } catch (const CFileException&) {
    return false;
  }
}

bool CMain::ReadRecord(const std::filesystem::path& path) {
  try {
    CArchive ar(ReadWholeFile(path));
    Serialize(ar);
    return true;
  } catch (const CFileException&) {
    return false;
  } catch (const CArchiveException&) {
    return false;
  }
}

std::filesystem::path GetWorkspaceDocumentPath(const std::filesystem::path& folder, int t, int d) {
  return folder / Utf16ToUtf8(Format(u"DOC_%d_%d.krd", t, d));
}
