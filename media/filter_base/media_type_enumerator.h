// MediaTypeEnumerator: IEnumMediaTypes over the types a BasePin proposes (BasePin::MediaTypeAt),
// asked afresh at each step, so it follows a pin whose types depend on its filter's other pins.
// Lifetime: reference-counted; holds a reference on the pin (and so on its filter).
// Threads: one thread at a time per enumerator.
#pragma once

#include "media/filter_base/base_pin.h"
#include "platform/com/com_object.h"

namespace ombrix::media {

class MediaTypeEnumerator final : public com::ComObject<MediaTypeEnumerator, IEnumMediaTypes> {
 public:
  static std::span<const com::InterfaceEntry> InterfaceTable();

  MediaTypeEnumerator(BasePin& pin, int position) : pin_(&pin), keep_alive_(&pin), position_(position) {}

  // Each types[i] is a new task-allocator record the caller deletes. E_OUTOFMEMORY hands out
  // nothing (records made so far are deleted).
  HRESULT Next(ULONG count, AM_MEDIA_TYPE** types, ULONG* fetched) override;
  HRESULT Skip(ULONG count) override;
  HRESULT Reset() override;
  HRESULT Clone(IEnumMediaTypes** copy) override;

 private:
  BasePin* pin_;
  ComPtr<IPin> keep_alive_;
  int position_;
};

}  // namespace ombrix::media
