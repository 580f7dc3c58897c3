// The plot of a recording with a gap and a pause, left in the build folder for a look.
#include "tools/verify/plot/interval_plot.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/tools/verify/support/made_files.h"
#include "tools/verify/analysis/verify_file.h"

namespace ombrix::tools::verify {
namespace {

using namespace ombrix::tools::verify::testing;

// The frame numbers run 0 to 39, 44 to 73 and 120 to 159, leaving a short hole of 4 frames and a
// long one of 46.
TEST(IntervalPlot, DrawsAGappedAndPausedRecording) {
  auto frames = Numbered(0, 40);
  auto rest = Numbered(44, 30);
  frames.insert(frames.end(), rest.begin(), rest.end());
  const FileReport report = VerifyBytes(MakeRecording(Join(frames, Numbered(120, 40))));
  // Must hold, as the report's recording is dereferenced below.
  ASSERT_TRUE(report.recording);
  const std::filesystem::path png = std::filesystem::path(VERIFY_PLOT_DIR) / "gap_and_pause.png";
  std::string error;
  ASSERT_TRUE(WriteIntervalPlot(*report.recording, "gap_and_pause.asf", png, &error)) << error;

  // Reading the file back shows it is a PNG cairo can decode. On failure cairo returns a surface
  // in an error state, not null, so the status is checked.
  cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
  EXPECT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(image), 1200);
  EXPECT_EQ(cairo_image_surface_get_height(image), 820);
  cairo_surface_destroy(image);
}

TEST(IntervalPlot, AFileThatCannotBeWrittenIsSaid) {
  const FileReport report = VerifyBytes(MakeRecording(Numbered(0, 10)));
  std::string error;
  // The folder does not exist, so the plot cannot be created there.
  EXPECT_FALSE(WriteIntervalPlot(*report.recording, "x", "/nonexistent-folder/plot.png", &error));
  // The message must name the path, followed by a colon.
  EXPECT_NE(error.find("/nonexistent-folder/plot.png: "), std::string::npos) << error;
}

}  // namespace
}  // namespace ombrix::tools::verify
