#include "platform/core/TextFileWriter.h"

#include "support/Cp932Text.h"
#include "support/TargetKinds.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Keeps what a writer hands it, and how many pieces.
struct StringSink : CByteSink {
  void Put(std::string_view bytes) override {
    text += bytes;
    ++pieces;
  }
  std::string text;
  int pieces = 0;
};

std::vector<std::string> ListFolderNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class TextFileWriterTest : public ::testing::Test {
 protected:
  // Writes the pieces one WriteString each and returns the file's bytes.
  std::string WriteAndRead(std::initializer_list<std::u16string_view> pieces) {
    const fs::path path = m_dir / "out.csv";
    CTextFileWriter w;
    EXPECT_TRUE(w.Open(path));
    for (auto p : pieces) w.WriteString(p);
    w.Close();
    return ReadBytes(path);
  }

  TestTempDir m_dir{"writer"};
};

TEST_F(TextFileWriterTest, WritesCodePage932WithCrLf) {
  struct Case {
    std::initializer_list<std::u16string_view> pieces;
    std::string bytes;
  };
  const CString unpaired = CString(1, char16_t(0xD800)) + u"z" + CString(1, char16_t(0xDC00));
  const Case cases[] = {
      {{u"★◆■"}, "\x81\x9A\x81\x9F\x81\xA1"},
      {{u"★a\n", u"b"}, "\x81\x9A" "a\r\nb"},
      {{u"\n\n"}, "\r\n\r\n"},
      {{u"予測点, 1.5"}, "\x97\x5C\x91\xAA\x93\x5F, 1.5"},
      // Characters code page 932 cannot hold become '?', a surrogate pair
      // counting as one character, an unpaired surrogate as one too.
      {{u"a\u00E9b"}, "a?b"},
      {{u"x\U0001F600y"}, "x?y"},
      {{unpaired}, "?z?"},
      {{u"", u"ok"}, "ok"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WriteAndRead(c.pieces), c.bytes);
    // Handed to a sink, the same bytes, once the writer is closed.
    StringSink sink;
    CTextFileWriter toSink;
    toSink.OpenToSink(sink);
    EXPECT_TRUE(toSink.IsOpen());
    for (auto p : c.pieces) toSink.WriteString(p);
    EXPECT_EQ(sink.text, "");
    toSink.Close();
    EXPECT_FALSE(toSink.IsOpen());
    EXPECT_EQ(sink.text, c.bytes);
  }
}

TEST_F(TextFileWriterTest, LargeOutputIsWrittenWhole) {
  const fs::path path = m_dir / "big.csv";
  CTextFileWriter w;
  ASSERT_TRUE(w.Open(path));
  for (int i = 0; i < 20000; ++i) w.WriteString(u" ,■12345\n");
  w.Close();
  EXPECT_EQ(fs::file_size(path), 20000u * 11u);

  // The same text handed to a sink in pieces as it grows, and the pieces
  // written to a file as bytes.
  StringSink sink;
  CTextFileWriter toSink;
  toSink.OpenToSink(sink);
  for (int i = 0; i < 20000; ++i) toSink.WriteString(u" ,■12345\n");
  EXPECT_GE(sink.pieces, 3);
  EXPECT_EQ(toSink.Size(), 20000u * 11u);
  toSink.Close();
  const fs::path handed = m_dir / "handed.csv";
  ASSERT_TRUE(w.Open(handed));
  w.WriteBytes(sink.text);
  w.Close();
  EXPECT_EQ(ReadBytes(handed), ReadBytes(path));
}

TEST_F(TextFileWriterTest, OpenFailureIsReported) {
  CTextFileWriter w;
  std::string error;
  EXPECT_FALSE(w.Open(m_dir / "no-such-folder" / "out.csv", &error));
  EXPECT_FALSE(w.IsOpen());
  EXPECT_NE(error.find("no-such-folder"), std::string::npos);
  EXPECT_THROW(w.WriteString(u"x"), CFileException);
}

TEST_F(TextFileWriterTest, FullDeviceIsReported) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  // A short text stays in the buffer until the close, which must report it.
  {
    CTextFileWriter w;
    ASSERT_TRUE(w.Open("/dev/full"));
    w.WriteString(u"★\n");
    EXPECT_THROW(w.Close(), CFileException);
    EXPECT_FALSE(w.IsOpen());
  }
  // A long text reaches the device during the writes.
  {
    CTextFileWriter w;
    ASSERT_TRUE(w.Open("/dev/full"));
    const CString line(1000, u'x');
    bool thrown = false;
    try {
      for (int i = 0; i < 1000; ++i) w.WriteString(line);
    } catch (const CFileException& e) {
      thrown = true;
      EXPECT_NE(e.GetError(), 0);
    }
    EXPECT_TRUE(thrown);
  }
}

// The target keeps its old text until the new one is whole; a writer that
// is discarded, or destroyed unclosed, leaves it as it was and no file of
// its own.
TEST_F(TextFileWriterTest, TheTargetIsReplacedWholeOrNotAtAll) {
  const fs::path path = m_dir / "t.txt";
  enum class End { Close, Discard, Destroy };
  for (End end : {End::Close, End::Discard, End::Destroy}) {
    std::ofstream(path) << "old content that is long";
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    {
      CTextFileWriter w;
      ASSERT_TRUE(w.Open(path));
      w.WriteString(CString(70000, u'n'));  // more than the writer buffers
      EXPECT_EQ(ReadBytes(path), "old content that is long");
      if (end == End::Close) w.Close();
      if (end == End::Discard) w.Discard();
      EXPECT_EQ(w.IsOpen(), end == End::Destroy);
    }
    EXPECT_EQ(ReadBytes(path), end == End::Close ? std::string(70000, 'n') : "old content that is long");
    // The permissions stay those of the old file.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir.Path()), fs::directory_iterator()), 1);
  }
}

// Opens the path and writes "new", unless the open is refused. A named
// pipe whose open waits for a reader is given one after a second, so that
// the test ends; the open has failed the test then.
void WriteNew(CTextFileWriter& w, const fs::path& path, const TargetKind& kind) {
  std::string error;
  std::future<bool> opening = std::async(std::launch::async, [&] { return w.Open(path, &error); });
  if (opening.wait_for(std::chrono::seconds(1)) != std::future_status::ready) {
    ADD_FAILURE() << "the open waits";
    ::close(::open(path.c_str(), O_RDONLY | O_NONBLOCK));
  }
  const bool opened = opening.get();
  ASSERT_EQ(opened, kind.writerOpens) << error;
  if (!opened) {
    EXPECT_NE(error.find(kind.writerReason), std::string::npos) << error;
    EXPECT_NE(error.find(path.parent_path().string()), std::string::npos) << error;
    return;
  }
  w.WriteString(u"new");
  if (kind.writerReason.empty()) {
    w.Close();
    return;
  }
  try {
    w.Close();
    ADD_FAILURE() << "closed";
  } catch (const CFileException& e) {
    EXPECT_NE(std::string(e.what()).find(kind.writerReason), std::string::npos) << e.what();
  }
}

class WriterTarget : public ::testing::TestWithParam<TargetKind> {};

// Each kind of target: what the open and the close say, what the folder
// holds afterwards (the new text where it belongs, "old" elsewhere, links
// left as links) and that nothing of the writer's is left there.
TEST_P(WriterTarget, IsWrittenOrRefusedAndLeavesNothing) {
  const TargetKind& kind = GetParam();
  if (kind.permissions && ::geteuid() == 0) GTEST_SKIP() << "root writes where permissions forbid it";
  TestTempDir dir("writer-target");
  const fs::path path = kind.make(dir.Path());
  if (!fs::exists(fs::symlink_status(path))) GTEST_SKIP() << path << " is missing on this system";
  {
    CTextFileWriter w;
    WriteNew(w, path, kind);
  }
  EXPECT_EQ(ListFolder(dir.Path()), kind.after);
  for (const std::string& entry : kind.after) {
    if (!fs::is_regular_file(fs::symlink_status(dir / entry))) continue;
    EXPECT_EQ(ReadBytes(dir / entry), entry == kind.written ? "new" : "old") << entry;
  }
  MakeWritableAgain(dir.Path());
}

INSTANTIATE_TEST_SUITE_P(Kinds, WriterTarget, ::testing::ValuesIn(MakeTargetKinds()),
                         [](const ::testing::TestParamInfo<TargetKind>& info) { return info.param.name; });

// A device or a pipe that takes no more is waited for until the stop check
// asks to stop: the write then gives up, and says how far it got.
TEST_F(TextFileWriterTest, AStopEndsTheWaitForAPipeThatTakesNoMore) {
  const fs::path pipe = m_dir / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);  // that never reads
  ASSERT_GE(reader, 0);
  const int capacity = ::fcntl(reader, F_GETPIPE_SZ);
  CTextFileWriter w;
  ASSERT_TRUE(w.Open(pipe));
  int asked = 0;
  w.SetStopCheck([&asked] { return ++asked == 3; });
  try {
    w.WriteString(CString(2 * static_cast<std::size_t>(capacity), u'x'));
    w.Close();
    ADD_FAILURE() << "written";
  } catch (const CFileException& e) {
    EXPECT_EQ(e.GetError(), EINTR);
  }
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(w.GetBytesOut(), static_cast<std::uint64_t>(capacity));
  ::close(reader);
}

// A path that names a descriptor of this process writes the file behind it
// in place, where its opener put it: after what it holds when opened for
// appending, and after what was written through it before otherwise. The
// descriptor stays open and its file is never replaced.
TEST_F(TextFileWriterTest, ADescriptorIsWrittenInPlace) {
  const fs::path file = m_dir / "log";
  struct Case {
    const char* prefix;
    int flags;
  } const cases[] = {
      {"/dev/fd/", O_WRONLY | O_APPEND},
      {"/proc/self/fd/", O_WRONLY | O_APPEND},
      {"/dev/fd/", O_WRONLY | O_TRUNC},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.prefix) + ((c.flags & O_APPEND) != 0 ? " appending" : ""));
    std::ofstream(file) << "old\n";
    const int fd = ::open(file.c_str(), c.flags | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "mine\n", 5), 5);
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    CTextFileWriter w;
    ASSERT_TRUE(w.Open(c.prefix + std::to_string(fd)));
    EXPECT_FALSE(w.IsReplacing());
    w.WriteString(u"★new\n");
    w.Close();
    ASSERT_EQ(::write(fd, "end", 3), 3);
    ::close(fd);
    EXPECT_EQ(ReadBytes(file), std::string((c.flags & O_APPEND) != 0 ? "old\n" : "") + "mine\n\x81\x9Anew\r\nend");
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(ListFolderNames(m_dir.Path()), std::vector<std::string>{"log"});
  }

  // A descriptor that is not open, or open only for reading, is refused.
  const int reading = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  for (const std::string& path : {"/dev/fd/" + std::to_string(reading), std::string("/dev/fd/999")}) {
    CTextFileWriter w;
    std::string error;
    EXPECT_FALSE(w.Open(path, &error)) << path;
    EXPECT_NE(error.find("Bad file descriptor"), std::string::npos) << error;
  }
  ::close(reading);
}

// What cannot be opened anew through its descriptor (a socket) is written
// through the descriptor itself, whose way of waiting is its opener's: a
// write that it does not take waits for it only until a stop.
TEST_F(TextFileWriterTest, ASocketBehindADescriptorIsWaitedForOnlyUntilAStop) {
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  CTextFileWriter w;
  ASSERT_TRUE(w.Open("/dev/fd/" + std::to_string(pair[0])));
  int asked = 0;
  w.SetStopCheck([&asked] { return ++asked == 3; });
  try {
    w.WriteString(CString(8 * 1024 * 1024, u'x'));
    w.Close();
    ADD_FAILURE() << "written";
  } catch (const CFileException& e) {
    EXPECT_EQ(e.GetError(), EINTR);
  }
  EXPECT_EQ(asked, 3);
  // The descriptor's own status is as its opener left it.
  EXPECT_EQ(::fcntl(pair[0], F_GETFL) & O_NONBLOCK, 0);
  ::close(pair[0]);
  ::close(pair[1]);
}

TEST_F(TextFileWriterTest, ALinkLeadsToTheNewTextAndUnwritableTargetsAreRefused) {
  const fs::path real = m_dir / "real.csv", link = m_dir / "link.csv";
  std::ofstream(real) << "old";
  fs::create_symlink(real, link);
  CTextFileWriter w;
  ASSERT_TRUE(w.Open(link));
  w.WriteString(u"new");
  w.Close();
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadBytes(real), "new");

  std::string error;
  EXPECT_FALSE(w.Open(m_dir.Path(), &error));
  EXPECT_NE(error.find("Is a directory"), std::string::npos) << error;
  if (::geteuid() != 0) {
    // A file that may not be written is not replaced by a new one either.
    fs::permissions(real, fs::perms::owner_read);
    EXPECT_FALSE(w.Open(real, &error));
    EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
  }
}

// A writer can drop what follows a place it reached, as a cancelled run
// drops the text of a point it did not finish; a device cannot be cut.
TEST_F(TextFileWriterTest, TruncateDropsTheTextAfterAPlace) {
  const fs::path path = m_dir / "cut.csv";
  CTextFileWriter w;
  ASSERT_TRUE(w.Open(path));
  w.WriteString(u"★whole\n");
  const std::uint64_t whole = w.Size();
  EXPECT_EQ(whole, 9u);
  w.WriteString(CString(100000, u'x'));
  EXPECT_TRUE(w.TruncateTo(whole));
  EXPECT_EQ(w.Size(), whole);
  w.WriteString(u"end");
  w.Close();
  EXPECT_EQ(FromCp932(ReadBytes(path)), "★whole\r\nend");

  if (!fs::exists("/dev/null")) return;
  ASSERT_TRUE(w.Open("/dev/null"));
  w.WriteString(u"x");
  EXPECT_FALSE(w.TruncateTo(0));
  w.Close();
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

}  // namespace
