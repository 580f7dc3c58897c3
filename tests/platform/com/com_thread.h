// Joins the calling thread to the multithreaded apartment for one test.
#pragma once

#include <gtest/gtest.h>

#include "platform/com/apartment.h"

class ComThread {
 public:
  ComThread() { EXPECT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))); }
  ~ComThread() { CoUninitialize(); }
  ComThread(const ComThread&) = delete;
  ComThread& operator=(const ComThread&) = delete;
};
