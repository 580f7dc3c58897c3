/*
 * Builds a numbered file name by copying the pattern piece by piece and putting the decimal number
 * in place of each mark.
 */
#include "media/filters/still_sink/file_number_pattern.h"

#include <string>

namespace ombrix::media::still {
namespace {

constexpr std::u16string_view kNumberMark = u"%d";

std::u16string Decimal(int number) {
  const std::string digits = std::to_string(number);
  // The digits and a minus sign are ASCII, so widening each char gives its UTF-16 unit.
  return std::u16string(digits.begin(), digits.end());
}

}  // namespace

std::u16string ExpandFileNumber(std::u16string_view pattern, int number) {
  const std::u16string digits = Decimal(number);
  std::u16string name;
  size_t from = 0;
  for (size_t mark = pattern.find(kNumberMark); mark != std::u16string_view::npos;
       mark = pattern.find(kNumberMark, from)) {
    name.append(pattern.substr(from, mark - from));
    name.append(digits);
    // Steps past the mark in the pattern: "shot%d_%d" with 7 moves from 0 to 6 to 9 and gives
    // "shot7_7".
    from = mark + kNumberMark.size();
  }
  name.append(pattern.substr(from));
  return name;
}

bool HasFileNumber(std::u16string_view pattern) { return pattern.find(kNumberMark) != std::u16string_view::npos; }

}  // namespace ombrix::media::still
