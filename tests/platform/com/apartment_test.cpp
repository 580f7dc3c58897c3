/*
 * Follows the per-thread initialisation count and threading model through matching, conflicting
 * and surplus calls. Tests share the runner's thread, so each one has to leave the count at zero
 * for the next.
 */
#include "platform/com/apartment.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using ombrix::com::testing::InitCount;

TEST(Apartment, CountsInitialisationsOfTheSameModel) {
  ASSERT_EQ(InitCount(), 0);
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
  // The extra flag does not alter the model, so this call joins the first one; S_FALSE still
  // counts and needs its own CoUninitialize.
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED | COINIT_SPEED_OVER_MEMORY), S_FALSE);
  EXPECT_EQ(InitCount(), 2);
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), RPC_E_CHANGED_MODE);
  EXPECT_EQ(CoInitialize(nullptr), RPC_E_CHANGED_MODE);
  EXPECT_EQ(InitCount(), 2) << "a refused call is not counted";
  CoUninitialize();
  CoUninitialize();
  EXPECT_EQ(InitCount(), 0);
  CoUninitialize();  // one too many: harmless
  EXPECT_EQ(InitCount(), 0);
}

TEST(Apartment, TheModelIsFreeAgainOnceTheThreadLeft) {
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  CoUninitialize();
  // Would return RPC_E_CHANGED_MODE if the apartment model chosen above survived the count
  // reaching zero.
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
  CoUninitialize();
}

TEST(Apartment, ReservedArgumentMustBeNull) {
  int reserved = 0;
  EXPECT_EQ(CoInitializeEx(&reserved, COINIT_MULTITHREADED), E_INVALIDARG);
  EXPECT_EQ(InitCount(), 0);
}

TEST(Apartment, EachThreadHasItsOwnCountAndModel) {
  ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
  // Both start values differ from the expected ones, so a pass means the other thread wrote them.
  HRESULT other_first = E_FAIL;
  int other_count = -1;
  std::thread other([&] {
    other_first = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    other_count = InitCount();
    CoUninitialize();
  });
  other.join();
  EXPECT_EQ(other_first, S_OK);
  EXPECT_EQ(other_count, 1);
  EXPECT_EQ(InitCount(), 1);
  CoUninitialize();
}

}  // namespace
