// What a conversion of one picture came to.
#pragma once

#include <string_view>

namespace ombrix::media {

enum class ConvertStatus {
  Ok,
  SourceTooSmall,  // the source buffer is shorter than a picture of the source format
  TargetTooSmall,  // the target buffer is shorter than a picture of the target format
  Undecodable,     // the compressed picture is damaged or of a kind the decoder does not take
  WrongSize,       // the compressed picture decodes to another size than the converter was built for
  Failed,          // the scaler refused the picture
};

std::string_view ConvertStatusName(ConvertStatus status);

}  // namespace ombrix::media
