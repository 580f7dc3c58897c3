/*
 * Checks that the framework writes the JPEG quality settings of three levels under the local
 * machine key, and that it treats the levels one by one. The fixture tests run the framework
 * against a registry that is reset around each of them, then read the values back as raw type and
 * bytes, because a right number stored under a wrong type must fail too. The last test needs no
 * registry: it passes a callback to SetupQualityLevels and watches which levels are tried and what
 * is reported.
 */
#include "capture/framework/still_quality_keys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "capture/capture_framework.h"
#include "platform/kernel/debug_output.h"
#include "platform/registry/registry.h"

namespace {

using ombrix::kernel::testing::DebugOutputCapture;

// Ends with a backslash, so that a level digit can be appended directly.
constexpr WCHAR kQualityRoot[] = u"SOFTWARE\\Platform\\Media\\ImageSink\\Quality\\";

// Builds the digit from its character code, so the level must lie in 0 to 9: level 2 gives the
// root followed by 2\jpg.
std::u16string LevelPath(int level) { return kQualityRoot + std::u16string(1, u'0' + level) + u"\\jpg"; }

// The default type 0 equals REG_NONE, which is how ReadValue reports a key that cannot be opened.
struct Value {
  DWORD type = 0;
  std::vector<BYTE> bytes;
};

// The value's type and bytes, or type REG_NONE when the key or value is missing.
Value ReadValue(const std::u16string& keyPath, const WCHAR* name) {
  Value value;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return value;
  DWORD size = 0;
  // The first query passes no buffer and yields type and size; the second fills a buffer of just
  // that size. One query with a fixed buffer could hide a value that is too long.
  if (RegQueryValueExW(key, name, nullptr, &value.type, nullptr, &size) == ERROR_SUCCESS) {
    value.bytes.resize(size);
    RegQueryValueExW(key, name, nullptr, &value.type, value.bytes.data(), &size);
  } else {
    // Sets the type again after the failed query, so the result does not depend on what that query
    // left in it.
    value.type = REG_NONE;
  }
  RegCloseKey(key);
  return value;
}

// The bytes as they lie in memory: 65 becomes 41 00 00 00 in hex on a little-endian machine.
std::vector<BYTE> DwordBytes(DWORD v) {
  std::vector<BYTE> bytes(4);
  std::memcpy(bytes.data(), &v, 4);
  return bytes;
}

class StillQualityKeysTest : public ::testing::Test {
 protected:
  // Reset on both sides, so keys from an earlier test cannot make a level look existing, and none
  // are left for later tests.
  void SetUp() override { ombrix::registry::testing::ResetRegistry(); }
  void TearDown() override { ombrix::registry::testing::ResetRegistry(); }
};

TEST_F(StillQualityKeysTest, CreatesEachLevelWithItsFourValuesByteForByte) {
  CCaptureFramework framework;
  DebugOutputCapture capture;
  ASSERT_EQ(framework.SetupStillQualityKeys(), S_OK);
  EXPECT_TRUE(capture.Texts().empty());
  // Counted before ReadValue opens keys of its own, so a nonzero count can only come from the
  // setup.
  EXPECT_EQ(ombrix::registry::testing::OpenKeyCount(), 0u);

  const std::u16string guidText = u"{1D5BE4B5-FA4A-452D-9CDD-5DB35105E7EB}";
  const BYTE* guidStart = reinterpret_cast<const BYTE*>(guidText.c_str());
  // A REG_SZ value includes its terminator: 38 characters and the null make 39, times 2 bytes
  // gives 78. c_str() guarantees that the null is there to read.
  const std::vector<BYTE> guidBytes(guidStart, guidStart + (guidText.size() + 1) * sizeof(char16_t));
  ASSERT_EQ(guidBytes.size(), 78u);

  // Indexed by level: 0 is low, 1 medium and 2 high.
  const DWORD qualities[] = {25, 65, 90};
  for (int level = 0; level < 3; ++level) {
    const std::u16string quality = LevelPath(level) + u"\\Quality";
    const Value guid = ReadValue(quality, u"GUID");
    EXPECT_EQ(guid.type, REG_SZ) << level;
    EXPECT_EQ(guid.bytes, guidBytes) << level;
    const Value count = ReadValue(quality, u"NumberOfValues");
    EXPECT_EQ(count.type, REG_DWORD) << level;
    EXPECT_EQ(count.bytes, DwordBytes(1)) << level;
    const Value type = ReadValue(quality, u"Type");
    EXPECT_EQ(type.type, REG_DWORD) << level;
    EXPECT_EQ(type.bytes, DwordBytes(4)) << level;
    const Value value = ReadValue(quality, u"Value");
    // The quality is stored as binary although its four bytes are those of a DWORD, unlike the two
    // counts above, which are REG_DWORD.
    EXPECT_EQ(value.type, REG_BINARY) << level;
    EXPECT_EQ(value.bytes, DwordBytes(qualities[level])) << level;
  }
}

TEST_F(StillQualityKeysTest, AnExistingLevelKeyIsLeftAloneAndTheOthersAreWritten) {
  HKEY key = nullptr;
  // Creates the jpg key without a Quality key below it. If Quality is still missing after the
  // setup, the level was skipped and not filled in.
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, LevelPath(0).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);

  CCaptureFramework framework;
  ASSERT_EQ(framework.SetupStillQualityKeys(), S_OK);
  HKEY probe = nullptr;
  // The open is expected to fail, so there is no handle to close.
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, (LevelPath(0) + u"\\Quality").c_str(), 0, KEY_READ, &probe),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(ReadValue(LevelPath(1) + u"\\Quality", u"Value").bytes, DwordBytes(65));
  EXPECT_EQ(ReadValue(LevelPath(2) + u"\\Quality", u"Value").bytes, DwordBytes(90));
}

TEST(StillQualityLevelsTest, AFailingLevelStopsTheRestWithItsMessage) {
  const struct {
    int failingLevel;
    std::u16string message;
  } cases[] = {
      {0, u"Could not create or verify low quality key, hr = 0x80070005\r\n"},
      {1, u"Could not create or verify medium quality key, hr = 0x80070005\r\n"},
      {2, u"Could not create or verify high quality key, hr = 0x80070005\r\n"},
  };
  for (const auto& c : cases) {
    std::vector<int> tried;
    DebugOutputCapture capture;
    // The callback stands in for the registry work. With failing level 1 it sees 0 and 1, so two
    // levels were tried, and its E_ACCESSDENIED (0x80070005) appears both as the result and in the
    // message.
    HRESULT hr = ombrix::capture::SetupQualityLevels([&](int level) {
      tried.push_back(level);
      return level == c.failingLevel ? E_ACCESSDENIED : S_OK;
    });
    EXPECT_EQ(hr, E_ACCESSDENIED);
    EXPECT_EQ(static_cast<int>(tried.size()), c.failingLevel + 1);
    EXPECT_EQ(capture.Texts(), std::vector<std::u16string>{c.message});
  }
}

}  // namespace
