// CCaptureFramework: construction, Cleanup and destruction.
#include "capture/capture_framework.h"
#include "capture/framework/gsm_audio_format.h"
#include "capture/framework/preloaded_libraries.h"
#include "platform/com/apartment.h"
#include "platform/kernel/module.h"
#include "platform/win/wstring.h"

using ombrix::capture::FillGsmAudioMediaType;
using ombrix::capture::FreePreloadedLibraries;
using ombrix::capture::LoadPreloadedLibraries;

CCaptureFramework::CCaptureFramework() {
  InitializeCriticalSection(&m_csBufferingStats);
  WcsCopy(m_szStillFilePattern, FILE_PATTERN_CHARS, DEFAULT_STILL_FILE_PATTERN);
  WcsCopy(m_szVideoFilePattern, FILE_PATTERN_CHARS, DEFAULT_VIDEO_FILE_PATTERN);

  ResetGraphSettings();
  m_nStillFileIndex = -1;
  m_nVideoFileIndex = 0;
  m_nSelectedCameraDevice = -1;
  m_hVerifierModule = nullptr;
  m_pfnVerifyVideoFile = nullptr;
  m_bComInitialized = FALSE;
  m_bGraphReady = FALSE;
  m_bIntelliConnectColorConverter = FALSE;
  {
    ombrix::kernel::CriticalSectionLock lock(m_csBufferingStats);  // recursive: taken again inside
    ResetBufferingStats();
    // Kept over stops: a file's last write fails while the graph stops.
    m_szRecordingFile[0] = u'\0';
    m_bReportBufferingEvents = FALSE;
    m_bReportAllBufferingEvents = FALSE;
  }
  m_nVideoPinCount = 0;
  m_bDumpGraph = FALSE;
  m_bPreviewDiagnostics = FALSE;
  m_bStillDiagnostics = FALSE;
  m_bCaptureDiagnostics = FALSE;
  ApplyDeveloperDiagnosticSwitches();  // off unless built for diagnostic runs
  m_bUseGsmAudioFormat = FALSE;

  m_clsidVideoEncoder = CLSID_VideoEncoderDMO;
  m_clsidAudioEncoder = GUID_NULL;
  m_guidOutputType = GUID_AsfOutputType;

  FillGsmAudioMediaType();
  LoadPreloadedLibraries();
}

// Cleanup runs first because it still needs the lock, through ResetBufferingStats, and releases
// the COM objects while the preloaded libraries are loaded. The critical section therefore goes
// last.
CCaptureFramework::~CCaptureFramework() {
  Cleanup();
  FreePreloadedLibraries();
  DeleteCriticalSection(&m_csBufferingStats);
  // The members then go in reverse order: the recorder, the (empty) holders, the camera list.
}

// Cleanup calls this before CoUninitialize, so a new interface member has to be reset here too;
// otherwise its release would wait for the destructor, after COM has been shut down.
void CCaptureFramework::ResetInterfaceHolders() {
  // The builder and the graph first, so the graph lets go of its filters before they are released.
  m_pCaptureGraphBuilder.Reset();
  m_pGraphBuilder.Reset();
  m_pColorConverter.Reset();
  m_pSmartTee.Reset();
  m_pVideoRenderer.Reset();
  m_pVideoRendererMode.Reset();
  m_pBasicVideo.Reset();
  m_pVideoWindow.Reset();
  m_pVideoCapture.Reset();
  m_pAudioCapture.Reset();
  m_pVideoControl.Reset();
  m_pCameraControl.Reset();
  m_pDroppedFrames.Reset();
  m_pVideoProcAmp.Reset();
  m_pKsPropertySet.Reset();
  m_pStillStreamConfig.Reset();
  m_pCaptureStreamConfig.Reset();
  m_pPreviewStreamConfig.Reset();
  m_pAudioStreamConfig.Reset();
  m_pStillFileSink.Reset();
  m_pCaptureFileSink.Reset();
  m_pVideoPropertyBag.Reset();
  m_pAudioPropertyBag.Reset();
  m_pMediaControl.Reset();
  m_pMediaEvent.Reset();
  m_pStillSink.Reset();
  m_pStillPin.Reset();
  m_pImageSinkFilter.Reset();
  m_pHeaderInfo.Reset();
  m_pVideoEncoder.Reset();
  m_pMux.Reset();
  m_pVideoEncoderDMO.Reset();
  m_pAudioEncoder.Reset();
  m_pAudioEncoderDMO.Reset();
  m_pAudioBuffering.Reset();
  m_pVideoBuffering.Reset();
}

// Shared by the constructor and Cleanup. The owner window is only forgotten here, not destroyed.
void CCaptureFramework::ResetGraphSettings() {
  m_hwndOwner = nullptr;
  m_rcVideoWindow = {0, 0, 0, 0};
  m_lDefaultWidth = 0;
  m_lDefaultHeight = 0;
  m_dwComponentFlags = 0;
  m_dwSimultaneousControl = 0;
}

void CCaptureFramework::FreeSavedFormats() {
  m_pPreviewFormat.reset();
  m_pStillFormat.reset();
  m_pCaptureFormat.reset();
  m_pAudioFormat.reset();
}

// Can be called again: the COM part runs only while m_bComInitialized is set, and the rest resets
// what is already empty. The results of pausing and stopping are ignored, so teardown continues
// after a failure and the method returns S_OK.
HRESULT CCaptureFramework::Cleanup() {
  if (m_bComInitialized) {
    // Detaches the video window from its parent while the interface is still held.
    if (m_pVideoWindow) m_pVideoWindow->put_Owner(0);
    PauseGraph();
    // StopGraph uses the media control, the mux and the graph builder, so it must run before the
    // holders are emptied. It also reads m_bGraphReady to decide whether failures are reported,
    // which is why that flag is cleared only further down.
    StopGraph();
    m_EventRecorder.Stop();
    ResetInterfaceHolders();
    // Balances the COM initialization of the calling thread, so Cleanup belongs on the thread that
    // initialized COM.
    CoUninitialize();
    m_bComInitialized = FALSE;
  }
  FreeSavedFormats();
  ResetGraphSettings();
  ResetBufferingStats();
  m_bGraphReady = FALSE;
  if (m_hVerifierModule) {
    FreeLibrary(m_hVerifierModule);
    m_hVerifierModule = nullptr;
    // The function pointer goes with the module, as it would otherwise point into code that may be
    // unloaded.
    m_pfnVerifyVideoFile = nullptr;
  }
  return S_OK;
}
