// krdtool: looks inside document files.
//   krdtool dump FILE.krd   prints the file's envelope and every record
//   krdtool new FILE.krd    writes a default document

#include <cstring>
#include <exception>
#include <iostream>
#include <new>

#include "cli/DocumentDump.h"
#include "docfile/DocumentFile.h"
#include "platform/core/Archive.h"
#include "platform/core/TextFileWriter.h"

namespace {

// Returns 2 for a wrong command line, apart from the 1 that reports a file that failed.
int Usage() {
  std::cerr << "usage: krdtool dump FILE.krd\n"
               "       krdtool new FILE.krd\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // Exactly a command and a path; any other count prints the usage.
  if (argc != 3) return Usage();
  const char* command = argv[1];
  const char* path = argv[2];
  try {
    if (std::strcmp(command, "dump") == 0) {
      CDocumentContents contents;
      ReadDocumentFile(path, contents);
      DumpDocument(std::cout, contents);
      return 0;
    }
    // Writes a default-constructed model with no view records: the document a new file starts
    // from.
    if (std::strcmp(command, "new") == 0) {
      std::vector<CViewRecord> noViews;
      CRoadTrafficNoise model;
      WriteDocumentFile(path, noViews, model);
      return 0;
    }
  } catch (const CFileException& e) {
    std::cerr << "krdtool: " << e.what() << '\n';
    return 1;
  } catch (const CArchiveException& e) {
    std::cerr << "krdtool: " << path << " is damaged: " << e.what() << '\n';
    return 1;
  } catch (const std::bad_alloc&) {
    std::cerr << "krdtool: " << path << ": not enough memory\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "krdtool: " << path << ": " << e.what() << '\n';
    return 1;
  }
  // Reached only when the command is neither "dump" nor "new".
  return Usage();
}
