#pragma once
// The workspace record "Kerodin.dat" in the data folder: what was open when
// the main window last closed, so that the next start can reopen it.

#include <cstddef>
#include <filesystem>
#include <vector>

#include "platform/core/ViewInfo.h"
#include "platform/core/Text.h"

class CArchive;
class UiPort;

// What a workspace copy of a document stands for: the document's own file
// (empty when it was never saved) and whether it held unsaved changes. The
// restore gives both back to the reopened document, so that its Save goes to
// the user's file or asks for a name, and its close asks about the changes.
struct CWorkspaceCopy {
  CString m_strPathName;
  int m_bModified = 1;

  bool operator==(const CWorkspaceCopy&) const = default;
};

// What saving and restoring the workspace need of the application.
class CWorkspaceHost {
 public:
  virtual ~CWorkspaceHost() = default;
  // The main window's normal-position rectangle.
  virtual CViewInfo GetMainWindowRect() = 0;
  virtual void MoveMainWindow(const CViewInfo& rect) = 0;
  // The open documents of every template, in template order, each with its
  // own file and modified flag.
  virtual std::vector<std::vector<CWorkspaceCopy>> ListDocuments() = 0;
  // Writes document d (from 0) of template t (from 0) into the file; false
  // when that failed.
  virtual bool SaveDocumentToFile(int t, int d, const std::filesystem::path& path) = 0;
  virtual void CloseAllDocuments() = 0;
  // Opens the copy as a document of template t (from 0) that carries the
  // copy's own file and modified flag.
  virtual void OpenDocumentCopy(int t, const std::filesystem::path& path, const CWorkspaceCopy& copy) = 0;
};

// What a restore did. A record that lay there but could not be read (cut,
// foreign, any damage) reopens nothing; the copies of documents it may have
// stood for are set aside, and the message tells the user where.
struct CWorkspaceRestore {
  bool restored = false;  // the record was read and its copies opened
  CString message;        // what the user is told; empty when nothing
  explicit operator bool() const { return restored; }
};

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
  // What each counted document's copy stands for, in the order of the
  // copies (template by template, document by document).
  std::vector<CWorkspaceCopy> m_copies;

  // Storing writes the magic "Kerodin", the version, the main window's
  // rectangle and the document counts as they stand (the caller fills them
  // first), then for every counted document its own file and modified flag
  // (copies the caller did not describe: no file, modified). Loading checks
  // the magic, the version (at most 10000, taken as unsigned), the template
  // count (exactly 1) and every document count (0 to 256); a record that ends
  // after the counts was written before the copies were described, and its
  // copies get no file and the modified flag. Anything else raises
  // CArchiveException, after which the counts and copies are empty.
  void Serialize(CArchive& ar);

  // Start-up: the program folder is the folder of programFile, the data
  // folder "Data" in it, created when missing; when it cannot be created the
  // user is told through ui (when given) and the start goes on.
  void Init(const std::filesystem::path& programFile, UiPort* ui);

  // Writes the record and a copy of every open document beside it. False
  // when the record could not be written (then nothing is); a copy that
  // cannot be written is deleted and the others are still written. False,
  // writing nothing, in a session whose restore could not set aside the
  // copies of an unreadable record: they would be written over.
  bool SaveWorkspace(const std::filesystem::path& path, CWorkspaceHost& host);
  // Reads the record, moves the main window to its rectangle when that is not
  // empty, closes every document and opens every counted copy. Nothing is
  // closed or opened when the record is missing, foreign or damaged; of one
  // that lies there but cannot be read, every copy of a document beside it
  // (DOC_t_d.krd) is moved into a new folder "Kept-N" beside them, which no
  // later save writes into, and the message names the record and where
  // each copy is.
  CWorkspaceRestore RestoreWorkspace(const std::filesystem::path& path, CWorkspaceHost& host);

  // The record's file; false when it cannot be written, or read and checked.
  bool WriteRecord(const std::filesystem::path& path);
  bool ReadRecord(const std::filesystem::path& path);

 private:
  // Sets aside the copies of documents beside the unreadable record and
  // returns what the user is told.
  CString SetCopiesAside(const std::filesystem::path& record);

  // Copies of an unreadable record that stay where they were: this
  // session's workspace is not written over them.
  bool m_bCopiesHeld = false;
};

// The copy of document d (from 1) of template t (from 1) beside the record.
std::filesystem::path GetWorkspaceDocumentPath(const std::filesystem::path& folder, int t, int d);
