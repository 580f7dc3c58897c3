// File-name patterns of numbered stills: every "%d" stands for the file number in signed
// decimal; every other character, each '%' of anything other than "%d" included, is copied as it
// is. The pattern is never used as a format. Pure functions; any thread.
#pragma once

#include <string>
#include <string_view>

namespace ombrix::media::still {

std::u16string ExpandFileNumber(std::u16string_view pattern, int number);
// Whether the pattern has a "%d", so that different numbers give different names.
bool HasFileNumber(std::u16string_view pattern);

}  // namespace ombrix::media::still
