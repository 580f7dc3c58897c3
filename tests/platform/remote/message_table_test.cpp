#include "platform/remote/wire/message_table.h"

#include <gtest/gtest.h>

#include <set>

namespace ombrix::remote {
namespace {

TEST(RemoteMessageTable, NamesAreUniqueAndFindTheirNumbers) {
  std::set<std::string_view> seen;
  for (const MessageName& entry : MessageNames()) {
    EXPECT_TRUE(seen.insert(entry.name).second) << entry.name;
    EXPECT_EQ(MessageByName(entry.name), entry.number) << entry.name;
    EXPECT_NE(MarshalOf(entry.number), Marshal::Pointer) << entry.name << " is listed as deliverable";
  }
  // Refused messages have names too, so that a refusal can name them; none is deliverable.
  for (const MessageName& entry : RefusedMessageNames()) {
    EXPECT_TRUE(seen.insert(entry.name).second) << entry.name;
    EXPECT_EQ(MessageByName(entry.name), entry.number) << entry.name;
    EXPECT_EQ(MarshalOf(entry.number), Marshal::Pointer) << entry.name;
    EXPECT_EQ(NameOfMessage(entry.number), entry.name);
  }
  EXPECT_EQ(MessageByName("wm_command"), 0x0111u) << "names in any case";
  EXPECT_EQ(MessageByName("Wm_Notify"), 0x004Eu);
  EXPECT_FALSE(MessageByName("WM_COMMANDX"));
  EXPECT_FALSE(MessageByName("WM_COMMAN"));
  EXPECT_FALSE(MessageByName(""));
  EXPECT_FALSE(NameOfMessage(0x0399));
}

TEST(RemoteMessageTable, PointerCarryingMessagesAreMarshalledOrRefused) {
  struct Case {
    std::uint32_t message;
    Marshal marshal;
  };
  const Case cases[] = {
      {0x000C, Marshal::TextIn},   // WM_SETTEXT
      {0x000D, Marshal::TextOut},  // WM_GETTEXT
      {0x0148, Marshal::TextOut},  // CB_GETLBTEXT
      {0x004E, Marshal::Pointer},  // WM_NOTIFY
      {0x0001, Marshal::Pointer},  // WM_CREATE
      {0x0143, Marshal::Pointer},  // CB_ADDSTRING
      {0x0113, Marshal::Pointer},  // WM_TIMER: lParam is a function DispatchMessage calls
      {0x0111, Marshal::Plain},    // WM_COMMAND
      {0x00F5, Marshal::Plain},    // BM_CLICK
      {0x0405, Marshal::Plain},    // TBM_SETPOS: a class message passes as numbers
  };
  for (const Case& c : cases) EXPECT_EQ(MarshalOf(c.message), c.marshal) << std::hex << c.message;
}

}  // namespace
}  // namespace ombrix::remote
