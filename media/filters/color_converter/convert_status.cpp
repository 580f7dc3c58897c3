/*
 * Turns a conversion outcome into a short text by searching a static table. A status without a row
 * there reads "unknown", so a new enumerator needs its own row. The views refer to string literals
 * and never expire.
 */
#include "media/filters/color_converter/convert_status.h"

#include <utility>

namespace ombrix::media {

std::string_view ConvertStatusName(ConvertStatus status) {
  static constexpr std::pair<ConvertStatus, std::string_view> kNames[] = {
      {ConvertStatus::Ok, "ok"},
      {ConvertStatus::SourceTooSmall, "source too small"},
      {ConvertStatus::TargetTooSmall, "target too small"},
      {ConvertStatus::Undecodable, "undecodable"},
      {ConvertStatus::WrongSize, "wrong size"},
      {ConvertStatus::Failed, "failed"},
  };
  for (const auto& [value, name] : kNames) {
    if (value == status) return name;
  }
  return "unknown";
}

}  // namespace ombrix::media
