/*
 * Keeps the workspace record and the document copies that lie beside it. SaveWorkspace fills the
 * counts and copy descriptions from the host, writes the record through Serialize, then writes one
 * DOC_t_d.krd per document. RestoreWorkspace reads the record back and has the host reopen the
 * copies in the same template-then-document order. When a record is there but cannot be read,
 * SetCopiesAside moves the old copies into a new Kept-N folder. If any copy stays in place,
 * m_bCopiesHeld stops every later save in the session.
 */
#include "docfile/Workspace.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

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

// Sums the per-template counts; loading caps each one at kMaxDocuments, so with the single
// template the total is at most 256.
std::size_t CountCopies(const std::vector<int>& counts) {
  return static_cast<std::size_t>(std::accumulate(counts.begin(), counts.end(), 0));
}

// The document numbers of a copy's name "DOC_t_d.krd", for ordering.
bool ParseCopyName(const std::string& name, std::pair<long, long>& numbers) {
  constexpr std::string_view kHead = "DOC_", kTail = ".krd";
  if (name.size() <= kHead.size() + kTail.size() || name.rfind(kHead, 0) != 0 ||
      name.compare(name.size() - kTail.size(), kTail.size(), kTail) != 0)
    return false;
  const std::string middle = name.substr(kHead.size(), name.size() - kHead.size() - kTail.size());
  const std::size_t bar = middle.find('_');
  // Each number has one to nine digits, as an int prints.
  if (bar == 0 || bar == std::string::npos || bar > 9 || bar + 1 == middle.size() || middle.size() - bar - 1 > 9)
    return false;
  for (std::size_t i = 0; i < middle.size(); ++i)
    if (i != bar && (middle[i] < '0' || middle[i] > '9')) return false;
  numbers = {std::stol(middle.substr(0, bar)), std::stol(middle.substr(bar + 1))};
  return true;
}

// The copies of documents in the folder, in the order of their numbers.
std::vector<std::filesystem::path> ListCopies(const std::filesystem::path& folder) {
  std::vector<std::pair<std::pair<long, long>, std::filesystem::path>> found;
  std::error_code error;
  // A folder that cannot be listed, or an error partway through, ends the scan with whatever was
  // found so far.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::pair<long, long> numbers;
    if (ParseCopyName(it->path().filename().string(), numbers)) found.emplace_back(numbers, it->path());
  }
  // Sorting by the number pair puts DOC_2_1 before DOC_10_1, which a sort by name would not.
  std::sort(found.begin(), found.end());
  std::vector<std::filesystem::path> copies;
  for (auto& entry : found) copies.push_back(std::move(entry.second));
  return copies;
}

// A folder "Kept-N" beside the copies that did not exist before; empty
// when none can be made.
std::filesystem::path MakeKeptFolder(const std::filesystem::path& folder) {
  for (int n = 1; n <= 100000; ++n) {
    const std::filesystem::path kept = folder / ("Kept-" + std::to_string(n));
    std::error_code error;
    // create_directory returns false without an error when the folder already exists, so the loop
    // tries the next N; any real error gives up at once.
    if (std::filesystem::create_directory(kept, error)) return kept;
    if (error) return {};
  }
  return {};
}

CString FolderText(const std::filesystem::path& folder) {
  CString text = Utf8ToUtf16(folder.string());
  // A slash is added unless the text already ends with one, so an empty path becomes "/".
  if (text.empty() || text.back() != u'/') text += u'/';
  return text;
}

}  // namespace

void CMain::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    // The count written comes from m_docCounts, and m_nTemplateCount is refreshed from it before
    // it is stored.
    ar << kMagic << std::int32_t{m_nFileVersion};
    m_mainWindowRect.Serialize(ar);
    m_nTemplateCount = static_cast<int>(m_docCounts.size());
    ar << std::int32_t{m_nTemplateCount};
    for (int n : m_docCounts) ar << std::int32_t{n};
    // Resizing pads the copies the caller did not describe, or drops extra descriptions, so that
    // exactly one description follows each counted document.
    m_copies.resize(CountCopies(m_docCounts));
    for (const CWorkspaceCopy& copy : m_copies) ar << copy.m_strPathName << std::int32_t{copy.m_bModified};
    return;
  }
  try {
    CString magic;
    ar >> magic;
    if (magic != kMagic) Damaged("not a workspace record");
    ar >> m_nLoadedVersion;
    // The cast turns a negative version into a huge one, so -1 is refused just as 10001 is.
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
    // A record with nothing after the counts is the older layout; its copies keep their defaults.
    if (ar.GetRemaining() == 0) return;  // a record without the descriptions
    // Checks up front that at least eight bytes per copy remain, so a cut record fails before any
    // description is read.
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
  // The warning appears only when the folder is neither there nor creatable and a ui is given; the
  // data folder text is set in every case.
  if (!std::filesystem::is_directory(dataFolder, error) && !std::filesystem::create_directory(dataFolder, error) &&
      ui != nullptr)
    ui->ShowMessageBox({u"Kerodin", u"データ保存フォルダが作成できませんでした.", EMessageIcon::Warning, EMessageButtons::Ok});
  m_strDataFolder = FolderText(dataFolder);
}

bool CMain::SaveWorkspace(const std::filesystem::path& path, CWorkspaceHost& host) {
  if (m_bCopiesHeld) return false;
  m_mainWindowRect = host.GetMainWindowRect();
  const std::vector<std::vector<CWorkspaceCopy>> documents = host.ListDocuments();
  m_docCounts.clear();
  m_copies.clear();
  for (const auto& of : documents) {
    m_docCounts.push_back(static_cast<int>(of.size()));
    m_copies.insert(m_copies.end(), of.begin(), of.end());
  }
  // The record is written first, so copies never appear on disk without a record that counts them.
  if (!WriteRecord(path)) return false;
  const std::filesystem::path folder = path.parent_path();
  for (std::size_t t = 0; t < documents.size(); ++t) {
    for (std::size_t d = 0; d < documents[t].size(); ++d) {
      // Copy names number templates and documents from 1, while the host counts from 0.
      const std::filesystem::path copy =
          GetWorkspaceDocumentPath(folder, static_cast<int>(t) + 1, static_cast<int>(d) + 1);
      if (!host.SaveDocumentToFile(static_cast<int>(t), static_cast<int>(d), copy)) {
        std::error_code ignored;
        // Deleting the failed copy stops a partial file, or one left by an earlier save under this
        // name, from being opened as this document on the next restore.
        std::filesystem::remove(copy, ignored);
      }
    }
  }
  return true;
}

CWorkspaceRestore CMain::RestoreWorkspace(const std::filesystem::path& path, CWorkspaceHost& host) {
  CWorkspaceRestore outcome;
  if (!ReadRecord(path)) {
    std::error_code missing;
    // symlink_status also sees a dangling link, so only a path where nothing lies at all counts as
    // missing and sets nothing aside.
    if (std::filesystem::exists(std::filesystem::symlink_status(path, missing))) outcome.message = SetCopiesAside(path);
    return outcome;
  }
  if (!m_mainWindowRect.IsEmpty()) host.MoveMainWindow(m_mainWindowRect);
  host.CloseAllDocuments();
  const std::filesystem::path folder = path.parent_path();
  // k walks m_copies in the template-then-document order that Serialize laid out; loading made
  // m_copies exactly as long as the counts' total.
  std::size_t k = 0;
  for (int t = 0; t < m_nTemplateCount; ++t)
    for (int d = 0; d < m_docCounts[static_cast<std::size_t>(t)]; ++d)
      host.OpenDocumentCopy(t, GetWorkspaceDocumentPath(folder, t + 1, d + 1), m_copies[k++]);
  outcome.restored = true;
  return outcome;
}

CString CMain::SetCopiesAside(const std::filesystem::path& record) {
  CString text = Format(u"作業状態の記録が読めないため, 前回の文書を開けませんでした.\n(%s)", record.string());
  const std::vector<std::filesystem::path> copies = ListCopies(record.parent_path());
  if (copies.empty()) return text + u"\n前回の文書のコピーはありません.";
  // The next workspace written takes the names DOC_1_1.krd and on: the
  // copies go where it does not write.
  const std::filesystem::path kept = MakeKeptFolder(record.parent_path());
  CString where;
  for (const std::filesystem::path& copy : copies) {
    std::error_code error;
    std::filesystem::path now = copy;
    if (!kept.empty()) {
      std::filesystem::rename(copy, kept / copy.filename(), error);
      if (!error) now = kept / copy.filename();
    }
    // A copy counts as held both when its move failed and when no Kept folder could be made.
    if (now == copy) m_bCopiesHeld = true;
    where += u"\n" + Utf8ToUtf16(now.string());
  }
  text += u"\n前回の文書のコピーは次のファイルに残してあります." + where;
  if (m_bCopiesHeld) text += u"\n移せなかったコピーがあるため, 終了時に作業状態を保存しません.";
  return text;
}
