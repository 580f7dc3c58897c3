/*
 * Checks what SaveStill leaves on disk and what it reports back, in a temporary folder of each
 * test's own. A test plants files, folders or a link, saves a short text under a name and a mode,
 * then compares the result code, the returned name and the folder's listing. The listing matters
 * as much as the contents, since it also shows a stray temporary file or a numbered still that
 * landed under the wrong name.
 */
#include "media/filters/still_sink/still_destination.h"

#include <gtest/gtest.h>

#include "media/base/sinks.h"
#include "tests/support/temp_folder.h"

namespace ombrix::media::still::testing {
namespace {

using test_support::TempFolder;

using Names = std::set<std::string>;

const std::string kJpeg = "new still";

// The span borrows the string's storage, so the string must outlive the save; a temporary made in
// the call itself, as with "second" below, lasts long enough.
std::span<const BYTE> Bytes(const std::string& text) { return {reinterpret_cast<const BYTE*>(text.data()), text.size()}; }

class StillDestinationTest : public ::testing::Test {
 protected:
  SavedStill Save(const std::string& name, DWORD mode) { return SaveStill({folder.WideName(name), mode}, Bytes(kJpeg)); }

  TempFolder folder;
};

TEST_F(StillDestinationTest, OverwriteModeReplacesExactlyTheGivenName) {
  // The old text is longer than the 9 bytes of "new still", so a write in place without truncating
  // would leave its tail behind.
  folder.Put("still.jpg", "old still, longer than the new one");
  folder.Put("other.jpg", "other");

  const SavedStill saved = Save("still.jpg", AM_FILE_OVERWRITE);

  EXPECT_EQ(S_OK, saved.result);
  EXPECT_EQ(folder.WideName("still.jpg"), saved.name);
  EXPECT_EQ(kJpeg, folder.Contents("still.jpg"));
  EXPECT_EQ("other", folder.Contents("other.jpg"));
  EXPECT_EQ((Names{"other.jpg", "still.jpg"}), folder.Names()) << "no temporary file is left";
}

TEST_F(StillDestinationTest, OverwriteModeTakesAPercentSignLiterally) {
  EXPECT_EQ(S_OK, Save("test%d.jpg", AM_FILE_OVERWRITE).result);
  EXPECT_EQ((Names{"test%d.jpg"}), folder.Names());
}

TEST_F(StillDestinationTest, NumberedModeTakesTheFirstFreeNumberAndNeverOverwrites) {
  folder.Put("test0.jpg", "zero");
  folder.Put("test1.jpg", "one");
  folder.Put("test3.jpg", "three");

  EXPECT_EQ(folder.WideName("test2.jpg"), Save("test%d.jpg", AM_FILE_NUMBERED).name);
  EXPECT_EQ(folder.WideName("test4.jpg"), Save("test%d.jpg", AM_FILE_NUMBERED).name);
  // With 0 to 4 taken, freeing 0 makes it the next choice: the search starts from 0 at each save
  // and keeps no running counter.
  std::filesystem::remove(folder.path() / "test0.jpg");
  EXPECT_EQ(folder.WideName("test0.jpg"), Save("test%d.jpg", AM_FILE_NUMBERED).name);

  EXPECT_EQ("one", folder.Contents("test1.jpg"));
  EXPECT_EQ("three", folder.Contents("test3.jpg"));
  EXPECT_EQ(kJpeg, folder.Contents("test2.jpg"));
  EXPECT_EQ((Names{"test0.jpg", "test1.jpg", "test2.jpg", "test3.jpg", "test4.jpg"}), folder.Names());
}

// A dangling link is a taken name: writing through it would put the still somewhere else.
TEST_F(StillDestinationTest, NumberedModeSkipsADanglingLink) {
  // The link's target does not exist, so a check that follows links would take test0.jpg for a
  // free name.
  std::filesystem::create_symlink(folder.path() / "elsewhere.jpg", folder.path() / "test0.jpg");
  EXPECT_EQ(folder.WideName("test1.jpg"), Save("test%d.jpg", AM_FILE_NUMBERED).name);
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "elsewhere.jpg"));
}

TEST_F(StillDestinationTest, NumberedModeWithoutANumberWritesOnceThenRefuses) {
  // A percent sign without a d gives a single candidate, so the second save has no other number to
  // go to and reports the name it refused.
  EXPECT_EQ(S_OK, Save("100%.jpg", AM_FILE_NUMBERED).result);
  const SavedStill second = SaveStill({folder.WideName("100%.jpg"), AM_FILE_NUMBERED}, Bytes("second"));
  EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS), second.result);
  EXPECT_EQ(folder.WideName("100%.jpg"), second.name);
  EXPECT_EQ(kJpeg, folder.Contents("100%.jpg"));
  EXPECT_EQ((Names{"100%.jpg"}), folder.Names());
}

TEST_F(StillDestinationTest, AFailedWriteLeavesNoFileAndHarmsNoOther) {
  folder.Put("plain", "a file where a folder should be");
  std::filesystem::create_directory(folder.path() / "busy.jpg");
  folder.Put("busy.jpg/inside", "x");
  struct Case {
    const char* name;
    DWORD mode;
    LONG error;
  };
  const Case cases[] = {
      {"missing/test%d.jpg", AM_FILE_NUMBERED, ERROR_PATH_NOT_FOUND},
      {"missing/still.jpg", AM_FILE_OVERWRITE, ERROR_PATH_NOT_FOUND},
      {"plain/still.jpg", AM_FILE_OVERWRITE, ERROR_PATH_NOT_FOUND},
      {"busy.jpg", AM_FILE_OVERWRITE, ERROR_DIRECTORY},  // a folder cannot be replaced by a still
  };
  for (const Case& c : cases) {
    const SavedStill saved = Save(c.name, c.mode);
    EXPECT_EQ(HRESULT_FROM_WIN32(c.error), saved.result) << c.name;
    // A failed save still tells which name it tried.
    EXPECT_FALSE(saved.name.empty()) << c.name;
  }
  EXPECT_EQ((Names{"busy.jpg", "plain"}), folder.Names());
  EXPECT_EQ("a file where a folder should be", folder.Contents("plain"));
  EXPECT_EQ("x", folder.Contents("busy.jpg/inside"));
}

// A name the file system cannot even look up ends the search at once instead of trying every
// number.
TEST_F(StillDestinationTest, NumberedModeStopsAtANameTooLongToLookUp) {
  // 300 characters go past the 255 that common file systems allow for one name; the 0 in the
  // returned name shows that the search ended at its first candidate.
  const SavedStill saved = Save(std::string(300, 'x') + "%d.jpg", AM_FILE_NUMBERED);
  EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_INVALID_NAME), saved.result);
  EXPECT_EQ(folder.WideName(std::string(300, 'x') + "0.jpg"), saved.name);
  EXPECT_TRUE(folder.Names().empty());
}

TEST_F(StillDestinationTest, NoNameIsNoFile) {
  const SavedStill saved = SaveStill({u"", AM_FILE_OVERWRITE}, Bytes(kJpeg));
  EXPECT_EQ(E_UNEXPECTED, saved.result);
  EXPECT_TRUE(saved.name.empty());
}

}  // namespace
}  // namespace ombrix::media::still::testing
