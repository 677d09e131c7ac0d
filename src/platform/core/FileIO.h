#pragma once
// Whole-file reading and writing for the binary files of the program.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Text.h"

// Larger than any file the program writes could be.
inline constexpr std::int64_t kMaxReadFileSize = std::int64_t{1} << 30;

// The file's bytes. Raises CFileException when it cannot be read, is not a
// regular file (a folder, a device, a pipe) or is larger than
// kMaxReadFileSize; nothing is read then.
std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& path);

// What a look at a file, without opening it, finds.
enum class EFileCheck {
  Regular,     // a regular file within the size limit
  Missing,     // nothing there, or out of reach (a folder on the way that cannot be searched)
  NotRegular,  // a folder, a device, a named pipe or a socket
  TooLarge,    // a regular file of more than the limit's bytes
};

// Looks at what the path names (a symbolic link is followed and its target
// judged) without opening it: opening a named pipe waits for a writer, and a
// device can deliver without end, so a reader that opens files by name asks
// this first and opens only a Regular one.
EFileCheck CheckFileBeforeOpening(const std::filesystem::path& path, std::int64_t maxBytes);

// The file that writing to the path writes: the path with the symbolic
// links of its last part followed, to where a dangling one points as well
// (a loop is left as it is, for the opening to refuse). A link that names
// an open descriptor of a process (see IsDescriptorLink) is where the
// following stops: what it leads to is no name.
std::filesystem::path FollowLinks(const std::filesystem::path& path);

// Whether the path is an entry of a process's descriptor folder in /proc,
// where /dev/stdout, /dev/stderr, /dev/fd/N and /proc/self/fd/N lead: it
// stands for a file the process has open (a pipe, a terminal, or a file
// opened by the shell, for appending perhaps), not for a name in a folder.
bool IsDescriptorLink(const std::filesystem::path& path);

// The descriptor of this process that the path, an entry of a descriptor
// folder, names; -1 when it names another process's or none.
int GetOwnDescriptor(const std::filesystem::path& path);

// The folder a file of the path lies in: "." for a bare name.
std::filesystem::path FolderOf(const std::filesystem::path& path);

// The folder of a file as the user is told of it: from the root, without
// "." and ".." ("." of a bare name is the working folder).
std::filesystem::path FolderToTell(const std::filesystem::path& file);

// What of an output file failed, for the user.
enum class EFileStep {
  Write,    // its bytes could not be written (a full disk, a device that refuses them)
  Replace,  // the whole new file could not take the target's name
  Cut,      // what followed a place could not be dropped
};

// The report of a CFileException (CFileException::GetReport): what failed,
// the system's reason and the place, the folder of a file replaced or the
// device or descriptor written in place.
CString TellFileFailure(EFileStep step, int error, const std::filesystem::path& place);

// The longest name, in bytes, that the folder's file system takes.
std::size_t LongestNameIn(const std::filesystem::path& folder);

// A new file in the folder of the file it is to replace, open for reading
// and writing, with the permissions an ordinary new file gets (the umask
// applies). On Linux it has no name until it is put in place (O_TMPFILE),
// so that a program ended meanwhile, killed or crashed, leaves nothing
// behind; where the file system cannot make such a file it is made under a
// name of its own beside the target (held locked while it is open), which
// only such an end leaves, and which the next new file made in that folder
// removes (RemoveLeftoverFiles). A temporary name never exceeds what the
// folder's file system allows.
class CNewFile {
 public:
  // Raises CFileException naming the folder.
  explicit CNewFile(const std::filesystem::path& target);
  // Closes it; a file not put in place goes with it.
  ~CNewFile();
  CNewFile(const CNewFile&) = delete;
  CNewFile& operator=(const CNewFile&) = delete;

  int Get() const { return m_fd; }
  const std::filesystem::path& GetTarget() const { return m_target; }
  // Puts every byte on disk, closes the file and gives it the target's
  // name, which from then on leads to the whole new text and before to the
  // whole old one. Raises CFileException: the target is then as it was and
  // the new file gone.
  void PutInPlace();

 private:
  std::filesystem::path m_target;
  std::filesystem::path m_named;  // the new file's own name; empty while it has none
  int m_fd = -1;
};

// Removes from the folder the new files that runs ended by a kill left
// under their names of their own (where the file system could not make a
// file without a name): only names of the form "<name>.tmp-<process>-<n>"
// that such a run gives, only regular files, and only those whose process
// no longer exists on this machine and that no process holds locked (a run
// on another machine that shares the folder holds its file locked while it
// writes). What cannot be removed is left.
void RemoveLeftoverFiles(const std::filesystem::path& folder);

// Whether the name has the form of a new file's name of its own,
// "<name>.tmp-<process>-<n>"; `process` receives the process's id.
bool IsNewFileName(const std::string& name, long& process);

// A file of no name in the folder of `beside`, open for reading and
// writing, that is gone once closed (where the file system cannot make one
// without a name, it is made under a name of its own and the name removed
// at once). Raises CFileException naming the folder.
int CreateScratchFile(const std::filesystem::path& beside);

// Writes the bytes to a new file beside the target and puts it in the
// target's place only when everything was written, so a failure never
// leaves a partly written file under the target's name. Raises
// CFileException.
void WriteFileReplacing(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
