#pragma once
// The document file (extension krd): a version, the display records of the
// document's windows, then the model.

#include <cstddef>
#include <filesystem>
#include <vector>

#include "docfile/KerodinViewData.h"
#include "platform/core/ViewInfo.h"
#include "model/RoadTrafficNoise.h"

class CArchive;

// The version every document file is written with.
inline constexpr int kDocumentFileVersion = 2;

// One window of a document: its frame's rectangle and its display state.
class CViewRecord {
 public:
  static constexpr std::size_t kMinArchiveBytes = CViewInfo::kArchiveBytes + CKerodinViewData::kMinArchiveBytes;

  CViewInfo m_viewInfo;
  CKerodinViewData m_viewData;

  void Serialize(CArchive& ar);

  bool operator==(const CViewRecord&) const = default;
};

// What a document file holds.
struct CDocumentContents {
  int m_nLoadedVersion = kDocumentFileVersion;  // the version read; a store always writes 2
  std::vector<CViewRecord> m_viewRecords;
  CRoadTrafficNoise m_model;
};

// Writes version 2, the records and the model.
void StoreDocument(CArchive& ar, std::vector<CViewRecord>& viewRecords, CRoadTrafficNoise& model);

// Reads a whole document into fresh objects and hands them over only when
// everything was read: a damaged file raises CArchiveException and leaves
// `contents` as it was. The version read is put into the archive for the
// loaders whose layout depends on it; the wall and elevated-road loaders read
// any version from 2 up in the current layout.
void LoadDocument(CArchive& ar, CDocumentContents& contents);

// The same over a file. Reading raises CFileException or CArchiveException;
// writing raises CFileException and never leaves a partly written file.
void ReadDocumentFile(const std::filesystem::path& path, CDocumentContents& contents);
void WriteDocumentFile(const std::filesystem::path& path, std::vector<CViewRecord>& viewRecords,
                       CRoadTrafficNoise& model);

// Background-image paths that are relative (as in a file kept beside its
// site plan) become absolute against the folder of the document file they
// were read from, so that the plan is found whatever the working folder and
// a copy of the document written elsewhere still names it. Empty paths and
// paths that are absolute here or on Windows (a drive letter, or a leading
// slash or backslash) stay as they are.
void MakeImagePathsAbsolute(std::vector<CViewRecord>& viewRecords, const std::filesystem::path& documentFile);
