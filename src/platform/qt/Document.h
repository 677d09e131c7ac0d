#pragma once
// The framework's document: a title, a file path, a modified flag and the
// views that show it; the file commands Save, Save As and Close.

#include <vector>

#include "platform/core/Text.h"
#include "platform/qt/CmdTarget.h"

class CView;
class CMDIChildWnd;
class CMultiDocTemplate;

class CDocument : public CCmdTarget {
 public:
  CDocument();
  ~CDocument() override;
  CDocument(const CDocument&) = delete;
  CDocument& operator=(const CDocument&) = delete;

  const CString& GetTitle() const { return m_strTitle; }
  void SetTitle(const CString& title);
  const CString& GetPathName() const { return m_strPathName; }
  // Sets the file and takes its name as the title; the file enters the
  // recent-file list when addToRecent is set.
  void SetPathName(const CString& path, bool addToRecent = true);
  // Forgets the file after an edit that must not overwrite it: the next
  // Save asks for a name and proposes the forgotten file. The title stays.
  void ClearPathName();
  // Forgets the file altogether: the next Save proposes the title.
  void DropPathName();
  bool IsModified() const { return m_bModified; }
  virtual void SetModifiedFlag(bool modified = true) { m_bModified = modified; }

  CMultiDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
  const std::vector<CView*>& GetViews() const { return m_views; }
  // Position of the view among the document's views, -1 when it is none of
  // them.
  int GetViewIndex(const CView* view) const;
  void AddView(CView* view);
  void RemoveView(CView* view);
  // Calls OnUpdate of every view but the sender.
  void UpdateAllViews(CView* sender, int hint = 0);

  // A new empty document; the framework's part clears the contents, the
  // path and the modified flag.
  virtual bool OnNewDocument();
  // Reads the file into the document; false when it cannot (the document
  // has told the user).
  virtual bool OnOpenDocument(const CString& path);
  // Writes the document into the file; false when it cannot (the document
  // has told the user; the file and the modified flag are as before).
  virtual bool OnSaveDocument(const CString& path);
  virtual void DeleteContents() {}
  // False while the document must not be closed; nothing is asked then.
  virtual bool CanCloseDocument() { return true; }
  // Closes every window of the document and destroys it.
  virtual void OnCloseDocument();
  // Asks whether to save a modified document; false when the user cancels
  // or the save fails.
  virtual bool SaveModified();
  // Closing the frame: for the document's last frame, whether the document
  // may close (CanCloseDocument, then SaveModified).
  virtual bool CanCloseFrame(CMDIChildWnd* frame);
  // Saves into path, or into a file the user chooses when path is empty
  // (Save As); with replace the file becomes the document's file.
  bool DoSave(const CString& path, bool replace = true);
  bool DoFileSave();

  // Called after a view left the document.
  virtual void OnViewRemoved(CView*) {}

 protected:
  void OnFileClose();

 private:
  friend class CMultiDocTemplate;
  void UpdateFrameTitles();

  CString m_strTitle;
  CString m_strPathName;
  CString m_strFormerPathName;  // the file ClearPathName forgot, proposed by Save
  bool m_bModified = false;
  CMultiDocTemplate* m_pDocTemplate = nullptr;
  std::vector<CView*> m_views;
};
