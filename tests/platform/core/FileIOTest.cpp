#include "platform/core/FileIO.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/core/TextFileWriter.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

TEST(ReadWholeFile, ReadsAFileAndRefusesWhatCannotBeADocument) {
  TestTempDir dir("fileio");
  const std::vector<std::uint8_t> bytes{1, 2, 3, 0, 255};
  WriteFileReplacing(dir / "small.bin", bytes);
  EXPECT_EQ(ReadWholeFile(dir / "small.bin"), bytes);

  // Larger than any document: refused from its size, before anything is
  // read (the file is sparse and takes no room on disk).
  {
    const int fd = ::open((dir / "huge.bin").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, kMaxReadFileSize + 1), 0);
    ::close(fd);
  }
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);

  struct Case {
    fs::path path;
    int error;
    const char* reason;
  } const cases[] = {
      {dir.Path(), EISDIR, "Is a directory"},
      {"/dev/zero", EINVAL, "not a regular file"},
      {dir / "pipe", EINVAL, "not a regular file"},
      {dir / "huge.bin", EFBIG, "too large"},
      {dir / "missing.bin", ENOENT, "No such file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    try {
      ReadWholeFile(c.path);
      ADD_FAILURE() << "read";
    } catch (const CFileException& e) {
      EXPECT_EQ(e.GetError(), c.error);
      const std::string what = e.what();
      EXPECT_NE(what.find(c.path.string()), std::string::npos) << what;
      EXPECT_NE(what.find(c.reason), std::string::npos) << what;
    }
  }
}

}  // namespace
