#include "docfile/DocumentFile.h"

#include <system_error>

#include "platform/core/Archive.h"
#include "platform/core/FileIO.h"

namespace {

// Absolute on this system or on Windows, where a file may have been
// written: a leading slash or backslash, or a drive letter ("C:").
bool IsRootedPath(const CString& path) {
  if (path.empty()) return false;
  if (path[0] == u'/' || path[0] == u'\\') return true;
  const auto drive = static_cast<char16_t>(path[0] | 0x20);  // lower case for a letter
  return path.size() >= 2 && path[1] == u':' && drive >= u'a' && drive <= u'z';
}

}  // namespace

void CViewRecord::Serialize(CArchive& ar) {
  m_viewInfo.Serialize(ar);
  m_viewData.Serialize(ar);
}

void StoreDocument(CArchive& ar, std::vector<CViewRecord>& viewRecords, CRoadTrafficNoise& model) {
  ar << std::int32_t{kDocumentFileVersion};
  SerializeVector(ar, viewRecords, CViewRecord::kMinArchiveBytes);
  model.Serialize(ar);
}

void LoadDocument(CArchive& ar, CDocumentContents& contents) {
  CDocumentContents fresh;
  ar >> fresh.m_nLoadedVersion;
  ar.SetLoadedVersion(fresh.m_nLoadedVersion);
  SerializeVector(ar, fresh.m_viewRecords, CViewRecord::kMinArchiveBytes);
  fresh.m_model.Serialize(ar);
  contents = std::move(fresh);
}

void ReadDocumentFile(const std::filesystem::path& path, CDocumentContents& contents) {
  CArchive ar(ReadWholeFile(path));
  LoadDocument(ar, contents);
}

void WriteDocumentFile(const std::filesystem::path& path, std::vector<CViewRecord>& viewRecords,
                       CRoadTrafficNoise& model) {
  CArchive ar;
  StoreDocument(ar, viewRecords, model);
  WriteFileReplacing(path, ar.GetBuffer());
}

void MakeImagePathsAbsolute(std::vector<CViewRecord>& viewRecords, const std::filesystem::path& documentFile) {
  std::error_code error;
  std::filesystem::path file = std::filesystem::absolute(documentFile, error);
  if (error) file = documentFile;  // no working folder: the document's own path is all there is
  const std::filesystem::path folder = file.parent_path();
  for (CViewRecord& record : viewRecords) {
    CString& image = record.m_viewData.m_strImagePath;
    if (image.empty() || IsRootedPath(image)) continue;
    image = Utf8ToUtf16((folder / Utf16ToUtf8(image)).lexically_normal().string());
  }
}
