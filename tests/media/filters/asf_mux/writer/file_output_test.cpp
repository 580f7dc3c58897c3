// The host file under a writer: created new without touching anything existing, or replacing a
// file; the system's reason for a failed open or write; and a new file given up again by Discard.
#include "media/filters/asf_mux/writer/file_output.h"

#include <gtest/gtest.h>

#include <fstream>

#include "media/filters/asf_mux/writer/asf_recording.h"
#include "tests/media/filters/asf_mux/support/asf_test_reader.h"
#include "tests/media/filters/asf_mux/support/file_size_limit.h"
#include "tests/media/filters/asf_mux/support/test_media.h"
#include "tests/support/temp_folder.h"

namespace ombrix::media::asf {
namespace {

namespace fs = std::filesystem;

const std::vector<std::uint8_t> kBytes = {'a', 's', 'f'};

std::vector<std::uint8_t> Text(const std::string& text) { return {text.begin(), text.end()}; }

// The stream is a temporary that closes at the end of its statement, so the text is in the file
// before the path is returned. Returning the path lets the failure table create a file and build
// on its name in one expression.
fs::path WriteFile(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
  return file;
}

TEST(FileOutput, NewCreatesAFileAndNeverTouchesAnExistingOne) {
  test_support::TempFolder dir;
  std::unique_ptr<ByteOutput> out;
  ASSERT_EQ(FileOutput::Open(dir / "new.asf", FileCreation::kNew, &out), S_OK);
  ASSERT_EQ(out->Append(kBytes), S_OK);
  // Closes the file before it is read back. It also leaves the pointer null, so the null check
  // after the refused open shows that nothing was handed over.
  out.reset();
  EXPECT_EQ(testing::ReadFileBytes(dir / "new.asf"), kBytes);

  const fs::path taken = WriteFile(dir / "taken.asf", "someone's file");
  EXPECT_EQ(FileOutput::Open(taken, FileCreation::kNew, &out), HRESULT_FROM_WIN32(ERROR_FILE_EXISTS));
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(testing::ReadFileBytes(taken), Text("someone's file"));
}

TEST(FileOutput, ReplaceEmptiesAnExistingFile) {
  test_support::TempFolder dir;
  // The old text is 20 bytes and the new content 3, so a file opened without being emptied would
  // show the old tail.
  const fs::path taken = WriteFile(dir / "taken.asf", "an earlier recording");
  std::unique_ptr<ByteOutput> out;
  ASSERT_EQ(FileOutput::Open(taken, FileCreation::kReplace, &out), S_OK);
  ASSERT_EQ(out->Append(kBytes), S_OK);
  out.reset();
  EXPECT_EQ(testing::ReadFileBytes(taken), kBytes);
}

TEST(FileOutput, DiscardRemovesOnlyAFileItMadeNew) {
  test_support::TempFolder dir;
  std::unique_ptr<ByteOutput> out;
  ASSERT_EQ(FileOutput::Open(dir / "new.asf", FileCreation::kNew, &out), S_OK);
  ASSERT_EQ(out->Append(kBytes), S_OK);
  // The name goes at once, while the output object still exists, and a later Append has to report
  // failure.
  out->Discard();
  EXPECT_FALSE(fs::exists(dir / "new.asf"));
  EXPECT_TRUE(FAILED(out->Append(kBytes))) << "nothing is written after it";
  out.reset();

  const fs::path taken = WriteFile(dir / "taken.asf", "an earlier recording");
  ASSERT_EQ(FileOutput::Open(taken, FileCreation::kReplace, &out), S_OK);
  ASSERT_EQ(out->Append(kBytes), S_OK);
  // The earlier content was already lost when the file was opened, but the name was there before,
  // so Discard leaves the file with what has been written since.
  out->Discard();
  out.reset();
  EXPECT_EQ(testing::ReadFileBytes(taken), kBytes) << "a replaced file stays";
}

struct OpenFailure {
  // Becomes part of the test's name, so it must be unique in the table and hold only letters,
  // digits and underscores.
  const char* name;
  // Called inside the test, because the temporary folder does not exist yet when the table is
  // built.
  std::function<fs::path(const test_support::TempFolder&)> path;  // may make things in the folder
  FileCreation creation;
  HRESULT expected;
};

void PrintTo(const OpenFailure& f, std::ostream* os) { *os << f.name; }

class FileOutputOpenFailure : public ::testing::TestWithParam<OpenFailure> {};

TEST_P(FileOutputOpenFailure, GivesTheSystemsReason) {
  test_support::TempFolder dir;
  std::unique_ptr<ByteOutput> out;
  EXPECT_EQ(FileOutput::Open(GetParam().path(dir), GetParam().creation, &out), GetParam().expected);
  EXPECT_EQ(out, nullptr);
}

// The same target can fail for different reasons: a folder's name gives ERROR_DIRECTORY when
// replacing, but ERROR_FILE_EXISTS when a new file is asked for, as does a device.
const OpenFailure kOpenFailures[] = {
    {"MissingFolder", [](const auto& dir) { return dir / "missing" / "x.asf"; }, FileCreation::kNew,
     HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND)},
    {"UnderAFile", [](const auto& dir) { return WriteFile(dir / "file", "") / "x.asf"; }, FileCreation::kNew,
     HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND)},
    {"NameOver255Bytes", [](const auto& dir) { return dir / std::string(256, 'n'); }, FileCreation::kReplace,
     HRESULT_FROM_WIN32(ERROR_INVALID_NAME)},
    {"NameOfAFolderReplacing", [](const auto& dir) { return dir.path(); }, FileCreation::kReplace,
     HRESULT_FROM_WIN32(ERROR_DIRECTORY)},
    {"NameOfAFolder", [](const auto& dir) { return dir.path(); }, FileCreation::kNew,
     HRESULT_FROM_WIN32(ERROR_FILE_EXISTS)},
    {"ADevice", [](const auto&) { return fs::path("/dev/full"); }, FileCreation::kNew,
     HRESULT_FROM_WIN32(ERROR_FILE_EXISTS)},
    // sysfs takes no new files, not even from root.
    {"ReadOnlyLocation", [](const auto&) { return fs::path("/sys/ombrix-capture.asf"); }, FileCreation::kReplace,
     HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED)},
};

INSTANTIATE_TEST_SUITE_P(Cases, FileOutputOpenFailure, ::testing::ValuesIn(kOpenFailures),
                         [](const ::testing::TestParamInfo<OpenFailure>& info) {
                           return std::string(info.param.name);
                         });

// On Linux /dev/full can be opened, but writes to it fail for lack of space. The error has to come
// from Append itself, not wait until the file is closed.
TEST(FileOutput, AWriteOntoAFullDeviceIsDiskFull) {
  std::unique_ptr<ByteOutput> out;
  ASSERT_EQ(FileOutput::Open("/dev/full", FileCreation::kReplace, &out), S_OK);
  EXPECT_EQ(out->Append(kBytes), kDiskFullResult);
}

// A file the recording made new but could not write its header into goes again, so the name is
// free for the next try.
TEST(FileOutput, ANewFileWhoseHeaderCannotBeWrittenIsRemoved) {
  test_support::TempFolder dir;
  // One frame is enough, since the recording uses just the stream's description and is given no
  // samples.
  const testing::EncodedVideo video = testing::EncodeWmv2(176, 144, 15, 1, 15);
  AsfRecording recording;
  ASSERT_EQ(recording.SetStream(0, video.stream), S_OK);
  const fs::path file = dir / "full.asf";
  ASSERT_EQ(recording.SetFileName(file.u16string().c_str()), S_OK);
  {
    // 100 bytes is less than the header needs, so creating the file works and writing to it fails.
    // The inner scope lifts the limit again before the second try.
    testing::FileSizeLimit limit(100);
    // Without a limit in force the header would be written and the test would prove nothing.
    ASSERT_TRUE(limit.active());
    EXPECT_EQ(recording.CreateNow(FileCreation::kNew), kDiskFullResult);
  }
  EXPECT_FALSE(fs::exists(file));
  EXPECT_FALSE(recording.IsFileOpen());
  // kNew refuses a name that is taken, so success here also shows that the first file is gone. The
  // stream and file name set earlier still hold after the failure.
  EXPECT_EQ(recording.CreateNow(FileCreation::kNew), S_OK) << "the name is free again";
  EXPECT_EQ(recording.Finish(), S_OK);
}

}  // namespace
}  // namespace ombrix::media::asf
