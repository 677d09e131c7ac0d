#pragma once
// The framework's multiple-document template: makes the documents of one kind
// with their child frames and views, and names new documents.

#include <functional>
#include <memory>
#include <vector>

#include <QSize>

#include "platform/core/Text.h"

class CDocument;
class CMDIChildWnd;
class CView;

class CMultiDocTemplate {
 public:
  using DocumentFactory = std::function<CDocument*()>;
  using FrameFactory = std::function<CMDIChildWnd*()>;
  using ViewFactory = std::function<CView*()>;

  // The parts of the template string, separated by "\n".
  enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };

  CMultiDocTemplate(int resourceId, const CString& strings, DocumentFactory document, FrameFactory frame,
                    ViewFactory view);
  ~CMultiDocTemplate();

  int GetResourceId() const { return m_nResourceId; }
  CString GetDocString(DocStringIndex index) const;
  // "Kerodin Files (*.krd)|*.krd|" followed by all files.
  CString GetFilter() const;
  const std::vector<CDocument*>& GetDocuments() const { return m_documents; }

  // A new document (path null) or the document of a file, in a new frame
  // that is shown and activated. Null when the document could not be made
  // or read (the user has been told).
  CDocument* OpenDocumentFile(const CString* path, bool addToRecent = true);
  // A further frame with a view on the document, not yet shown.
  CMDIChildWnd* CreateNewFrame(CDocument* document, CMDIChildWnd* other);
  // The view's first update, then the frame is shown and activated.
  void InitialUpdateFrame(CMDIChildWnd* frame, CDocument* document, bool makeVisible = true);
  // "Kerodin1", "Kerodin2", ...: the title the next new document gets.
  void SetDefaultTitle(CDocument* document);
  // Gives a document without a file the next new document's title and
  // counts it.
  void NameUntitled(CDocument* document);
  void RemoveDocument(CDocument* document);

 private:
  int m_nResourceId;
  std::vector<CString> m_strings;
  DocumentFactory m_makeDocument;
  FrameFactory m_makeFrame;
  ViewFactory m_makeView;
  std::vector<CDocument*> m_documents;
  int m_nUntitledCount = 0;
};
