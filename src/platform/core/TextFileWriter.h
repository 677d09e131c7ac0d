#pragma once
// A text file written in code page 932 with CR LF line ends: UTF-16 text goes
// in, every "\n" becomes CR LF, and a character code page 932 cannot hold is
// written as "?". Output is buffered; every write and the close are
// checked, and a failure raises CFileException.
//
// A file is replaced whole or not at all: the text goes to a new file in
// the target's folder (without a name of its own where the system allows,
// so that not even a killed program leaves it behind), which Close() puts
// in the target's place once every byte is on disk. Discard(), or the
// destructor of a writer that was not closed, drops the new file and
// leaves the target as it was. A symbolic link is followed to the file it
// leads to, a dangling one too, and keeps leading there. A target that is
// no regular file (a device, a named pipe) is written directly, in place:
// opened without waiting (a named pipe nobody reads is refused at once),
// and a write that it does not take waits for it only while the stop
// check, when set, does not ask to stop. So is a path that names an open
// descriptor (/dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N): a
// file behind one of this process is written through the descriptor
// itself, where its opener placed it (after what it holds, when opened for
// appending), and never replaced.
//
// A failed write, or a new file that cannot take the target's place,
// raises CFileException with a report (GetReport) of the system's reason
// and the folder, or the device or descriptor written in place.
//
// A writer opened to a sink converts the same way and hands the sink its
// bytes in pieces, so that text made on one thread can reach a file by
// another, byte for byte as if it had been written there.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/Text.h"

class CNewFile;
enum class EFileStep;

class CFileException : public std::runtime_error {
 public:
  CFileException(const std::string& what, int error, CString report = {})
      : std::runtime_error(what), m_nError(error), m_strReport(std::move(report)) {}
  // The errno of the failed call.
  int GetError() const { return m_nError; }
  // What the user is told of the failure beyond that a file could not be
  // written (which file or folder, and why); empty when nothing more.
  const CString& GetReport() const { return m_strReport; }

 private:
  int m_nError;
  CString m_strReport;
};

// Receives converted bytes in order; may raise CFileException.
class CByteSink {
 public:
  virtual void Put(std::string_view bytes) = 0;

 protected:
  ~CByteSink() = default;
};

class CTextFileWriter {
 public:
  CTextFileWriter();
  ~CTextFileWriter();
  CTextFileWriter(const CTextFileWriter&) = delete;
  CTextFileWriter& operator=(const CTextFileWriter&) = delete;

  // Starts the new text of the target. Returns false, with the reason in
  // *error when given, when the target cannot be written (the path is
  // empty, its folder is missing or not writable, the target is a folder,
  // a file that may not be written or a named pipe nobody reads). An open
  // writer is discarded first.
  bool Open(const std::filesystem::path& path, std::string* error = nullptr);
  // Opens the writer to the sink; an open writer is discarded first.
  void OpenToSink(CByteSink& sink);
  bool IsOpen() const { return m_fd >= 0 || m_sink != nullptr; }
  // Whether the writer writes a new file that Close() puts in the target's
  // place (false for a device, a pipe or a descriptor, written in place,
  // and a sink).
  bool IsReplacing() const { return m_new != nullptr; }
  // The file the writer writes: the path it was opened with, its links
  // followed.
  const std::filesystem::path& GetTarget() const { return m_target; }
  // Asked while a device or a pipe takes no more bytes; once it returns
  // true, the write gives up and raises CFileException (EINTR).
  void SetStopCheck(std::function<bool()> stop) { m_stop = std::move(stop); }

  // Converts and appends the text; raises CFileException when a write of
  // the buffered bytes fails.
  void WriteString(std::u16string_view text);
  // Appends bytes already converted as they are; raises as WriteString does.
  void WriteBytes(std::string_view bytes);

  // The bytes written since the writer was opened.
  std::uint64_t Size() const { return m_written + m_buffer.size(); }
  // Of them, those the file or the sink took (the rest is buffered); kept
  // after the writer is closed or discarded, until it is opened again.
  std::uint64_t GetBytesOut() const { return m_written; }
  // Drops everything written after the first `size` bytes. Returns false,
  // writing nothing more, where the target cannot be cut (a device, a pipe,
  // a sink); raises CFileException when the file cannot be written.
  bool TruncateTo(std::uint64_t size);

  // Hands what is buffered to the file or the sink; raises
  // CFileException as WriteString does.
  void Flush();
  // Hands over what is buffered and closes; a new file is synced and put
  // in its target's place. Raises CFileException when any of it fails: the
  // target is then as it was and the new file gone. The writer counts as
  // closed afterwards in both cases.
  void Close();
  // Closes without replacing the target: the new file is dropped.
  void Discard();

 private:
  // Opens a device or a pipe of its own, without waiting; `flags` are
  // added to the opening's.
  bool OpenDirect(const std::filesystem::path& target, std::string* error, int flags = 0);
  // Opens what the entry of a descriptor folder names.
  bool OpenDescriptor(const std::filesystem::path& target, std::string* error);
  void AppendConverted(std::u16string_view text);
  void FlushIfFull();
  // Waits until the device or pipe takes bytes again; raises once the stop
  // check asks to stop.
  void WaitUntilWritable();
  // The failure of a step, with its report.
  CFileException Failure(const char* what, EFileStep step, int error) const;

  int m_fd = -1;                   // the new file's, or the target's when written directly
  std::unique_ptr<CNewFile> m_new;  // null: the target is written directly
  // A descriptor shared with its opener, whose way of waiting is not the
  // writer's to change: each write waits until it is taken at once, and is
  // no longer than a pipe takes whole.
  bool m_bShared = false;
  std::filesystem::path m_given;   // the path as opened, where a failure in place is told
  CByteSink* m_sink = nullptr;
  void* m_iconv;  // iconv_t, UTF-16LE to CP932
  std::string m_buffer;
  std::uint64_t m_written = 0;     // bytes handed to the file or the sink
  std::filesystem::path m_target;  // what Close() replaces, or the device or pipe
  std::function<bool()> m_stop;
};
