/*
 * Runs a table of rules and events through MatchEvent, one named test per row. The rows fix how
 * flags combine: the fields tested must all hold, greater and less together on the code mean
 * "different", and MATCH_NOT inverts the combined result. They also fix the comparison as signed
 * and 32 bits wide, even where LONG_PTR is wider.
 */
#include "events/event_match_rule.h"

#include <gtest/gtest.h>

#include "media/base/event_codes.h"

namespace {

struct MatchCase {
  const char* name;
  EventMatchRule rule;
  LONG code;
  LONG_PTR param1;
  LONG_PTR param2;
  bool matches;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in failures instead
// of its raw bytes.
void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.name; }

// A parameter whose low 32 bits are `low` and whose upper bits are set, as a pointer's may be.
constexpr LONG_PTR WithHighBits(LONG low) {
  // With a 64-bit LONG_PTR, 5 becomes 0x5A5A5A5A00000005. The cast to DWORD stops a negative value
  // from sign-extending over the upper half: -2 gives 0x5A5A5A5AFFFFFFFE.
  if constexpr (sizeof(LONG_PTR) > 4) {
    return static_cast<LONG_PTR>((ULONG_PTR{0x5A5A5A5A} << 32) | static_cast<DWORD>(low));
  }
  return low;
}

// Short names keep the table one row a case.
constexpr LONG kFile = EC_CAP_FILE_COMPLETED;
constexpr LONG kSample = EC_BUFFERING_SAMPLE_PROCESSED;
constexpr LONG kFull = EC_BUFFERING_BUFFER_FULL;
constexpr LONG kStarted = EC_STREAM_CONTROL_STARTED;
constexpr LONG kStopped = EC_STREAM_CONTROL_STOPPED;
// The two bits are alternatives, as no code can be both greater and less: kFile - 1 matches a rule
// for kFile, and kFile itself does not.
constexpr DWORD kCodeDiffers = MATCH_CODE_GREATER | MATCH_CODE_LESS;
constexpr DWORD kCodeNotEqual = MATCH_CODE_EQUAL | MATCH_NOT;
constexpr DWORD kCodeAndCookie = MATCH_CODE_EQUAL | MATCH_PARAM2_EQUAL;
constexpr DWORD kAllEqual = MATCH_CODE_EQUAL | MATCH_PARAM1_EQUAL | MATCH_PARAM2_EQUAL;

// Each row holds a name, the rule as {code, param1, param2, flags}, the event's code and
// parameters, and the expected answer. In the signed rows 0x80000000 counts as -2147483648, so it
// is less than 0 and not greater, and 0xFFFFFFFF counts as -1. MATCH_NOT alone inverts the empty
// rule, which matches everything, and so matches nothing.
const MatchCase kCases[] = {
    {"no_bits_match_everything", {kFile, 7, 7, 0}, kStarted, -5, 123456, true},
    {"not_alone_matches_nothing", {kFile, 7, 7, MATCH_NOT}, kStarted, -5, 123456, false},
    {"not_alone_even_for_equal_values", {kFile, 7, 7, MATCH_NOT}, kFile, 7, 7, false},
    {"greater_or_less_is_different_code", {kFile, 0, 0, kCodeDiffers}, kSample, 0, 0, true},
    {"greater_or_less_below", {kFile, 0, 0, kCodeDiffers}, kFile - 1, 0, 0, true},
    {"greater_or_less_rejects_own_code", {kFile, 0, 0, kCodeDiffers}, kFile, 0, 0, false},
    {"code_equal_and_not_is_differs", {kSample, 0, 0, kCodeNotEqual}, kSample, 0, 0, false},
    {"code_differs", {kSample, 0, 0, kCodeNotEqual}, kFull, 0, 0, true},
    {"code_and_param2", {kStarted, 0, 1, kCodeAndCookie}, kStarted, 99, 1, true},
    {"code_and_param2_wrong_cookie", {kStarted, 0, 1, kCodeAndCookie}, kStarted, 99, 3, false},
    {"code_and_param2_wrong_code", {kStarted, 0, 1, kCodeAndCookie}, kStopped, 99, 1, false},
    {"param1_greater_is_signed", {0, 0, 0, MATCH_PARAM1_GREATER}, 0, static_cast<LONG_PTR>(0x80000000u), 0, false},
    {"param1_greater_positive", {0, 0, 0, MATCH_PARAM1_GREATER}, 0, 1, 0, true},
    {"param1_less_negative", {0, 0, 0, MATCH_PARAM1_LESS}, 0, static_cast<LONG_PTR>(0x80000000u), 0, true},
    {"param2_less_all_ones", {0, 0, 0, MATCH_PARAM2_LESS}, 0, 0, static_cast<LONG_PTR>(0xFFFFFFFFu), true},
    {"code_less_is_signed", {0, 0, 0, MATCH_CODE_LESS}, static_cast<LONG>(0x80000001u), 0, 0, true},
    {"param_low_bits_compared", {0, 5, -2, MATCH_PARAM1_EQUAL | MATCH_PARAM2_EQUAL}, 0, WithHighBits(5),
     WithHighBits(-2), true},
    {"param_high_bits_do_not_make_it_greater", {0, 5, 0, MATCH_PARAM1_GREATER}, 0, WithHighBits(5), 0, false},
    {"every_field_must_hold", {1, 2, 3, kAllEqual}, 1, 2, 4, false},
    {"every_field_holds", {1, 2, 3, kAllEqual}, 1, 2, 3, true},
    {"not_inverts_compound", {1, 2, 3, kAllEqual | MATCH_NOT}, 1, 2, 4, true},
};

class MatchEventTable : public ::testing::TestWithParam<MatchCase> {};

TEST_P(MatchEventTable, ComparesAsSigned32Bit) {
  const MatchCase& c = GetParam();
  EXPECT_EQ(MatchEvent(c.code, c.param1, c.param2, c.rule), c.matches);
}

// The row's name becomes part of the test's name, so it must be unique in the table and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rules, MatchEventTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<MatchCase>& info) { return info.param.name; });

}  // namespace
