/*
 * Tracks apartment membership per thread as a join count and a threading model. The first join
 * fixes the model, later ones must ask for the same, and once the count is back at zero either may
 * be chosen.
 */
#include "platform/com/apartment.h"

namespace {

// The calling thread's apartment: how often it joined, and with which model.
struct ThreadApartment {
  int count = 0;
  DWORD model = COINIT_MULTITHREADED;
};

thread_local ThreadApartment t_apartment;

constexpr DWORD kModelMask = COINIT_APARTMENTTHREADED;

}  // namespace

HRESULT CoInitializeEx(LPVOID reserved, DWORD coinit) {
  if (reserved) return E_INVALIDARG;
  // Only the threading bit is compared; other coinit flags have no effect.
  const DWORD model = coinit & kModelMask;
  if (t_apartment.count == 0) {
    t_apartment = {1, model};
    return S_OK;
  }
  // A refused join is not counted, so it must not be paired with CoUninitialize.
  if (t_apartment.model != model) return RPC_E_CHANGED_MODE;
  ++t_apartment.count;
  return S_FALSE;
}

HRESULT CoInitialize(LPVOID reserved) { return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED); }

void CoUninitialize() {
  // Surplus calls stop at zero; a negative count would make the next first join miss the zero
  // test.
  if (t_apartment.count > 0) --t_apartment.count;
}

namespace ombrix::com::testing {
int InitCount() { return t_apartment.count; }
}  // namespace ombrix::com::testing
