#include "docfile/DocumentFile.h"

#include "platform/core/Archive.h"
#include "platform/core/FileIO.h"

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
