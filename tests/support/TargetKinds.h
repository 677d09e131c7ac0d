#pragma once
// The kinds of target an output file may be given, each made in a folder of
// a test's own, with what the text writer and kerodin-calc must make of it:
// one table for both, so that the program and its writer agree. A target
// that existed holds "old" before.

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

struct TargetKind {
  std::string name;  // the row's name: letters, digits and underscores
  // Makes the target in the folder and returns the path to give.
  std::function<std::filesystem::path(const std::filesystem::path& folder)> make;
  // Only as a user whose permissions the system checks (not root).
  bool permissions = false;

  // The file, relative to the folder, that holds the new text afterwards;
  // empty when none does (every file that held "old" still does).
  std::string written;
  // What the folder holds afterwards (ListFolder): nothing is left over.
  std::vector<std::string> after;

  // The writer: an Open that fails, or a Close that fails, with the
  // system's reason in its text; neither when the reason is empty.
  bool writerOpens = true;
  std::string writerReason;

  // kerodin-calc with the path as its breakdown: its exit status and a text
  // on standard error (each "%s" stands for the path given).
  int calcExit = 0;
  std::string calcText;
};

void PrintTo(const TargetKind& kind, std::ostream* os);

// The rows: a regular file, a symbolic link into the same folder and into
// another, a dangling link, a link to a folder, a folder, a named pipe
// without a reader, the full device, a file in a read-only folder, and a
// name as long as a name can be.
std::vector<TargetKind> MakeTargetKinds();

// What the folder holds, every entry by its path within it, sorted: a
// folder ends in "/", a symbolic link in "@", a named pipe in "|".
std::vector<std::string> ListFolder(const std::filesystem::path& folder);

// Gives the folder and everything in it back to its owner to write, so that
// it can be removed.
void MakeWritableAgain(const std::filesystem::path& folder);
