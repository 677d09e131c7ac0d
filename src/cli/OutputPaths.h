#pragma once
// The output files named on kerodin-calc's command line, looked at before
// the scene is read, so that a path the run could not write is refused at
// once instead of after every point has been computed.

#include <optional>
#include <string>

#include "cli/CommandLineRun.h"

// The problem with the paths given for the breakdown and the result, as a
// line for the user; nothing when every path given can be written. Refused
// are: an empty path; a name that is not UTF-8 text (the run would write a
// file of another name); a name longer than its folder's file system
// allows; a folder that does not exist, is no folder or cannot be written;
// a target that is a folder or a file that may not be written; and the two
// options naming the same file (unless it is a device or a pipe, which
// takes both in turn). A symbolic link is judged by where it leads.
std::optional<std::string> CheckOutputPaths(const CommandLineAnswers& answers);
