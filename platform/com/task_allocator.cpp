/*
 * Wraps malloc, realloc and free with a count of live blocks and a switch that makes allocations
 * fail on demand. Each guard object adds a plan to a shared list and removes it by id when
 * destroyed. CoTaskMemAlloc and CoTaskMemRealloc ask ShouldFailAllocation before they touch the
 * heap, and it consults the newest plan alone.
 */
#include "platform/com/task_allocator.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace ombrix::com::testing {
namespace {

// One live ScopedAllocationFailure; the newest one decides.
struct ActivePlan {
  int id;
  AllocationFailurePlan plan;
  std::thread::id owner;
  int failed = 0;
};

struct FailureState {
  std::mutex mutex;
  std::vector<ActivePlan> plans;  // oldest first
  int next_id = 1;
};

// Never destroyed: allocations may happen during static destruction.
FailureState& State() {
  static FailureState* state = new FailureState;
  return *state;
}

std::atomic<bool> g_any_plan{false};
std::atomic<long> g_live_blocks{0};

// The result points into the vector, where adding or removing a plan can move elements, so it is
// valid only while the caller holds the mutex.
ActivePlan* FindPlanLocked(FailureState& state, int id) {
  auto it = std::find_if(state.plans.begin(), state.plans.end(), [id](const ActivePlan& p) { return p.id == id; });
  return it == state.plans.end() ? nullptr : &*it;
}

// Decides whether the allocation now being made fails, and counts it against the active plan.
bool ShouldFailAllocation() {
  // Skips the mutex while no plan exists. The list is checked again under the lock because the
  // last plan may have gone in between.
  if (!g_any_plan.load(std::memory_order_acquire)) return false;
  FailureState& state = State();
  std::lock_guard lock(state.mutex);
  if (state.plans.empty()) return false;
  ActivePlan& active = state.plans.back();
  // An allocation on another thread passes without using up skip or fail, and older plans are not
  // asked.
  if (active.plan.this_thread_only && active.owner != std::this_thread::get_id()) return false;
  // With skip 2 and fail 1, the first two calls bring skip to 0, the third brings fail to 0 and is
  // failed, and later ones pass.
  if (active.plan.skip > 0) {
    --active.plan.skip;
    return false;
  }
  if (active.plan.fail <= 0) return false;
  if (active.plan.fail != AllocationFailurePlan::kAll) --active.plan.fail;
  ++active.failed;
  return true;
}

}  // namespace

long LiveAllocationCount() { return g_live_blocks.load(std::memory_order_relaxed); }

ScopedAllocationFailure::ScopedAllocationFailure(AllocationFailurePlan plan) {
  FailureState& state = State();
  std::lock_guard lock(state.mutex);
  id_ = state.next_id++;
  state.plans.push_back({id_, plan, std::this_thread::get_id()});
  g_any_plan.store(true, std::memory_order_release);
}

ScopedAllocationFailure::~ScopedAllocationFailure() {
  FailureState& state = State();
  std::lock_guard lock(state.mutex);
  std::erase_if(state.plans, [this](const ActivePlan& p) { return p.id == id_; });
  g_any_plan.store(!state.plans.empty(), std::memory_order_release);
}

int ScopedAllocationFailure::FailedCount() const {
  FailureState& state = State();
  std::lock_guard lock(state.mutex);
  const ActivePlan* plan = FindPlanLocked(state, id_);
  return plan ? plan->failed : 0;
}

}  // namespace ombrix::com::testing

using ombrix::com::testing::g_live_blocks;
using ombrix::com::testing::ShouldFailAllocation;

LPVOID CoTaskMemAlloc(SIZE_T size) {
  if (ShouldFailAllocation()) return nullptr;
  // malloc(0) may return null, which callers would read as out of memory.
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p) g_live_blocks.fetch_add(1, std::memory_order_relaxed);
  return p;
}

LPVOID CoTaskMemRealloc(LPVOID p, SIZE_T size) {
  if (!p) return CoTaskMemAlloc(size);
  if (size == 0) {
    CoTaskMemFree(p);
    return nullptr;
  }
  if (ShouldFailAllocation()) return nullptr;
  // The live count stays as it is: success exchanges one block for one, and failure leaves the old
  // block allocated.
  return std::realloc(p, size);
}

void CoTaskMemFree(LPVOID p) {
  if (!p) return;
  g_live_blocks.fetch_sub(1, std::memory_order_relaxed);
  std::free(p);
}
