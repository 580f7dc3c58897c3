/*
 * Checks the folder that holds the endpoint sockets: where it is, when it is accepted, which files
 * in it count as endpoints, and whether the process behind one still lives. The tests work on real
 * folders below a temporary one, and on real processes. PrepareSocketFolder reports by text: an
 * empty string means the folder is good, anything else names the problem. Two tests touch state of
 * the whole process, the umask and XDG_RUNTIME_DIR, and put it back.
 */
#include "platform/remote/wire/socket_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "tests/support/temp_folder.h"

namespace ombrix::remote {
namespace {

using test_support::TempFolder;

// lstat looks at a link itself, not at its target. For a missing path info stays zeroed and the
// mode is 0.
mode_t ModeOf(const std::filesystem::path& path) {
  struct stat info {};
  lstat(path.c_str(), &info);
  return info.st_mode & 07777;
}

TEST(RemoteSocketFolder, CreatesAMissingFolderPrivate) {
  TempFolder temp;
  const auto folder = temp.path() / "ombrix-test";
  // With no mask in force, the 0700 below must come from PrepareSocketFolder itself.
  const mode_t old = umask(0);
  const std::string problem = PrepareSocketFolder(folder, MissingFolder::Create);
  umask(old);
  EXPECT_EQ(problem, "");
  EXPECT_EQ(ModeOf(folder), 0700u);
  EXPECT_EQ(PrepareSocketFolder(folder, MissingFolder::Create), "") << "an existing good folder is fine";
}

TEST(RemoteSocketFolder, RefusesFoldersOthersCouldReach) {
  TempFolder temp;
  const auto open = temp.path() / "open";
  const auto link = temp.path() / "link";
  const auto file = temp.path() / "file";
  const auto missing = temp.path() / "missing";
  mkdir(open.c_str(), 0700);
  // mkdir's mode is cut by the umask; chmod sets exactly 0755.
  chmod(open.c_str(), 0755);
  std::filesystem::create_directory(temp.path() / "real");
  // The link's target would be accepted by itself, so only the link can be the reason to refuse.
  chmod((temp.path() / "real").c_str(), 0700);
  std::filesystem::create_directory_symlink(temp.path() / "real", link);
  std::ofstream(file) << "x";

  struct Case {
    std::filesystem::path folder;
    const char* expected;
  };
  const Case cases[] = {
      {open, "open to other users"},
      {link, "symbolic link"},
      {file, "not a directory"},
      {missing, "No such file"},
  };
  for (const Case& c : cases) {
    // Only the missing folder is asked for with Refuse; Create would make it and report no
    // problem.
    const MissingFolder ifMissing = c.folder == missing ? MissingFolder::Refuse : MissingFolder::Create;
    EXPECT_NE(PrepareSocketFolder(c.folder, ifMissing).find(c.expected), std::string::npos)
        << c.folder << ": " << PrepareSocketFolder(c.folder, MissingFolder::Refuse);
  }
  EXPECT_NE(PrepareSocketFolder(missing, MissingFolder::Refuse), "") << "not created when not asked to";
  EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST(RemoteSocketFolder, RefusesAFolderOfAnotherUser) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give the folder away";
  TempFolder temp;
  const auto folder = temp.path() / "theirs";
  // The mode is right, which leaves the owner as the only fault.
  mkdir(folder.c_str(), 0700);
  ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
  EXPECT_NE(PrepareSocketFolder(folder, MissingFolder::Create).find("another user"), std::string::npos);
}

TEST(RemoteSocketFolder, FollowsTheRuntimeFolderSetting) {
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  // Copied because setenv and unsetenv may invalidate the pointer from getenv; afterwards saved
  // only tells whether the variable was set.
  const std::string savedValue = saved ? saved : "";
  const std::string user = "ombrix-" + std::to_string(geteuid());
  struct Case {
    const char* value;  // null: unset
    std::string expected;
  };
  // An empty or relative value counts as unset.
  const Case cases[] = {
      {nullptr, "/tmp/" + user},
      {"", "/tmp/" + user},
      {"relative/dir", "/tmp/" + user},
      {"/run/user/7", "/run/user/7/" + user},
  };
  for (const Case& c : cases) {
    if (c.value) {
      setenv("XDG_RUNTIME_DIR", c.value, 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
    EXPECT_EQ(SocketFolder(), c.expected) << (c.value ? c.value : "(unset)");
  }
  // Later tests in this process see the same environment, so an unset variable must be unset
  // again, not left empty.
  if (saved) {
    setenv("XDG_RUNTIME_DIR", savedValue.c_str(), 1);
  } else {
    unsetenv("XDG_RUNTIME_DIR");
  }
}

TEST(RemoteSocketFolder, ListsOnlyProcessSockets) {
  TempFolder temp;
  for (const char* name : {"12.sock", "4000000.sock", "012.sock", "-3.sock", "a.sock", "12.sock.old", "12", "+5.sock"}) {
    std::ofstream(temp.path() / name) << "";
  }
  auto files = ListEndpointFiles(temp.path());
  // A directory is listed in no particular order.
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.pid < b.pid; });
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].pid, 12);
  EXPECT_EQ(files[0].path, temp.path() / "12.sock");
  EXPECT_EQ(files[1].pid, 4000000);
  EXPECT_TRUE(ListEndpointFiles(temp.path() / "missing").empty());
}

TEST(RemoteSocketFolder, TellsDeadProcessesFromLiveOnes) {
  const pid_t child = fork();
  // _exit skips the exit handlers and buffered output that the child inherited from the test
  // program.
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  int status = 0;
  // Until it is waited for, an ended child remains as a zombie and its pid still exists.
  waitpid(child, &status, 0);
  EXPECT_TRUE(ProcessIsGone(child));
  EXPECT_FALSE(ProcessIsGone(getpid()));
  EXPECT_FALSE(ProcessIsGone(1)) << "a process of another user is alive, not gone";
}

}  // namespace
}  // namespace ombrix::remote
