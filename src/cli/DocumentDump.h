#pragma once
// A document file as indented text, one stored field a line, for a person
// who looks inside a file.

#include <ostream>

#include "docfile/DocumentFile.h"

void DumpDocument(std::ostream& out, const CDocumentContents& contents);
