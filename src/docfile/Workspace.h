#pragma once
// The workspace record "Kerodin.dat" in the data folder: what was open when
// the main window last closed, so that the next start can reopen it.

#include <cstddef>
#include <filesystem>
#include <vector>

#include "docfile/ViewInfo.h"
#include "platform/core/Text.h"

class CArchive;

// The application's data record: the file-format versions, the main window's
// rectangle and how many documents of each document template were open.
class CMain {
 public:
  // The most documents of one template a record may count, and the only
  // template count the program has; a record beyond them is damaged.
  static constexpr int kMaxDocuments = 256;
  static constexpr int kTemplateCount = 1;
  // Versions above this make the record foreign.
  static constexpr unsigned kMaxVersion = 10000;

  int m_nFileVersion = 2;    // written into every document file and the record
  int m_nLoadedVersion = 0;  // read from the record being loaded
  CViewInfo m_mainWindowRect;
  CString m_strProgramFolder;  // ends with a separator
  CString m_strDataFolder;     // ends with a separator
  int m_nTemplateCount = 0;
  std::vector<int> m_docCounts;  // open documents per template, in template order

  // Storing writes the magic "Kerodin", the version, the main window's
  // rectangle and the document counts as they stand (the caller fills them
  // first). Loading checks the magic, the version (at most 10000, taken as
  // unsigned), the template count (exactly 1) and every document count (0 to
  // 256); anything else raises CArchiveException, after which the counts are
  // empty.
  void Serialize(CArchive& ar);

  // The record's file; false when it cannot be written, or read and checked.
  bool WriteRecord(const std::filesystem::path& path);
  bool ReadRecord(const std::filesystem::path& path);
};

// The copy of document d (from 1) of template t (from 1) beside the record.
std::filesystem::path GetWorkspaceDocumentPath(const std::filesystem::path& folder, int t, int d);
