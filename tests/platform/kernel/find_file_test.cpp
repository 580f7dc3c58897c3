#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/kernel/kernel.h"
#include "platform/win/wstring.h"
#include "tests/platform/kernel/test_support.h"
#include "tests/support/temp_folder.h"

using ombrix::kernel::test::CurrentDirGuard;
using ombrix::test_support::TempFolder;

namespace {

class FindFileTest : public ::testing::Test {
 protected:
  // The 5000 bytes of test2.jpg are read back by the size test. The capital T keeps Test3.jpg out
  // of the test* matches and sorts it before the lower-case names.
  void SetUp() override {
    Touch("test1.jpg", 3);
    Touch("test2.jpg", 5000);
    Touch("test10.jpg", 0);
    Touch("Test3.jpg", 1);
    Touch("notes.txt", 1);
    std::filesystem::create_directory(dir_.path() / "sub");
  }
  void Touch(const std::string& name, size_t bytes) {
    std::ofstream(dir_.path() / name) << std::string(bytes, 'x');
  }
  // Joining with an empty name leaves a trailing slash on the folder, so the relative part,
  // wildcards included, can be appended as plain text.
  std::u16string Wide(const std::string& relative) const {
    return Utf8ToWide((dir_.path() / "").string() + relative);
  }
  // Every name the search reports, in order; empty when FindFirstFileW fails.
  static std::vector<std::string> Names(const std::u16string& pattern) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW(pattern.c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) return names;
    // FindFirstFileW has already filled data with the first match, so the name is stored before
    // the next one is asked for.
    do {
      names.push_back(WideToUtf8(data.cFileName));
    } while (FindNextFileW(search, &data));
    // Read before FindClose, which may replace the last error.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(FindClose(search));
    return names;
  }

  TempFolder dir_;
};

TEST_F(FindFileTest, WildcardsInTheLastComponent) {
  using Names_ = std::vector<std::string>;
  struct Case {
    const char* pattern;
    Names_ expected;
  };
  // Names come back in byte order: '.' sorts before '0', so test1.jpg precedes test10.jpg. The ?
  // stands for one character and leaves test10.jpg out, while *.* also matches sub, which has no
  // dot.
  const Case cases[] = {
      {"test?.jpg", {"test1.jpg", "test2.jpg"}},
      {"test*.jpg", {"test1.jpg", "test10.jpg", "test2.jpg"}},
      {"*.*", {"Test3.jpg", "notes.txt", "sub", "test1.jpg", "test10.jpg", "test2.jpg"}},
      {"*", {"Test3.jpg", "notes.txt", "sub", "test1.jpg", "test10.jpg", "test2.jpg"}},
      {"*.txt", {"notes.txt"}},
      {"test1.jpg", {"test1.jpg"}},
      {"TEST1.JPG", {}},  // the host file system is case-sensitive
      {"test4.jpg", {}},
      {"*.png", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(Names(Wide(c.pattern)), c.expected);
  }
}

TEST_F(FindFileTest, ReportsSizeAndAttributes) {
  WIN32_FIND_DATAW data;
  HANDLE search = FindFirstFileW(Wide("test2.jpg").c_str(), &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_EQ(data.nFileSizeLow, 5000u);
  EXPECT_EQ(data.nFileSizeHigh, 0u);
  EXPECT_EQ(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
  EXPECT_NE(data.ftLastWriteTime.dwHighDateTime, 0u);
  FindClose(search);
  search = FindFirstFileW(Wide("su?").c_str(), &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_NE(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
  FindClose(search);
}

TEST_F(FindFileTest, SeparatorsAndRelativeNames) {
  // A name led by a backslash is a device path, looked up under the device root.
  ombrix::kernel::test::EnvGuard root("OMBRIX_DEVICE_ROOT", dir_.path().c_str());
  EXPECT_EQ(Names(u"\\sub\\..\\test1.jpg"), std::vector<std::string>{});
  EXPECT_EQ(Names(u"\\test1.jpg"), std::vector<std::string>{"test1.jpg"});

  CurrentDirGuard cwd(dir_.path());
  EXPECT_EQ(Names(u"test1.jpg"), std::vector<std::string>{"test1.jpg"});
  EXPECT_EQ(Names(u"sub\\..\\notes.txt"), std::vector<std::string>{"notes.txt"});
}

TEST_F(FindFileTest, FailuresSetTheDocumentedError) {
  struct Case {
    std::u16string pattern;
    DWORD error;
  };
  // A folder that exists but holds no match gives the file error. A folder part that is missing,
  // or is itself a file as in test1.jpg/x, gives the path error.
  const Case cases[] = {
      {Wide("nothing*"), ERROR_FILE_NOT_FOUND},
      {Wide("test9.jpg"), ERROR_FILE_NOT_FOUND},
      {Wide("missing/test1.jpg"), ERROR_PATH_NOT_FOUND},
      {Wide("test1.jpg/x"), ERROR_PATH_NOT_FOUND},
  };
  for (const Case& c : cases) {
    WIN32_FIND_DATAW data;
    // Cleared so that a code left by the previous case cannot satisfy the check.
    SetLastError(0);
    EXPECT_EQ(FindFirstFileW(c.pattern.c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), c.error) << WideToUtf8(c.pattern);
  }
  WIN32_FIND_DATAW data;
  HANDLE search = FindFirstFileW(Wide("notes.txt").c_str(), &data);
  ASSERT_TRUE(FindClose(search));
  EXPECT_FALSE(FindNextFileW(search, &data));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(FindClose(search));
}

}  // namespace
