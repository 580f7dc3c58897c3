// Runs the media tools (ffprobe, ffmpeg, mediainfo) for the ASF tests and reads their output.
// Stateless; any thread.
#pragma once

#include <filesystem>
#include <string>

namespace ombrix::media::asf::testing {

struct ToolResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs a shell command line; standard output and standard error are captured apart.
ToolResult RunTool(const std::string& command);

// ffprobe's value of one entry ("stream=nb_read_frames") for the selected streams ("v:0"), or
// "" when it printed none. Counts frames when the entry asks for nb_read_frames.
std::string ProbeEntry(const std::filesystem::path& file, const std::string& streams, const std::string& entry);

// The presentation times ffprobe lists for the packets of the selected streams ("a:0"): the
// largest step from one to the next (0 for fewer than two), and the last.
struct PacketTimes {
  double largestStep = 0;
  double last = 0;
};
PacketTimes ProbePacketTimes(const std::filesystem::path& file, const std::string& streams);

// mediainfo's --Inform value for a template ("General;%Title%").
std::string MediaInfo(const std::filesystem::path& file, const std::string& inform);

// ffmpeg decoding every stream of the file to nothing; what it printed at level error.
// What a decode reports: errors only, or warnings too (timestamps that do not rise; a cut file's
// estimated duration).
enum class Complaints { Errors, Warnings };
ToolResult DecodeAll(const std::filesystem::path& file, Complaints complaints = Complaints::Errors);

}  // namespace ombrix::media::asf::testing
