// Test access to CCaptureFramework's private state (the class names this type as a friend).
#pragma once

#include "capture/capture_framework.h"

// Mostly hands out references to the framework's own members, so a test can read a state or plant
// one without the calls that normally lead to it. It keeps no state itself, so several inspectors
// of one framework see the same data, and a temporary one is enough to fetch a reference. The
// framework must outlive both the inspector and the references.
class CaptureFrameworkInspector {
 public:
  explicit CaptureFrameworkInspector(CCaptureFramework& framework) : f_(framework) {}

  CCameraDeviceList& CameraList() { return f_.m_CameraDeviceList; }
  LONG& SelectedCamera() { return f_.m_nSelectedCameraDevice; }
  // The pointer is returned by value: a test can read or overwrite the characters, but gets no
  // length and must itself stay within the framework's buffer.
  WCHAR* StillPattern() { return f_.m_szStillFilePattern; }
  WCHAR* VideoPattern() { return f_.m_szVideoFilePattern; }
  SHORT& StillFileIndex() { return f_.m_nStillFileIndex; }
  SHORT& VideoFileIndex() { return f_.m_nVideoFileIndex; }
  BOOL& ComInitialized() { return f_.m_bComInitialized; }
  BOOL& GraphReady() { return f_.m_bGraphReady; }
  DWORD& ComponentFlags() { return f_.m_dwComponentFlags; }
  DWORD& SimultaneousControl() { return f_.m_dwSimultaneousControl; }
  HWND& Owner() { return f_.m_hwndOwner; }
  RECT& VideoRect() { return f_.m_rcVideoWindow; }
  LONG& DefaultWidth() { return f_.m_lDefaultWidth; }
  BOOL& DumpGraph() { return f_.m_bDumpGraph; }
  GUID& VideoEncoderClass() { return f_.m_clsidVideoEncoder; }
  GUID& AudioEncoderClass() { return f_.m_clsidAudioEncoder; }
  GUID& OutputType() { return f_.m_guidOutputType; }
  MediaTypePtr& CaptureFormat() { return f_.m_pCaptureFormat; }
  // Returned as the smart pointer itself: assigning a double gives the framework its own reference
  // and releases the one held before, and Reset makes the component missing.
  ComPtr<IVideoWindow>& VideoWindow() { return f_.m_pVideoWindow; }
  ComPtr<IMediaControl>& MediaControl() { return f_.m_pMediaControl; }
  ComPtr<IGraphBuilder>& Graph() { return f_.m_pGraphBuilder; }
  ComPtr<ICaptureGraphBuilder2>& CaptureGraphBuilder() { return f_.m_pCaptureGraphBuilder; }
  ComPtr<IBaseFilter>& Mux() { return f_.m_pMux; }
  ComPtr<IBaseFilter>& VideoCapture() { return f_.m_pVideoCapture; }
  ComPtr<IBaseFilter>& AudioCapture() { return f_.m_pAudioCapture; }
  ComPtr<IBaseFilter>& VideoRenderer() { return f_.m_pVideoRenderer; }
  ComPtr<IBaseFilter>& ColorConverter() { return f_.m_pColorConverter; }
  ComPtr<IBaseFilter>& SmartTee() { return f_.m_pSmartTee; }
  ComPtr<IBaseFilter>& StillSink() { return f_.m_pStillSink; }
  ComPtr<IPin>& StillPin() { return f_.m_pStillPin; }
  ComPtr<IAMVideoRendererMode>& RendererMode() { return f_.m_pVideoRendererMode; }
  ComPtr<IBasicVideo>& BasicVideo() { return f_.m_pBasicVideo; }
  ComPtr<IFileSinkFilter>& CaptureFileSink() { return f_.m_pCaptureFileSink; }
  ComPtr<IFileSinkFilter2>& StillFileSink() { return f_.m_pStillFileSink; }
  ComPtr<IMediaEvent>& MediaEvent() { return f_.m_pMediaEvent; }
  ComPtr<IAMCameraControl>& CameraControl() { return f_.m_pCameraControl; }
  ComPtr<IAMVideoProcAmp>& VideoProcAmp() { return f_.m_pVideoProcAmp; }
  ComPtr<IAMStreamConfig>& CaptureStreamConfig() { return f_.m_pCaptureStreamConfig; }
  ComPtr<IAMStreamConfig>& AudioStreamConfig() { return f_.m_pAudioStreamConfig; }
  // Goes through the framework's own mapping from stream to member, so a test looks at the same
  // slot that the framework uses for that stream.
  ComPtr<IAMStreamConfig>& StreamConfig(StreamType stream) { return f_.StreamConfigOf(stream); }
  MediaTypePtr& SavedFormat(StreamType stream) { return f_.SavedFormatOf(stream); }
  CMediaEventRecorder& EventRecorder() { return f_.m_EventRecorder; }
  LONG& VideoPinCount() { return f_.m_nVideoPinCount; }
  LONG& DefaultHeight() { return f_.m_lDefaultHeight; }
  MediaTypePtr& StillFormat() { return f_.m_pStillFormat; }
  BOOL& PreviewDiagnostics() { return f_.m_bPreviewDiagnostics; }
  BOOL& StillDiagnostics() { return f_.m_bStillDiagnostics; }
  BOOL& CaptureDiagnostics() { return f_.m_bCaptureDiagnostics; }

  // Gives all six statistics a recognisable state from one number: 5 sets the four counters to 5
  // and both error flags to TRUE, and 0 clears everything. The lock keeps another thread from
  // seeing a half-written set.
  void SetBufferingStats(LONG value) {
    ombrix::kernel::CriticalSectionLock lock(f_.m_csBufferingStats);
    f_.m_nVideoSamplesProcessed = value;
    f_.m_nAudioSamplesProcessed = value;
    f_.m_bFileWriteError = value != 0;
    f_.m_nVideoFramesDropped = value;
    f_.m_nAudioFramesDropped = value;
    f_.m_bDownstreamError = value != 0;
  }
  // A copy of the six statistics. The defaulted comparison covers every field, so a test can
  // compare a whole state at once.
  struct BufferingStats {
    LONG videoProcessed, audioProcessed;
    BOOL fileWriteError;
    LONG videoDropped, audioDropped;
    BOOL downstreamError;
    friend bool operator==(const BufferingStats&, const BufferingStats&) = default;
  };
  BufferingStats Stats() {
    ombrix::kernel::CriticalSectionLock lock(f_.m_csBufferingStats);
    // The values are matched to the struct by position, so their order must follow the fields; two
    // swapped counters would still compile. The result is built before the lock is released, which
    // makes it one consistent snapshot.
    return {f_.m_nVideoSamplesProcessed, f_.m_nAudioSamplesProcessed, f_.m_bFileWriteError,
            f_.m_nVideoFramesDropped,    f_.m_nAudioFramesDropped,    f_.m_bDownstreamError};
  }
  // The statistics that StartVideoCapture turns into its result.
  void SetBufferingFailures(BOOL fileWriteError, BOOL downstreamError, LONG videoDropped, LONG audioDropped) {
    ombrix::kernel::CriticalSectionLock lock(f_.m_csBufferingStats);
    // The two counters of processed samples are left alone, so a test sets those separately.
    f_.m_bFileWriteError = fileWriteError;
    f_.m_bDownstreamError = downstreamError;
    f_.m_nVideoFramesDropped = videoDropped;
    f_.m_nAudioFramesDropped = audioDropped;
  }
  // Changes this one counter and keeps the other five statistics, so progress can be imitated
  // without wiping failures that were set before.
  void SetVideoSamplesProcessed(LONG value) {
    ombrix::kernel::CriticalSectionLock lock(f_.m_csBufferingStats);
    f_.m_nVideoSamplesProcessed = value;
  }
  // The six statistics added up, read under their lock.
  LONG BufferingStatsSum() {
    ombrix::kernel::CriticalSectionLock lock(f_.m_csBufferingStats);
    // A set flag adds 1, so after SetBufferingStats(5) the sum is 4 * 5 + 2 = 22. For values that
    // are not negative, 0 means that all six are clear.
    return f_.m_nVideoSamplesProcessed + f_.m_nAudioSamplesProcessed + f_.m_bFileWriteError +
           f_.m_nVideoFramesDropped + f_.m_nAudioFramesDropped + f_.m_bDownstreamError;
  }

 private:
  // A plain reference that keeps nothing alive.
  CCaptureFramework& f_;
};
