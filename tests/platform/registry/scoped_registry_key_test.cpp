/*
 * Checks that ScopedRegistryKey takes a handle through Put and closes it on destruction, using the
 * open-key count as the witness.
 */
#include "platform/registry/scoped_registry_key.h"

#include <gtest/gtest.h>

#include "platform/registry/sample_camera_key.h"

namespace {

using ombrix::registry::testing::OpenKeyCount;
using ombrix::registry::testing::ResetRegistry;

class ScopedRegistryKeyTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetRegistry(); }
  // Reset without a leak check, because each test checks the count itself.
  void TearDown() override { ResetRegistry(); }
};

TEST_F(ScopedRegistryKeyTest, ClosesTheKeyItHoldsWhenItGoes) {
  {
    ScopedRegistryKey key;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, SAMPLE_CAMERA_KEY, 0, KEY_READ, key.Put()), ERROR_SUCCESS);
    EXPECT_NE(key.Get(), nullptr);
    EXPECT_EQ(OpenKeyCount(), 1u);
  }
  EXPECT_EQ(OpenKeyCount(), 0u);
}

TEST_F(ScopedRegistryKeyTest, StaysEmptyWhenTheOpenFails) {
  {
    ScopedRegistryKey key;
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"No\\Such\\Key", 0, KEY_READ, key.Put()), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key.Get(), nullptr);
  }
  // Destroying an empty holder must leave the count at zero.
  EXPECT_EQ(OpenKeyCount(), 0u);
}

}  // namespace
