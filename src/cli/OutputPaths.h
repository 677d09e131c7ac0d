#pragma once
// The output files named on kerodin-calc's command line, looked at before
// the scene is read, so that a path the run could not write is refused at
// once instead of after every point has been computed.

#include <optional>
#include <string>
#include <vector>

#include "cli/CommandLineRun.h"

// Named pipes that the check found read, held open for writing until the
// run has written them: a reader that saw the check's opening end would
// otherwise take its closing for the end of the output and go.
class COutputHolds {
 public:
  COutputHolds() = default;
  ~COutputHolds();
  COutputHolds(const COutputHolds&) = delete;
  COutputHolds& operator=(const COutputHolds&) = delete;
  void Hold(int fd) { m_fds.push_back(fd); }

 private:
  std::vector<int> m_fds;
};

// The problem with the paths given for the breakdown and the result, as a
// line for the user; nothing when every path given can be written. Refused
// are: an empty path; a name that is not UTF-8 text (the run would write a
// file of another name); a name longer than its folder's file system
// allows; a folder that does not exist, is no folder or cannot be written;
// a target that is a folder, a file or a device that may not be written,
// or a named pipe nobody reads; a descriptor (/dev/stdout, /dev/fd/N,
// /proc/self/fd/N) that is not open for writing; and the two options
// naming the same file, under any spelling and whether it exists or not,
// unless both write it in place (a device, a pipe or a descriptor, which
// takes both in turn). A symbolic link is judged by where it leads. The
// named pipes found read are held open in `holds`.
std::optional<std::string> CheckOutputPaths(const CommandLineAnswers& answers, COutputHolds& holds);
