#pragma once
// Code page 932 for tests that compare the text files of a run (breakdown,
// result) byte by byte, and reading a whole file.

#include <gtest/gtest.h>
#include <iconv.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

// Converts between encodings known to iconv; a failure fails the test.
inline std::string ConvertText(std::string_view text, const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  std::string in(text);
  std::string out(in.size() * 3 + 16, '\0');
  char* inPtr = in.data();
  char* outPtr = out.data();
  std::size_t inLeft = in.size(), outLeft = out.size();
  EXPECT_NE(iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft), static_cast<std::size_t>(-1)) << text;
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  return out;
}
inline std::string ToCp932(std::string_view utf8) { return ConvertText(utf8, "CP932", "UTF-8"); }
inline std::string FromCp932(std::string_view bytes) { return ConvertText(bytes, "UTF-8", "CP932"); }

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
