// CCaptureFramework: creating the graph's filters, gathering their interfaces, loading them and
// adding them to the graph, finding the pins' stream configurations and applying saved formats.
#include "capture/capture_framework.h"
#include "capture/framework/framework_steps.h"
#include "capture/framework/gsm_audio_format.h"
#include "capture/property_bag.h"
#include "media/base/builder_filters.h"
#include "media/base/property_set.h"
#include "platform/com/bstr.h"
#include "platform/com/scoped_variant.h"
#include "platform/kernel/trust.h"

using ombrix::capture::CreateObject;
using ombrix::capture::DebugLine;
using ombrix::capture::QueryObject;
using ombrix::capture::ReportIfFailed;

namespace {

using FilterField = ComPtr<IBaseFilter> CCaptureFramework::*;

// The name the selected camera reaches the capture filter under, through the property bag.
constexpr WCHAR kCameraNameProperty[] = u"VCapName";

}  // namespace

// Creates only the filters whose flag is set in m_dwComponentFlags and leaves the other members as
// they are; the later steps test the members, not the flags. The first failure of a required
// object ends the step, and what was created before it stays in its member. FILE_MUX has no entry
// in the tables used here, so m_pMux is not filled by this step.
HRESULT CCaptureFramework::CreateFilters() {
  HRESULT hr = ReportIfFailed(CreateObject(CLSID_FilterGraph, IID_IGraphBuilder, m_pGraphBuilder),
                              u"CCaptureFramework: CoCreateInstance of the filter graph failed.");
  if (FAILED(hr)) return hr;

  // The class id is held by address and the target as a member pointer, so the table can be a
  // compile-time constant shared by every framework object.
  struct Creation {
    ComponentFlags flag;
    const CLSID* clsid;
    FilterField field;
    const WCHAR* failure;
  };
  static constexpr Creation kSources[] = {
      {VIDEO_CAPTURE_FILTER, &CLSID_VideoCapture, &CCaptureFramework::m_pVideoCapture,
       u"CCaptureFramework: CoCreateInstance of the video capture failed."},
      {AUDIO_CAPTURE_FILTER, &CLSID_AudioRecord, &CCaptureFramework::m_pAudioCapture,
       u"CCaptureFramework: CoCreateInstance of the audio capture failed."},
      {STILL_IMAGE_SINK, &CLSID_IMGSinkFilter, &CCaptureFramework::m_pStillSink,
       u"CCaptureFramework: CoCreateInstance of the image sink failed."},
  };
  // With the default flags 0x57, bits 0x01 and 0x02 select the camera filter and the still sink,
  // while 0x20 is clear and the audio filter is passed over.
  for (const Creation& c : kSources) {
    if (!(m_dwComponentFlags & c.flag)) continue;
    hr = ReportIfFailed(CreateObject(*c.clsid, IID_IBaseFilter, this->*c.field), c.failure);
    if (FAILED(hr)) return hr;
  }
  if (FAILED(hr = CreateRendererFilters())) return hr;
  if (FAILED(hr = CreateEncoderHosts())) return hr;
  // FindStreamConfigs fails without this object, so its creation counts as required even when no
  // capture filter was selected.
  return ReportIfFailed(CreateObject(CLSID_CaptureGraphBuilder, IID_ICaptureGraphBuilder2, m_pCaptureGraphBuilder),
                        u"CCaptureFramework: CoCreateInstance of the capture graph builder failed.");
}

HRESULT CCaptureFramework::CreateRendererFilters() {
  if (m_dwComponentFlags & VIDEO_RENDERER) {
    const HRESULT hr = ReportIfFailed(CreateObject(CLSID_VideoRenderer, IID_IBaseFilter, m_pVideoRenderer),
                                      u"CCaptureFramework: CoCreateInstance of the video renderer failed.");
    if (FAILED(hr)) return hr;
    // The result is not looked at: a missing converter does not fail the renderer step, and
    // AddFilters skips a null m_pColorConverter.
    CreateColorConverter();
  }
  // This is the way to a converter for a graph with INTELLICONNECT but no VIDEO_RENDERER: flags
  // 0x08 alone reach it only when m_bIntelliConnectColorConverter is set.
  if (m_bIntelliConnectColorConverter && (m_dwComponentFlags & (VIDEO_RENDERER | INTELLICONNECT))) {
    DebugLine(u"Creating the color converter Called.");
    CreateColorConverter();
  }
  return S_OK;
}

// The converter is optional: the graph is built without it when it cannot be created.
HRESULT CCaptureFramework::CreateColorConverter() {
  return ReportIfFailed(CreateObject(CLSID_Colour, IID_IBaseFilter, m_pColorConverter),
                        u"Creating the color converter failed.");
}

// Both encoders run inside the same kind of filter, the DMO wrapper, so this step creates empty
// wrappers only. Which encoder a wrapper hosts is settled later, when InitEncoderHosts passes the
// class id to Init.
HRESULT CCaptureFramework::CreateEncoderHosts() {
  struct Host {
    ComponentFlags flag;
    // A member pointer rather than a fixed id, because the encoder class is a setting of the
    // individual framework object and is read when the loop runs.
    const GUID CCaptureFramework::*encoderClass;
    FilterField field;
    const WCHAR* failure;
  };
  static constexpr Host kHosts[] = {
      {VIDEO_ENCODER, &CCaptureFramework::m_clsidVideoEncoder, &CCaptureFramework::m_pVideoEncoder,
       u"CCaptureFramework: CoCreateInstance of the video encoder failed."},
      {AUDIO_ENCODER, &CCaptureFramework::m_clsidAudioEncoder, &CCaptureFramework::m_pAudioEncoder,
       u"CCaptureFramework: CoCreateInstance of the audio encoder failed."},
  };
  for (const Host& host : kHosts) {
    // GUID_NULL means that no encoder is chosen. The flag alone then creates nothing and this is
    // no failure; the member stays without a wrapper, and the later steps pass over it.
    if (!(m_dwComponentFlags & host.flag) || this->*host.encoderClass == GUID_NULL) continue;
    const HRESULT hr = ReportIfFailed(CreateObject(CLSID_DMOWrapperFilter, IID_IBaseFilter, this->*host.field),
                                      host.failure);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

// Has to run between CreateFilters and InitFilters: it queries the filters created by the first
// and fetches the property bags and DMO wrapper interfaces that the second works with. A filter
// that was not created is skipped, but an interface missing from an existing filter ends the step
// with that failure.
HRESULT CCaptureFramework::AddInterfaces() {
  if (!m_pGraphBuilder) {
    DebugLine(u"CCaptureFramework: Core components needed for AddInterfaces unavailable.");
    return E_FAIL;
  }
  HRESULT hr = ReportIfFailed(QueryObject(m_pGraphBuilder, IID_IMediaControl, m_pMediaControl),
                              u"CCaptureFramework: Querying for the IMedia control failed.");
  if (FAILED(hr)) return hr;
  hr = ReportIfFailed(QueryObject(m_pGraphBuilder, IID_IMediaEvent, m_pMediaEvent),
                      u"CCaptureFramework: Querying for the IMediaEvent failed");
  if (FAILED(hr)) return hr;

  if (m_pVideoRenderer) {
    static constexpr RendererQueryLines kCreatedRendererLines = {
        u"CCaptureFramework: Retrieving the IVideoWindow failed.",
        u"CCaptureFramework: Unable to retrieve the video renderer mode.",
        u"CCaptureFramework: Unable to retrieve the video renderer BasicVideo interface.",
    };
    if (FAILED(hr = QueryRendererInterfaces(kCreatedRendererLines))) return hr;
    // Position 0, 0 and a size of 160 by 120. The pointer can be used here because
    // QueryRendererInterfaces, which fetches it last, has just succeeded.
    m_pBasicVideo->SetDestinationPosition(0, 0, 160, 120);  // the result does not matter
  }
  if (m_pStillSink) {
    hr = ReportIfFailed(QueryObject(m_pStillSink, IID_IFileSinkFilter2, m_pStillFileSink),
                        u"CCaptureFramework: Retrieving the still file sink failed.");
    if (FAILED(hr)) return hr;
    hr = ReportIfFailed(QueryObject(m_pStillSink, IID_IImageSinkFilter, m_pImageSinkFilter),
                        u"CCaptureFramework: Retrieving the Still image filter interface failed.");
    if (FAILED(hr)) return hr;
  }
  if (m_pAudioCapture) {
    hr = ReportIfFailed(QueryObject(m_pAudioCapture, IID_IPersistPropertyBag, m_pAudioPropertyBag),
                        u"CCaptureFramework: Retrieving the audio capture property bag failed.");
    if (FAILED(hr)) return hr;
  }
  // hr is assigned only when there is a camera filter; otherwise the test is cut short and hr
  // keeps the success of the queries before it.
  if (m_pVideoCapture && FAILED(hr = QueryVideoCaptureInterfaces())) return hr;
  if (m_pVideoEncoder) {
    hr = ReportIfFailed(QueryObject(m_pVideoEncoder, IID_IDMOWrapperFilter, m_pVideoEncoderDMO),
                        u"CCaptureFramework: Retrieving the video DMO Wrapper failed.");
    if (FAILED(hr)) return hr;
  }
  if (m_pAudioEncoder) {
    hr = ReportIfFailed(QueryObject(m_pAudioEncoder, IID_IDMOWrapperFilter, m_pAudioEncoderDMO),
                        u"CCaptureFramework: Retrieving the audio DMO Wrapper failed.");
  }
  // The audio wrapper's query has no return of its own, so its failure leaves through here.
  // Without an audio encoder this is the last successful result.
  return hr;
}

// The caller supplies the messages, so the same three queries can be reported in different words.
// The order matters to callers: success means the last one, IBasicVideo, was reached, and a
// failure leaves the later interfaces unqueried.
HRESULT CCaptureFramework::QueryRendererInterfaces(const RendererQueryLines& lines) {
  HRESULT hr = ReportIfFailed(QueryObject(m_pVideoRenderer, IID_IVideoWindow, m_pVideoWindow), lines.videoWindow);
  if (FAILED(hr)) return hr;
  hr = ReportIfFailed(QueryObject(m_pVideoRenderer, IID_IAMVideoRendererMode, m_pVideoRendererMode),
                      lines.rendererMode);
  if (FAILED(hr)) return hr;
  return ReportIfFailed(QueryObject(m_pVideoRenderer, IID_IBasicVideo, m_pBasicVideo), lines.basicVideo);
}

// A camera whose capture filter lacks any of these cannot be used.
HRESULT CCaptureFramework::QueryVideoCaptureInterfaces() {
  HRESULT hr = ReportIfFailed(QueryObject(m_pVideoCapture, IID_IAMVideoControl, m_pVideoControl),
                              u"CCaptureFramework: Retrieving the video control interface failed.");
  if (FAILED(hr)) return hr;
  hr = ReportIfFailed(QueryObject(m_pVideoCapture, IID_IAMCameraControl, m_pCameraControl),
                      u"CCaptureFramework: Retrieving the camera control interface failed.");
  if (FAILED(hr)) return hr;
  hr = ReportIfFailed(QueryObject(m_pVideoCapture, IID_IAMDroppedFrames, m_pDroppedFrames),
                      u"CCaptureFramework: Retrieving the dropped frames interface failed.");
  if (FAILED(hr)) return hr;
  hr = ReportIfFailed(QueryObject(m_pVideoCapture, IID_IAMVideoProcAmp, m_pVideoProcAmp),
                      u"CCaptureFramework: Retrieving the video proc amp interface failed.");
  if (FAILED(hr)) return hr;
  hr = ReportIfFailed(QueryObject(m_pVideoCapture, IID_IKsPropertySet, m_pKsPropertySet),
                      u"CCaptureFramework: Retrieving the property set interface failed.");
  if (FAILED(hr)) return hr;
  // LoadCaptureFilters hands the camera name over through this interface; without it the filter
  // could not be told which device to open.
  return ReportIfFailed(QueryObject(m_pVideoCapture, IID_IPersistPropertyBag, m_pVideoPropertyBag),
                        u"CCaptureFramework: Retrieving the video capture property bag failed.");
}

// Prepares the created filters in the order capture sources, encoder wrappers, still quality keys.
// It relies on the interfaces gathered by AddInterfaces.
HRESULT CCaptureFramework::InitFilters() {
  HRESULT hr = S_OK;
  // A negative index means that no camera is selected. That is only noted and hr stays S_OK, but
  // LoadCaptureFilters is skipped as a whole, so the audio filter is not loaded either. The
  // encoder wrappers are still initialized.
  if (m_nSelectedCameraDevice < 0) {
    DebugLine(u"CCaptureFramework: m_nSelectedCameraDevice is not valid\r\n");
  } else if (FAILED(hr = LoadCaptureFilters())) {
    return hr;
  }
  if (FAILED(hr = InitEncoderHosts())) return hr;

  if (!m_pStillSink) {
    DebugLine(u"CCaptureFramework: m_pStillSink is null\r\n");
  } else if (CeGetCallerTrust() == OEM_CERTIFY_TRUST) {
    hr = ReportIfFailed(SetupStillQualityKeys(), u"InitFilters: Failed to setup still image quality registry keys.");
  }
  return hr;
}

// The camera's device name goes through the property bag before the filter joins the graph.
HRESULT CCaptureFramework::LoadCaptureFilters() {
  ScopedVariant deviceName;
  V_BSTR(deviceName.Get()) = SysAllocString(m_CameraDeviceList.GetName(m_nSelectedCameraDevice));
  // SysAllocString also returns null for a null source, and GetName gives null for an index past
  // the end of the list. E_OUTOFMEMORY can therefore mean a stale camera index as well as a lack
  // of memory.
  if (!V_BSTR(deviceName.Get())) return E_OUTOFMEMORY;
  // Set only after the allocation succeeded, so the variant is not marked as holding a string when
  // there is none.
  V_VT(deviceName.Get()) = VT_BSTR;

  // Must come before the video filter's Load, which receives this same bag and can read the name
  // only if it is already there.
  HRESULT hr = ReportIfFailed(g_PropertyBag.Write(kCameraNameProperty, deviceName.Get()),
                              u"CCaptureFramework: Writing the camera name to the property bag failed.");
  if (FAILED(hr)) return hr;
  // Null when no camera filter was created; the name is then written to the bag but nothing loads
  // it.
  if (m_pVideoPropertyBag) {
    hr = ReportIfFailed(m_pVideoPropertyBag->Load(&g_PropertyBag, nullptr),
                        u"CCaptureFramework: Loading the video property bag data failed.");
    if (FAILED(hr)) return hr;
  }
  // The audio filter takes its defaults.
  if (m_pAudioPropertyBag) {
    hr = ReportIfFailed(m_pAudioPropertyBag->Load(nullptr, nullptr),
                        u"CCaptureFramework: Loading the audio property bag data failed.");
  }
  return hr;
}

// Init tells each wrapper which encoder to host and in which DMO category; before that the wrapper
// is empty. A null interface is only noted, since it is the normal state when the encoder's flag
// is clear or its class is GUID_NULL.
HRESULT CCaptureFramework::InitEncoderHosts() {
  HRESULT hr = S_OK;
  if (m_pVideoEncoderDMO) {
    hr = ReportIfFailed(m_pVideoEncoderDMO->Init(m_clsidVideoEncoder, DMOCATEGORY_VIDEO_ENCODER),
                        u"CCaptureFramework: Initializing the Video DMO wrapper failed.");
    if (FAILED(hr)) return hr;
  } else {
    DebugLine(u"CCaptureFramework: m_pVideoEncoderDMO is null\r\n");
  }
  if (m_pAudioEncoderDMO) {
    hr = ReportIfFailed(m_pAudioEncoderDMO->Init(m_clsidAudioEncoder, DMOCATEGORY_AUDIO_ENCODER),
                        u"CCaptureFramework: Initializing the Audio DMO wrapper failed.");
  } else {
    DebugLine(u"CCaptureFramework: m_pAudioEncoderDMO is null\r\n");
  }
  return hr;
}

// Puts the filters that exist into the graph under fixed names, in table order. At the first
// failure it stops, and the filters already added stay in the graph. The mux is not in the table,
// so this step does not add it.
HRESULT CCaptureFramework::AddFilters() {
  if (!m_pGraphBuilder) {
    DebugLine(u"CCaptureFramework: Core components needed for AddFilters unavailable.");
    return E_FAIL;
  }
  struct Entry {
    FilterField field;
    const WCHAR* name;
    const WCHAR* failure;  // null: the failure ends the step without a message
  };
  static constexpr Entry kFilters[] = {
      {&CCaptureFramework::m_pVideoCapture, u"VideoCapture", u"CCaptureFramework: Adding the VideoCapture filter failed."},
      {&CCaptureFramework::m_pAudioCapture, u"AudioCapture", nullptr},
      {&CCaptureFramework::m_pStillSink, u"Image Sink Filter", u"CCaptureFramework: Adding the image sink filter failed."},
      {&CCaptureFramework::m_pVideoRenderer, u"VideoRenderer", u"CCaptureFramework: Adding the video renderer failed."},
      {&CCaptureFramework::m_pColorConverter, u"Color Converter", u"CCaptureFramework: Adding the color converter failed."},
      {&CCaptureFramework::m_pVideoEncoder, u"Video Encoder", u"CCaptureFramework: Adding the video encoder failed."},
      {&CCaptureFramework::m_pAudioEncoder, u"Audio Encoder", u"CCaptureFramework: Adding the audio encoder failed."},
  };
  HRESULT hr = S_OK;
  for (const Entry& e : kFilters) {
    const ComPtr<IBaseFilter>& filter = this->*e.field;
    if (!filter) continue;
    hr = m_pGraphBuilder->AddFilter(filter.Get(), e.name);
    // AddFilter can answer with a success code other than S_OK, for example when it had to alter a
    // duplicate name. FAILED lets such codes pass, and the last filter's code becomes the result
    // of the whole step.
    if (FAILED(hr)) {
      if (e.failure) DebugLine(e.failure);
      return hr;
    }
  }
  return hr;
}

// Fills the stream configurations that InitFormats applies formats to, so it has to run first. For
// the camera only the preview lookup may fail; a failed still or capture lookup returns before the
// audio filter is looked at.
HRESULT CCaptureFramework::FindStreamConfigs() {
  if (!m_pCaptureGraphBuilder) {
    DebugLine(u"CCaptureFramework: Core components needed for AddInterfaces unavailable.");
    return E_FAIL;
  }
  // Pin category and media type narrow the search, which is how one camera filter yields separate
  // configurations for its preview, still and capture pins.
  auto find = [this](const GUID& category, const GUID& type, const ComPtr<IBaseFilter>& filter,
                     ComPtr<IAMStreamConfig>& out) {
    const HRESULT hr = m_pCaptureGraphBuilder->FindInterface(&category, &type, filter.Get(), IID_IAMStreamConfig,
                                                             out.PutVoid());
    return ombrix::capture::ObtainedResult(hr, out.Get());
  };
  HRESULT hr = S_OK;
  if (m_pVideoCapture) {
    // A camera without a preview pin of its own is fine: the builder then tees the capture pin.
    hr = find(PIN_CATEGORY_PREVIEW, MEDIATYPE_Video, m_pVideoCapture, m_pPreviewStreamConfig);
    // Three pins are preview, still and capture; two are still and capture alone. The preview
    // result is used for this count only, as the next line overwrites hr.
    m_nVideoPinCount = SUCCEEDED(hr) ? 3 : 2;
    hr = ReportIfFailed(find(PIN_CATEGORY_STILL, MEDIATYPE_Video, m_pVideoCapture, m_pStillStreamConfig),
                        u"CCaptureFramework: Retrieving the still stream config failed.");
    if (FAILED(hr)) return hr;
    hr = ReportIfFailed(find(PIN_CATEGORY_CAPTURE, MEDIATYPE_Video, m_pVideoCapture, m_pCaptureStreamConfig),
                        u"CCaptureFramework: Retrieving the capture stream config failed.");
    if (FAILED(hr)) return hr;
  }
  if (m_pAudioCapture) {
    hr = ReportIfFailed(find(PIN_CATEGORY_CAPTURE, MEDIATYPE_Audio, m_pAudioCapture, m_pAudioStreamConfig),
                        u"CCaptureFramework: Retrieving the audio stream config failed.");
  }
  return hr;
}

// Applies a format only where both the pin's configuration and a saved format exist. A camera
// without a preview pin thus skips the preview entry, and a pin without a saved format keeps the
// one it has. The first rejected format ends the step, with the earlier ones already applied.
HRESULT CCaptureFramework::InitFormats() {
  struct Entry {
    ComPtr<IAMStreamConfig> CCaptureFramework::*config;
    MediaTypePtr CCaptureFramework::*format;
    const WCHAR* failure;
  };
  static constexpr Entry kFormats[] = {
      {&CCaptureFramework::m_pPreviewStreamConfig, &CCaptureFramework::m_pPreviewFormat,
       u"CCaptureFramework: Unable to initialize the preview format."},
      {&CCaptureFramework::m_pStillStreamConfig, &CCaptureFramework::m_pStillFormat,
       u"CCaptureFramework: Unable to initialize the still format."},
      {&CCaptureFramework::m_pCaptureStreamConfig, &CCaptureFramework::m_pCaptureFormat,
       u"CCaptureFramework: Unable to initialize the capture format."},
      {&CCaptureFramework::m_pAudioStreamConfig, &CCaptureFramework::m_pAudioFormat,
       u"CCaptureFramework: Unable to initialize the audio format."},
  };
  HRESULT hr = S_OK;
  for (const Entry& e : kFormats) {
    const ComPtr<IAMStreamConfig>& config = this->*e.config;
    const MediaTypePtr& format = this->*e.format;
    if (!config || !format) continue;
    hr = ReportIfFailed(config->SetFormat(format.get()), e.failure);
    if (FAILED(hr)) return hr;
  }
  // The GSM format is a fallback: a saved audio format was already applied by the loop and takes
  // precedence. With neither a saved format nor the switch, the audio pin is left at its own
  // default.
  if (m_pAudioStreamConfig && !m_pAudioFormat && m_bUseGsmAudioFormat) {
    hr = ReportIfFailed(m_pAudioStreamConfig->SetFormat(&g_GsmAudioMediaType),
                        u"CCaptureFramework: Unable to initialize the GSM audio format.");
  }
  return hr;
}

// Answers for two interface ids only; another id or a null pointer gives E_FAIL. In each branch
// the cast must name the same interface as the id compared, because reinterpret_cast checks
// nothing.
HRESULT CCaptureFramework::GetGraphInterface(void** ppInterface, REFIID riid) {
  if (!ppInterface) return E_FAIL;
  if (riid == IID_IGraphBuilder) return m_pGraphBuilder.CopyTo(reinterpret_cast<IGraphBuilder**>(ppInterface));
  if (riid == IID_ICaptureGraphBuilder2)
    return m_pCaptureGraphBuilder.CopyTo(reinterpret_cast<ICaptureGraphBuilder2**>(ppInterface));
  return E_FAIL;
}

// Looks up one component by its flag. The comparison is for equality, not a bit test, so a
// combination such as 0x05 (camera and renderer) matches no entry and gives E_FAIL, as does
// INTELLICONNECT, which has no filter of its own.
HRESULT CCaptureFramework::GetComponentFilter(IBaseFilter** ppFilter, ComponentFlags component) {
  struct Entry {
    ComponentFlags flag;
    FilterField field;
  };
  static constexpr Entry kComponents[] = {
      {VIDEO_CAPTURE_FILTER, &CCaptureFramework::m_pVideoCapture},
      {STILL_IMAGE_SINK, &CCaptureFramework::m_pStillSink},
      {VIDEO_RENDERER, &CCaptureFramework::m_pVideoRenderer},
      {FILE_MUX, &CCaptureFramework::m_pMux},
      {AUDIO_CAPTURE_FILTER, &CCaptureFramework::m_pAudioCapture},
      {VIDEO_ENCODER, &CCaptureFramework::m_pVideoEncoder},
      {AUDIO_ENCODER, &CCaptureFramework::m_pAudioEncoder},
  };
  if (!ppFilter) return E_FAIL;
  for (const Entry& e : kComponents) {
    if (e.flag != component) continue;
    const ComPtr<IBaseFilter>& filter = this->*e.field;
    // S_OK says that the component is known, not that its filter exists. When it was not created,
    // *ppFilter is not written, so a caller should set it to null beforehand and test it
    // afterwards.
    if (filter) filter.CopyTo(ppFilter);
    return S_OK;
  }
  return E_FAIL;
}
