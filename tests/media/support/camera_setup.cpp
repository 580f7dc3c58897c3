#include "tests/media/support/camera_setup.h"

#include <string_view>

#include "media/base/camera.h"
#include "media/filter_base/media_type.h"
#include "platform/com/bstr.h"
#include "platform/com/com_object.h"
#include "platform/com/persist.h"
#include "platform/com/property_bag_interface.h"

namespace ombrix::media::testing {
namespace {

class DeviceNameBag final : public com::ComObject<DeviceNameBag, IPropertyBag> {
 public:
  static std::span<const com::InterfaceEntry> InterfaceTable() {
    static constexpr com::InterfaceEntry kTable[] = {Entry<IPropertyBag>(IID_IPropertyBag)};
    return kTable;
  }
  // The bag borrows the pointer and makes no copy, so the name must stay valid for as long as the
  // bag can be read.
  explicit DeviceNameBag(const char16_t* name) : name_(name) {}

  HRESULT Read(LPCOLESTR name, VARIANT* value, IErrorLog*) override {
    if (!name || !value) return E_POINTER;
    if (std::u16string_view(name) != u"VCapName") return E_INVALIDARG;
    value->vt = VT_BSTR;
    // Each read allocates a new string, which the reader then owns and must free.
    value->bstrVal = SysAllocString(name_);
    return value->bstrVal ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT Write(LPCOLESTR, VARIANT*) override { return E_NOTIMPL; }

 private:
  const char16_t* name_;
};

}  // namespace

HRESULT LoadCamera(IBaseFilter* camera, const char16_t* deviceName) {
  ComPtr<IPersistPropertyBag> persist;
  HRESULT hr = camera->QueryInterface(IID_IPersistPropertyBag, persist.PutVoid());
  // The temporary bag lives until the end of this full expression, so it outlasts the Load call.
  return FAILED(hr) ? hr : persist->Load(com::MakeComObject<DeviceNameBag>(deviceName).Get(), nullptr);
}

HRESULT ChooseCaptureSize(ICaptureGraphBuilder2* builder, IBaseFilter* camera, int width, int height) {
  ComPtr<IAMStreamConfig> config;
  HRESULT hr =
      builder->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, camera, IID_IAMStreamConfig, config.PutVoid());
  int count = 0, size = 0;
  if (SUCCEEDED(hr)) hr = config->GetNumberOfCapabilities(&count, &size);
  if (FAILED(hr)) return hr;
  for (int i = 0; i < count; ++i) {
    AM_MEDIA_TYPE* mt = nullptr;
    VIDEO_STREAM_CONFIG_CAPS caps{};
    // A capability that cannot be fetched is skipped, not fatal; comparing with S_OK also rejects
    // other success codes such as S_FALSE.
    if (config->GetStreamCaps(i, &mt, reinterpret_cast<BYTE*>(&caps)) != S_OK || !mt) continue;
    const auto* info = reinterpret_cast<const VIDEOINFOHEADER*>(mt->pbFormat);
    const bool wanted = info->bmiHeader.biWidth == width && info->bmiHeader.biHeight == height;
    if (wanted) hr = config->SetFormat(mt);
    // The media type belongs to this loop and is freed on both paths, which is why SetFormat's
    // result waits in hr until after this line.
    DeleteMediaType(mt);
    if (wanted) return hr;
  }
  return VFW_E_INVALIDMEDIATYPE;
}

}  // namespace ombrix::media::testing
