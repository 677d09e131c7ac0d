#include "platform/core/TextFileWriter.h"

#include "support/Cp932Text.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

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
    // Converted in memory, the same bytes, taken once.
    CTextFileWriter memory;
    memory.OpenInMemory();
    EXPECT_TRUE(memory.IsOpen());
    for (auto p : c.pieces) memory.WriteString(p);
    EXPECT_EQ(memory.TakeBytes(), c.bytes);
    EXPECT_EQ(memory.TakeBytes(), "");
  }
}

TEST_F(TextFileWriterTest, LargeOutputIsWrittenWhole) {
  const fs::path path = m_dir / "big.csv";
  CTextFileWriter w;
  ASSERT_TRUE(w.Open(path));
  for (int i = 0; i < 20000; ++i) w.WriteString(u" ,■12345\n");
  w.Close();
  EXPECT_EQ(fs::file_size(path), 20000u * 11u);

  // The same text made in memory in pieces and handed to a file as bytes.
  CTextFileWriter memory;
  memory.OpenInMemory();
  const fs::path handed = m_dir / "handed.csv";
  ASSERT_TRUE(w.Open(handed));
  for (int i = 0; i < 20000; ++i) {
    memory.WriteString(u" ,■12345\n");
    if (i % 1000 == 999) w.WriteBytes(memory.TakeBytes());
  }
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

TEST_F(TextFileWriterTest, OpenTruncates) {
  const fs::path path = m_dir / "t.txt";
  {
    std::ofstream(path) << "old content that is long";
  }
  CTextFileWriter w;
  ASSERT_TRUE(w.Open(path));
  w.WriteString(u"new");
  w.Close();
  EXPECT_EQ(ReadBytes(path), "new");
}

}  // namespace
