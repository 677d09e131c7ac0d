// make-example OUT.krd: writes the example scene as a document file.

#include <exception>
#include <iostream>
#include <vector>

#include "docfile/DocumentFile.h"
#include "examples/ExampleScene.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make-example OUT.krd\n";
    return 2;
  }
  try {
    std::vector<CViewRecord> views;
    CRoadTrafficNoise model = MakeExampleScene();
    WriteDocumentFile(argv[1], views, model);
  } catch (const std::exception& e) {
    std::cerr << "make-example: " << argv[1] << ": " << e.what() << '\n';
    return 1;
  }
  return 0;
}
