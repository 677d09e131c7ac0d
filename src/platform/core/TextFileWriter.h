#pragma once
// A text file written in code page 932 with CR LF line ends: UTF-16 text goes
// in, every "\n" becomes CR LF, and a character code page 932 cannot hold is
// written as "?". Output is buffered; every write to the file and the close
// are checked, and a failure raises CFileException. Close the file
// explicitly to learn of a failure in the last buffered bytes: the destructor
// closes too but can report nothing.
//
// A writer opened in memory converts the same way but keeps the bytes until
// they are taken, so that text made on one thread can be written to a file
// by another, byte for byte as if it had been written there.

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/core/Text.h"

class CFileException : public std::runtime_error {
 public:
  CFileException(const std::string& what, int error) : std::runtime_error(what), m_nError(error) {}
  // The errno of the failed call.
  int GetError() const { return m_nError; }

 private:
  int m_nError;
};

class CTextFileWriter {
 public:
  CTextFileWriter();
  ~CTextFileWriter();
  CTextFileWriter(const CTextFileWriter&) = delete;
  CTextFileWriter& operator=(const CTextFileWriter&) = delete;

  // Creates or truncates the file. Returns false, with the reason in
  // *error when given, when it cannot be opened. An open file is closed first.
  bool Open(const std::filesystem::path& path, std::string* error = nullptr);
  // Opens the writer in memory, empty; an open file is closed first.
  void OpenInMemory();
  bool IsOpen() const { return m_fd >= 0 || m_bInMemory; }

  // The bytes a writer in memory holds (code page 932, CR LF), which it
  // then no longer holds.
  std::string TakeBytes();
  // Appends bytes already converted (those of TakeBytes) as they are;
  // raises CFileException as WriteString does.
  void WriteBytes(std::string_view bytes);

  // Converts and appends the text; raises CFileException when a write of
  // the buffered bytes to the file fails.
  void WriteString(std::u16string_view text);

  // Writes what is buffered and closes; raises CFileException when either
  // fails. The file counts as closed afterwards in both cases.
  void Close();

 private:
  void AppendConverted(std::u16string_view text);
  void Flush();

  int m_fd = -1;
  bool m_bInMemory = false;
  void* m_iconv;  // iconv_t, UTF-16LE to CP932
  std::string m_buffer;
  std::filesystem::path m_path;
};
