/*
 * Checks that each %d in a pattern becomes the number while other percent signs are copied
 * unchanged, and that HasFileNumber tells whether %d occurs.
 */
#include "media/filters/still_sink/file_number_pattern.h"

#include <gtest/gtest.h>

namespace ombrix::media::still {
namespace {

TEST(FileNumberPattern, SubstitutesOnlyTheNumberAndCopiesEveryOtherPercentSign) {
  struct Case {
    std::u16string_view pattern;
    int number;
    std::u16string_view name;
  };
  // In %%d.jpg the first percent sign is copied because no d follows it, and the %d after it
  // becomes 3, which gives %3.jpg.
  const Case cases[] = {
      {u"test%d.jpg", 7, u"test7.jpg"},
      {u"test%d.jpg", -1, u"test-1.jpg"},
      {u"test%d.jpg", 2147483647, u"test2147483647.jpg"},
      {u"%d", 0, u"0"},
      {u"a%d_%d.jpg", 3, u"a3_3.jpg"},
      {u"100%.jpg", 3, u"100%.jpg"},
      {u"%s%n%x%%%.jpg", 3, u"%s%n%x%%%.jpg"},
      {u"%5d%ld%D.jpg", 3, u"%5d%ld%D.jpg"},
      {u"%%d.jpg", 3, u"%3.jpg"},
      {u"trailing%", 3, u"trailing%"},
      {u"", 3, u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.name, ExpandFileNumber(c.pattern, c.number)) << std::string(c.pattern.begin(), c.pattern.end());
    EXPECT_EQ(c.pattern.find(u"%d") != std::u16string_view::npos, HasFileNumber(c.pattern));
  }
}

}  // namespace
}  // namespace ombrix::media::still
