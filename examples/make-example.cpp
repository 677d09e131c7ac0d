// make-example OUT.krd: writes the example scene as a document file with one
// window on it, and its site plan beside it.

#include <exception>
#include <filesystem>
#include <iostream>
#include <vector>

#include "docfile/DocumentFile.h"
#include "examples/ExampleScene.h"
#include "platform/core/FileIO.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make-example OUT.krd\n";
    return 2;
  }
  const std::filesystem::path out = argv[1];
  try {
    std::vector<CViewRecord> views{MakeExampleViewRecord()};
    CRoadTrafficNoise model = MakeExampleScene();
    WriteDocumentFile(out, views, model);
    WriteFileReplacing(out.parent_path() / kExamplePlanFileName, MakeExamplePlanImage());
  } catch (const std::exception& e) {
    std::cerr << "make-example: " << argv[1] << ": " << e.what() << '\n';
    return 1;
  }
  return 0;
}
