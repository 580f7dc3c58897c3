/*
 * Builds shell command lines for ffprobe, ffmpeg and mediainfo and runs them through popen. The
 * other functions all go through RunTool, which takes standard output from the pipe and standard
 * error from a temporary file, since popen carries only one stream. The probing functions return
 * trimmed output and drop the exit code, so a failed tool shows up there as missing text, while
 * DecodeAll hands back the whole result.
 */
#include "tests/media/filters/asf_mux/support/tool_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>

namespace ombrix::media::asf::testing {
namespace {

std::string Quoted(const std::filesystem::path& file) { return "'" + file.string() + "'"; }

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

}  // namespace

ToolResult RunTool(const std::string& command) {
  char errTemplate[] = "/tmp/asf-tool-err-XXXXXX";
  int errFd = mkstemp(errTemplate);
  if (errFd < 0) return {};
  // Only the file's name is needed from here on: the shell opens it again for the redirection.
  close(errFd);
  ToolResult result;
  FILE* pipe = popen((command + " 2>" + errTemplate).c_str(), "r");
  if (!pipe) return {};
  std::array<char, 4096> buffer;
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.out.append(buffer.data(), n);
  int status = pclose(pipe);
  // A shell ended by a signal has no exit status, so it is reported as -1.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream err(errTemplate);
  std::stringstream text;
  text << err.rdbuf();
  result.err = text.str();
  unlink(errTemplate);
  return result;
}

std::string ProbeEntry(const std::filesystem::path& file, const std::string& streams, const std::string& entry) {
  // ffprobe fills in nb_read_frames only when told to count, which means decoding the whole
  // stream.
  const bool counts = entry.find("nb_read_frames") != std::string::npos;
  std::string command = "ffprobe -v error " + std::string(counts ? "-count_frames " : "") +
                        (streams.empty() ? "" : "-select_streams " + streams + " ") + "-show_entries " + entry +
                        " -of default=nw=1:nk=1 " + Quoted(file);
  return Trimmed(RunTool(command).out);
}

PacketTimes ProbePacketTimes(const std::filesystem::path& file, const std::string& streams) {
  std::istringstream lines(ProbeEntry(file, streams, "packet=pts_time"));
  PacketTimes times;
  std::optional<double> previous;
  // The loop's step sets previous after the body, so the first time makes no step: 0, 0.1, 0.3
  // gives a largest step of 0.2 and a last time of 0.3.
  for (double t = 0; lines >> t; previous = t) {
    if (previous) times.largestStep = std::max(times.largestStep, t - *previous);
    times.last = t;
  }
  return times;
}

std::string MediaInfo(const std::filesystem::path& file, const std::string& inform) {
  return Trimmed(RunTool("mediainfo '--Inform=" + inform + "' " + Quoted(file)).out);
}

ToolResult DecodeAll(const std::filesystem::path& file, Complaints complaints) {
  // PCM in ASF has no channel layout, so none is guessed (that would be a warning of its own).
  const char* level = complaints == Complaints::Warnings ? "warning -guess_layout_max 0" : "error";
  return RunTool(std::string("ffmpeg -nostdin -v ") + level + " -i " + Quoted(file) + " -map 0 -f null -");
}

}  // namespace ombrix::media::asf::testing
