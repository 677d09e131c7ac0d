#include "docfile/Workspace.h"

#include <numeric>
#include <string>
#include <system_error>

#include "platform/core/Archive.h"
#include "platform/core/FileIO.h"
#include "platform/core/Format.h"
#include "platform/core/JobPorts.h"
#include "platform/core/TextFileWriter.h"

namespace {

const CString kMagic = u"Kerodin";

[[noreturn]] void Damaged(const std::string& what) {
  throw CArchiveException(CArchiveException::Cause::BadValue, "workspace record: " + what);
}

// Bytes of the smallest description of a copy: an empty path and the flag.
constexpr std::size_t kMinCopyBytes = 4 + 4;

std::size_t CountCopies(const std::vector<int>& counts) {
  return static_cast<std::size_t>(std::accumulate(counts.begin(), counts.end(), 0));
}

CString FolderText(const std::filesystem::path& folder) {
  CString text = Utf8ToUtf16(folder.string());
  if (text.empty() || text.back() != u'/') text += u'/';
  return text;
}

}  // namespace

void CMain::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << kMagic << std::int32_t{m_nFileVersion};
    m_mainWindowRect.Serialize(ar);
    m_nTemplateCount = static_cast<int>(m_docCounts.size());
    ar << std::int32_t{m_nTemplateCount};
    for (int n : m_docCounts) ar << std::int32_t{n};
    m_copies.resize(CountCopies(m_docCounts));
    for (const CWorkspaceCopy& copy : m_copies) ar << copy.m_strPathName << std::int32_t{copy.m_bModified};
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
    m_copies.assign(CountCopies(m_docCounts), CWorkspaceCopy{});
    if (ar.GetRemaining() == 0) return;  // a record without the descriptions
    ar.RequireRemaining(m_copies.size() * kMinCopyBytes);
    for (CWorkspaceCopy& copy : m_copies) {
      ar >> copy.m_strPathName;
      ar >> copy.m_bModified;
    }
  } catch (...) {
    m_nTemplateCount = 0;
    m_docCounts.clear();
    m_copies.clear();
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

void CMain::Init(const std::filesystem::path& programFile, UiPort* ui) {
  const std::filesystem::path programFolder = programFile.parent_path();
  const std::filesystem::path dataFolder = programFolder / "Data";
  m_strProgramFolder = FolderText(programFolder);
  std::error_code error;
  if (!std::filesystem::is_directory(dataFolder, error) && !std::filesystem::create_directory(dataFolder, error) &&
      ui != nullptr)
    ui->ShowMessageBox({u"Kerodin", u"データ保存フォルダが作成できませんでした.", EMessageIcon::Warning, EMessageButtons::Ok});
  m_strDataFolder = FolderText(dataFolder);
}

bool CMain::SaveWorkspace(const std::filesystem::path& path, CWorkspaceHost& host) {
  m_mainWindowRect = host.GetMainWindowRect();
  const std::vector<std::vector<CWorkspaceCopy>> documents = host.ListDocuments();
  m_docCounts.clear();
  m_copies.clear();
  for (const auto& of : documents) {
    m_docCounts.push_back(static_cast<int>(of.size()));
    m_copies.insert(m_copies.end(), of.begin(), of.end());
  }
  if (!WriteRecord(path)) return false;
  const std::filesystem::path folder = path.parent_path();
  for (std::size_t t = 0; t < documents.size(); ++t) {
    for (std::size_t d = 0; d < documents[t].size(); ++d) {
      const std::filesystem::path copy =
          GetWorkspaceDocumentPath(folder, static_cast<int>(t) + 1, static_cast<int>(d) + 1);
      if (!host.SaveDocumentToFile(static_cast<int>(t), static_cast<int>(d), copy)) {
        std::error_code ignored;
        std::filesystem::remove(copy, ignored);
      }
    }
  }
  return true;
}

bool CMain::RestoreWorkspace(const std::filesystem::path& path, CWorkspaceHost& host) {
  if (!ReadRecord(path)) return false;
  if (!m_mainWindowRect.IsEmpty()) host.MoveMainWindow(m_mainWindowRect);
  host.CloseAllDocuments();
  const std::filesystem::path folder = path.parent_path();
  std::size_t k = 0;
  for (int t = 0; t < m_nTemplateCount; ++t)
    for (int d = 0; d < m_docCounts[static_cast<std::size_t>(t)]; ++d)
      host.OpenDocumentCopy(t, GetWorkspaceDocumentPath(folder, t + 1, d + 1), m_copies[k++]);
  return true;
}
