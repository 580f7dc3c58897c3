// CCaptureFramework: the one object through which the application drives the media framework.
// It holds every filter and interface of the capture graph, the camera list and selection, the
// file-name patterns and numbers, the buffering statistics and the media event recorder.
//
// Lifetime: one process-wide instance, g_CaptureFramework, constructed after g_PropertyBag and
// destroyed before it. The constructor loads the platform libraries of g_PreloadedLibraries
// (framework/preloaded_libraries.h) and the destructor unloads them. Idle after construction and
// after Cleanup (no COM, no graph, every holder null); a new graph is built only after Cleanup.
// The class's operations live in framework/, one file per behaviour.
// Threads: every operation runs on the main window's thread, except that the recorder's worker
// thread updates the six buffering statistics; every access to those holds m_csBufferingStats.
// That lock is never held together with the recorder's.
#pragma once

#include "capture/camera_device_list.h"
#include "capture/component_flags.h"
#include "capture/file_patterns.h"
#include "capture/media_type_helpers.h"
#include "events/media_event_recorder.h"
#include "media/base/camera.h"
#include "media/base/encoder.h"
#include "media/base/filter.h"
#include "media/base/graph.h"
#include "media/base/media_event.h"
#include "media/base/renderer.h"
#include "media/base/sinks.h"
#include "platform/com/com_ptr.h"
#include "platform/com/persist.h"
#include "platform/kernel/critical_section.h"

// The entry point of a video-file verifier module: checks a recorded file.
using VerifyVideoFileRoutine = HRESULT (*)(LPCWSTR fileName);

class CCaptureFramework {
 public:
  CCaptureFramework();
  ~CCaptureFramework();
  CCaptureFramework(const CCaptureFramework&) = delete;
  CCaptureFramework& operator=(const CCaptureFramework&) = delete;

  // Stops and releases the graph and resets the per-graph state; keeps the patterns, file
  // numbers, camera list and selection, switches and GUIDs. Safe in any state; always S_OK.
  HRESULT Cleanup();

  // Camera discovery and selection.
  // Builds the camera list (at least 500 ms) and selects the NULL camera driver when the process
  // is fully trusted and the driver is listed, else camera 0. The failure when no camera exists.
  HRESULT InitCameraDriverList();
  // The camera list's own name array and count (see CDeviceNameList::GetNames).
  HRESULT GetDriverList(WCHAR*** names, LONG* count);
  // S_OK, or E_FAIL (selection unchanged) for an index outside 0 .. count-1. Takes effect when
  // the next graph is built.
  HRESULT SelectCameraDevice(LONG index);

  // Graph state. Without the graph's media control: the core-components message and E_FAIL.
  HRESULT PauseGraph();
  // Stops the graph, closes the capture streams again when a multiplexer exists and zeroes the
  // buffering statistics. Reports failures only while the graph is ready.
  HRESULT StopGraph();

  // Still image quality keys of the still image sink, levels 0 (low), 1 (medium), 2 (high).
  HRESULT SetupStillQualityKeys();
  HRESULT SetupStillQualityKey(int level);

 private:
  void ResetInterfaceHolders();
  // The owner, video rectangle, sizes and component bits that each Init sets.
  void ResetGraphSettings();
  void ResetBufferingStats();
  void FreeSavedFormats();

  // Field order is the object's documented layout; later operations read these by name.
  WCHAR m_szStillFilePattern[FILE_PATTERN_CHARS];
  WCHAR m_szVideoFilePattern[FILE_PATTERN_CHARS];
  HWND m_hwndOwner;
  RECT m_rcVideoWindow;
  LONG m_lDefaultWidth;
  LONG m_lDefaultHeight;
  DWORD m_dwComponentFlags;
  DWORD m_dwSimultaneousControl;
  SHORT m_nStillFileIndex;
  SHORT m_nVideoFileIndex;
  CCameraDeviceList m_CameraDeviceList;
  LONG m_nSelectedCameraDevice;
  HMODULE m_hVerifierModule;
  VerifyVideoFileRoutine m_pfnVerifyVideoFile;
  BOOL m_bComInitialized;
  BOOL m_bGraphReady;
  ComPtr<ICaptureGraphBuilder2> m_pCaptureGraphBuilder;
  ComPtr<IGraphBuilder> m_pGraphBuilder;
  ComPtr<IBaseFilter> m_pColorConverter;
  ComPtr<IBaseFilter> m_pSmartTee;
  ComPtr<IBaseFilter> m_pVideoRenderer;
  ComPtr<IAMVideoRendererMode> m_pVideoRendererMode;
  ComPtr<IBasicVideo> m_pBasicVideo;
  ComPtr<IVideoWindow> m_pVideoWindow;
  ComPtr<IBaseFilter> m_pVideoCapture;
  ComPtr<IBaseFilter> m_pAudioCapture;
  ComPtr<IAMVideoControl> m_pVideoControl;
  ComPtr<IAMCameraControl> m_pCameraControl;
  ComPtr<IAMDroppedFrames> m_pDroppedFrames;
  ComPtr<IAMVideoProcAmp> m_pVideoProcAmp;
  ComPtr<IKsPropertySet> m_pKsPropertySet;
  ComPtr<IAMStreamConfig> m_pStillStreamConfig;
  ComPtr<IAMStreamConfig> m_pCaptureStreamConfig;
  ComPtr<IAMStreamConfig> m_pPreviewStreamConfig;
  ComPtr<IAMStreamConfig> m_pAudioStreamConfig;
  ComPtr<IFileSinkFilter2> m_pStillFileSink;
  ComPtr<IFileSinkFilter> m_pCaptureFileSink;
  ComPtr<IPersistPropertyBag> m_pVideoPropertyBag;
  ComPtr<IPersistPropertyBag> m_pAudioPropertyBag;
  ComPtr<IMediaControl> m_pMediaControl;
  ComPtr<IMediaEvent> m_pMediaEvent;
  ComPtr<IBaseFilter> m_pStillSink;
  ComPtr<IPin> m_pStillPin;
  ComPtr<IImageSinkFilter> m_pImageSinkFilter;
  ComPtr<IWMHeaderInfo3> m_pHeaderInfo;
  ComPtr<IBaseFilter> m_pVideoEncoder;
  ComPtr<IBaseFilter> m_pMux;
  ComPtr<IDMOWrapperFilter> m_pVideoEncoderDMO;
  ComPtr<IBaseFilter> m_pAudioEncoder;
  ComPtr<IDMOWrapperFilter> m_pAudioEncoderDMO;
  ComPtr<IBufferingFilter> m_pAudioBuffering;
  ComPtr<IBufferingFilter> m_pVideoBuffering;
  BOOL m_bIntelliConnectColorConverter;
  CMediaEventRecorder m_EventRecorder;
  CRITICAL_SECTION m_csBufferingStats;
  // Guarded by m_csBufferingStats.
  LONG m_nVideoSamplesProcessed;
  LONG m_nAudioSamplesProcessed;
  BOOL m_bFileWriteError;
  LONG m_nVideoFramesDropped;
  LONG m_nAudioFramesDropped;
  BOOL m_bDownstreamError;
  // End of the guarded statistics.
  LONG m_nVideoPinCount;
  BOOL m_bReportBufferingEvents;
  BOOL m_bReportAllBufferingEvents;
  BOOL m_bDumpGraph;
  BOOL m_bPreviewDiagnostics;
  BOOL m_bStillDiagnostics;
  BOOL m_bCaptureDiagnostics;
  MediaTypePtr m_pPreviewFormat;
  MediaTypePtr m_pStillFormat;
  MediaTypePtr m_pCaptureFormat;
  MediaTypePtr m_pAudioFormat;
  BOOL m_bUseGsmAudioFormat;
  GUID m_clsidVideoEncoder;
  GUID m_clsidAudioEncoder;
  GUID m_guidOutputType;

  friend class CaptureFrameworkInspector;  // tests read the state through it
};

// The process-wide framework object (defined after g_PropertyBag in the same translation unit).
extern CCaptureFramework g_CaptureFramework;
