// The document file reader: any bytes either load as a document or are
// refused with CArchiveException, leaving the caller's contents as they
// were. A loaded document written again loads again and writes the same
// bytes, so nothing read is lost or changed by a save.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "docfile/DocumentFile.h"
#include "platform/core/Archive.h"

namespace {

// A version no file gives before anything is read: the mark of contents
// that a refused load must leave alone.
constexpr int kUntouched = -1234567;

std::vector<std::uint8_t> Store(CDocumentContents& contents) {
  CArchive ar;
  StoreDocument(ar, contents.m_viewRecords, contents.m_model);
  return ar.TakeBuffer();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CDocumentContents contents;
  contents.m_nLoadedVersion = kUntouched;
  try {
    CArchive ar(ToBytes(data, size));
    LoadDocument(ar, contents);
  } catch (const CArchiveException&) {
    FUZZ_CHECK(contents.m_nLoadedVersion == kUntouched && contents.m_viewRecords.empty() &&
                   contents.m_model.m_groundLines.empty() && contents.m_model.m_buildings.empty(),
               "a refused file changed the contents it was read into");
    return 0;
  }

  const std::vector<std::uint8_t> stored = Store(contents);
  CDocumentContents again;
  try {
    CArchive ar(stored);
    LoadDocument(ar, again);
  } catch (const CArchiveException& e) {
    FuzzFail("LoadDocument(Store(loaded))", __FILE__, __LINE__, e.what());
  }
  FUZZ_CHECK(Store(again) == stored, "a loaded document written and read again writes other bytes");

  // The program's open makes the background paths absolute next.
  MakeImagePathsAbsolute(contents.m_viewRecords, "/fuzz/scene.krd");
  return 0;
}
