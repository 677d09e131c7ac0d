#include "platform/core/FileIO.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <fstream>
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

TEST(CheckFileBeforeOpening, AcceptsOnlyARegularFileWithinTheLimit) {
  TestTempDir dir("filecheck");
  // A gigabyte, as large a file as an image reader might be allowed; the
  // large files are sparse and take no room on disk.
  constexpr std::int64_t kLimit = std::int64_t{1} << 30;
  WriteFileReplacing(dir / "plan.bmp", {1, 2, 3});
  std::ofstream(dir / "at-limit.bmp").close();
  fs::resize_file(dir / "at-limit.bmp", kLimit);
  std::ofstream(dir / "above-limit.bmp").close();
  fs::resize_file(dir / "above-limit.bmp", kLimit + 1);
  ASSERT_EQ(::mkfifo((dir / "pipe.bmp").c_str(), 0644), 0);
  fs::create_directory(dir / "folder.bmp");
  fs::create_symlink(dir / "plan.bmp", dir / "link-to-plan.bmp");
  fs::create_symlink(dir / "pipe.bmp", dir / "link-to-pipe.bmp");
  fs::create_symlink(dir / "gone.bmp", dir / "dangling.bmp");

  struct Case {
    fs::path path;
    EFileCheck expected;
  } const cases[] = {
      {dir / "plan.bmp", EFileCheck::Regular},
      {dir / "at-limit.bmp", EFileCheck::Regular},
      {dir / "link-to-plan.bmp", EFileCheck::Regular},
      {dir / "above-limit.bmp", EFileCheck::TooLarge},
      // A named pipe without a writer: looked at, never opened, so the
      // check returns at once.
      {dir / "pipe.bmp", EFileCheck::NotRegular},
      {dir / "link-to-pipe.bmp", EFileCheck::NotRegular},
      {dir / "folder.bmp", EFileCheck::NotRegular},
      {"/dev/zero", EFileCheck::NotRegular},
      {dir / "missing.bmp", EFileCheck::Missing},
      {dir / "dangling.bmp", EFileCheck::Missing},
      {dir / "plan.bmp" / "inside.bmp", EFileCheck::Missing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    EXPECT_EQ(CheckFileBeforeOpening(c.path, kLimit), c.expected);
  }
}

}  // namespace

namespace {

// The paths that name an open descriptor, and whose: the following of
// links stops there, since what the entry leads to ("pipe:[N]", or a file's
// old path) is no name to write to.
TEST(FollowLinks, StopsAtTheEntryOfADescriptor) {
  TestTempDir dir("fileio");
  fs::create_symlink("/dev/stdout", dir / "out");
  fs::create_symlink("/dev/fd/2", dir / "err");
  std::ofstream(dir / "1") << "a file named 1";
  const std::string self = std::to_string(::getpid());
  struct Case {
    fs::path path;
    int own;            // the descriptor of this process it names; -1: none
    bool another;       // names another process's descriptor
  } const cases[] = {
      {"/dev/stdout", 1, false},
      {"/dev/stderr", 2, false},
      {"/dev/fd/1", 1, false},
      {"/proc/self/fd/2", 2, false},
      {"/proc/thread-self/fd/1", 1, false},
      {"/proc/" + self + "/fd/7", 7, false},  // not open: the opening refuses it
      {dir / "out", 1, false},
      {dir / "err", 2, false},
      {"/proc/1/fd/0", -1, true},
      {"/dev/null", -1, false},
      {dir / "1", -1, false},
      {"/proc/self/fdinfo/1", -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    const fs::path followed = FollowLinks(c.path);
    EXPECT_EQ(IsDescriptorLink(followed), c.own >= 0 || c.another);
    EXPECT_EQ(GetOwnDescriptor(followed), c.own);
  }
}

}  // namespace
