/*
 * Checks the translation of host errno values into HRESULTs and then into words for the user.
 * ResultFromErrno output feeds ErrorText, while OpenErrorText starts from the errno itself and has
 * its own wording for video nodes.
 */
#include "platform/kernel/system_error.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/kernel/video_node_source.h"

namespace {

TEST(SystemError, HostErrorsBecomeResultsWithWords) {
  struct Case {
    int error;
    LONG win32;
    const char16_t* text;
  };
  const Case cases[] = {
      {ENOSPC, ERROR_DISK_FULL, u"no space left on the device"},
      {EROFS, ERROR_WRITE_PROTECT, u"the file system is read-only"},
      {EEXIST, ERROR_FILE_EXISTS, u"a file of that name exists"},
      {EISDIR, ERROR_DIRECTORY, u"the name is a folder"},
      {ENOENT, ERROR_PATH_NOT_FOUND, u"the folder does not exist"},
      {EACCES, ERROR_ACCESS_DENIED, u"permission denied"},
      {ENAMETOOLONG, ERROR_INVALID_NAME, u"the name is too long or not valid"},
      {EIO, ERROR_WRITE_FAULT, u"the device failed to write"},
  };
  for (const Case& c : cases) {
    // For example, ENOSPC maps to ERROR_DISK_FULL, which is 112 or 0x70, so the result is
    // 0x80070070.
    const HRESULT hr = ombrix::kernel::ResultFromErrno(c.error);
    EXPECT_EQ(hr, HRESULT_FROM_WIN32(c.win32)) << c.error;
    EXPECT_EQ(ombrix::kernel::ErrorText(hr), c.text) << c.error;
  }
}

TEST(SystemError, ACodeWithoutWordsShowsItsNumber) {
  EXPECT_EQ(ombrix::kernel::ErrorText(E_INVALIDARG), u"error 0x80070057");
}

TEST(SystemError, AVideoNodeThatWillNotOpenSaysWhatTheUserCanDo) {
  using ombrix::kernel::OpenErrorText;
  EXPECT_EQ("permission denied (is the user in the video group?)", OpenErrorText(EACCES));
  EXPECT_EQ("in use by another program", OpenErrorText(EBUSY));
  EXPECT_EQ("unplugged", OpenErrorText(ENODEV));
  // An error without video-specific wording falls back to the general text.
  EXPECT_EQ(ombrix::kernel::ErrnoText(EMFILE), OpenErrorText(EMFILE));
  // Without this, the comparison above would also pass if both texts were empty.
  EXPECT_FALSE(ombrix::kernel::ErrnoText(EMFILE).empty());
}

}  // namespace
