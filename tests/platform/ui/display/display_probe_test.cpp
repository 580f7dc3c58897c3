// Choosing the FLTK view without a usable display: never FLTK's own exit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/ui/fltk/display_probe.h"
#include "platform/ui/fltk/fltk_view.h"

namespace ombrix::ui::fltk {
namespace {

// Sets DISPLAY (or unsets it for null) for one test and puts the old value back.
class DisplayVariable {
 public:
  explicit DisplayVariable(const char* value) {
    // Copied at once: the pointer from getenv may no longer hold the old value after setenv or
    // unsetenv.
    if (const char* old = std::getenv("DISPLAY")) old_ = old;
    value ? setenv("DISPLAY", value, 1) : unsetenv("DISPLAY");
  }
  ~DisplayVariable() { old_ ? setenv("DISPLAY", old_->c_str(), 1) : unsetenv("DISPLAY"); }

 private:
  // Empty optional means DISPLAY was unset, which differs from set to an empty string; each is
  // restored as it was.
  std::optional<std::string> old_;
};

TEST(DisplayProbe, MessageSaysWhyThereIsNoDisplay) {
  EXPECT_EQ(NoDisplayMessage(nullptr),
            "ombrix: cannot open X display (DISPLAY is not set), and OMBRIX_DISPLAY=x11 asks for one");
  EXPECT_EQ(NoDisplayMessage(""),
            "ombrix: cannot open X display \"\" (DISPLAY is empty), and OMBRIX_DISPLAY=x11 asks for one");
  EXPECT_EQ(NoDisplayMessage(":7"), "ombrix: cannot open X display \":7\", and OMBRIX_DISPLAY=x11 asks for one");
}

TEST(DisplayProbe, WithoutDisplayTheViewIsNullWhenNotRequired) {
  // The cast gives the list one element type; a bare nullptr beside string literals would not
  // compile.
  for (const char* display : {static_cast<const char*>(nullptr), "", ":4711"}) {
    SCOPED_TRACE(display ? display : "(unset)");
    // Lives for one pass of the loop, so the old value is back before the next one is set.
    DisplayVariable variable(display);
    EXPECT_EQ(CreateFltkView(DisplayNeed::Optional), nullptr);
  }
}

// The variables change only in the child process, so nothing has to be restored here. A
// CreateFltkView that returned instead of exiting would fail the test.
TEST(DisplayProbeDeathTest, RequiredWithoutDisplayExitsWithOneClearLine) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        unsetenv("DISPLAY");
        CreateFltkView(DisplayNeed::Required);
      },
      testing::ExitedWithCode(1), "^ombrix: cannot open X display \\(DISPLAY is not set\\), and OMBRIX_DISPLAY=x11 asks for one\n$");
  // Only the start of the line is matched here; the pattern above covers the whole output.
  EXPECT_EXIT(
      {
        setenv("DISPLAY", ":4711", 1);
        CreateFltkView(DisplayNeed::Required);
      },
      testing::ExitedWithCode(1), "^ombrix: cannot open X display \":4711\", and");
}

}  // namespace
}  // namespace ombrix::ui::fltk
