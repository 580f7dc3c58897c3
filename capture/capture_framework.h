// CCaptureFramework: the one object through which the application drives the media framework.
// It holds every filter and interface of the capture graph, the camera list and selection, the
// file-name patterns and numbers, the buffering statistics and the media event recorder.
//
// Lifetime: one process-wide instance, g_CaptureFramework, constructed after g_PropertyBag and
// destroyed before it. The constructor loads the platform libraries of g_PreloadedLibraries
// (framework/preloaded_libraries.h) and the destructor unloads them. Idle after construction and
// after Cleanup (no COM, no graph, every holder null); a new graph is built only after Cleanup.
// The class's operations live in framework/, one file per behaviour. RenderGraph is its one
// virtual operation besides the destructor (tests put a class of their own in front of it).
// Threads: every operation runs on the main window's thread, except that the recorder's worker
// thread updates the six buffering statistics; every access to those holds m_csBufferingStats.
// That lock is never held together with the recorder's.
#pragma once

#include "capture/camera_device_list.h"
#include "capture/camera_property_set.h"
#include "capture/component_flags.h"
#include "capture/file_patterns.h"
#include "capture/framework/diagnostics_location.h"
#include "capture/media_type_helpers.h"
#include "capture/render_stats.h"
#include "capture/status_report.h"
#include "capture/stream_type.h"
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
  virtual ~CCaptureFramework();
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

  // Graph assembly (framework/filter_assembly.cpp), the steps Init runs before rendering. Each
  // writes its failure and returns the failing call's result; what was obtained stays for Cleanup.
  // Creates the graph, the components m_dwComponentFlags selects, then the capture graph builder.
  HRESULT CreateFilters();
  // Queries the graph and the created filters for the interfaces the framework works through.
  HRESULT AddInterfaces();
  // Hands the selected camera's name to the capture filter, binds the encoder hosts to their
  // encoders and writes the still sink's quality keys (fully trusted processes only).
  HRESULT InitFilters();
  // Adds each created filter to the graph under its fixed name.
  HRESULT AddFilters();
  // Finds the stream configurations of the camera's and the audio filter's pins.
  HRESULT FindStreamConfigs();
  // Applies the formats SetFormat saved while no graph was ready.
  HRESULT InitFormats();
  // *ppInterface receives a new reference to the graph (IID_IGraphBuilder) or the capture graph
  // builder (IID_ICaptureGraphBuilder2). E_FAIL for a null out pointer or another IID.
  HRESULT GetGraphInterface(void** ppInterface, REFIID riid);
  // *ppFilter receives a new reference to the filter of one component flag; S_OK and *ppFilter
  // untouched when that filter does not exist. E_FAIL for a null out pointer or any other value.
  HRESULT GetComponentFilter(IBaseFilter** ppFilter, ComponentFlags component);

  // Graph building (framework/graph_rendering.cpp). Builds a complete, stopped graph below the
  // owner's command bar (only rect->top is used); callers run Cleanup before building again.
  // E_FAIL for a null rectangle, with nothing changed.
  HRESULT Init(HWND hwndOwner, const RECT* rect, ComponentFlags flags);
  // Connects preview, capture and still streams, closes the capture streams, places the video
  // window and starts the event recorder. Init calls it through the virtual table.
  virtual HRESULT RenderGraph();

  // Graph state (framework/graph_state_control.cpp). Without the graph's media control: the
  // core-components message and E_FAIL. A state not reached within 10 s is reported and returned
  // as the (non-negative) GetState result.
  // Runs the graph; from stopped it also hands the current video file name to the multiplexer.
  HRESULT RunGraph();
  HRESULT PauseGraph();
  // Stops the graph, closes the capture streams again when a multiplexer exists and zeroes the
  // buffering statistics. Reports failures only while the graph is ready.
  HRESULT StopGraph();

  // Stream formats (framework/stream_formats.cpp). Stream types above STREAM_AUDIO give E_FAIL;
  // a pin without a stream configuration gives VFW_E_NO_INTERFACE.
  HRESULT GetNumberOfCapabilities(StreamType stream, int* count, int* capsSize);
  // *mt is a new record the caller frees with DeleteMediaType.
  HRESULT GetStreamCaps(StreamType stream, int index, AM_MEDIA_TYPE** mt, BYTE* caps);
  HRESULT GetFormat(StreamType stream, AM_MEDIA_TYPE** mt);
  // Keeps a copy of mt (null clears the copy) until Cleanup; while a graph is ready it also sets
  // it on the pin. On failure the copy from before the call is kept.
  HRESULT SetFormat(StreamType stream, const AM_MEDIA_TYPE* mt);

  // Camera properties (framework/camera_properties.cpp): the set's interface called with the
  // arguments as given, its result returned unchanged (failures written). An invalid set, or a
  // graph without the camera's property interfaces, gives E_FAIL and calls nothing.
  HRESULT GetPropertyRange(CameraPropertySet set, LONG property, LONG* min, LONG* max, LONG* step,
                           LONG* defaultValue, LONG* capsFlags);
  HRESULT GetPropertyValue(CameraPropertySet set, LONG property, LONG* value, LONG* flags);
  HRESULT SetPropertyValue(CameraPropertySet set, LONG property, LONG value, LONG flags);

  // Media events (framework/media_event_reports.cpp, framework/buffering_statistics.cpp).
  // Writes one line that names the event and shows its parameters.
  void DescribeMediaEvent(LONG lEventCode, LONG_PTR lParam1, LONG_PTR lParam2) const;
  // Explains a confirmation (0x1B, 0x1A or 0x101) that did not arrive and lists the recorded
  // stream-control and file-completed events, oldest first.
  void ReportMissingControlEvent(LONG lEventCode);
  // The recorder's callback for every event (worker thread): counts processed and dropped
  // frames and raises the error flags, under m_csBufferingStats. pUserData is the framework.
  static void EventCallbackHandler(LONG lEventCode, LONG_PTR lParam1, LONG_PTR lParam2, void* pUserData);

  // Video renderer (framework/video_renderer.cpp).
  HRESULT GetVideoRenderMode(DWORD* mode);
  // Flips the renderer between the overlay and the window path and checks the change took.
  HRESULT SetVideoRenderMode();
  // Fills *stats and shows the measured rate and dropped frames in a message box owned by the
  // Init owner; returns when the box is closed. E_FAIL without the renderer.
  HRESULT GetVideoRenderStats(RenderStats* stats);
  // The size of the pictures the renderer receives. E_POINTER; E_FAIL without a renderer; else
  // the renderer's result (VFW_E_NOT_CONNECTED before it is connected). Writes nothing.
  HRESULT GetVideoSourceSize(LONG* width, LONG* height);
  // Moves the video window to `window` (the owner's client coordinates) and draws the picture
  // into `picture` (the video window's own coordinates), so the shell can fit the picture to its
  // window. E_FAIL without a renderer; else the first failing renderer call's result. Writes
  // nothing; on success the window's rectangle is kept as the video rectangle.
  HRESULT PlaceVideoWindow(const RECT& window, const RECT& picture);

  // Video file name and ASF header (framework/video_file_name.cpp, framework/asf_header.cpp).
  // Stores the pattern, moves the number past existing files and names the multiplexer's file.
  HRESULT SetVideoFileName(LPCWSTR name);
  // The pattern expanded with the video number. S_OK; 122 when buffer is null or shorter than
  // the name (then *length tells the length); E_FAIL without length or for too long a name.
  HRESULT GetVideoFileName(LPWSTR buffer, DWORD* length);
  // Names the multiplexer's file with the current expanded name, without looking at the disk.
  HRESULT ApplyVideoFileName();
  // Makes the multiplexer create the file of the next recording now. A numbered name is created
  // exclusively: when it exists by then (an earlier run, another program, a user's file) the
  // number moves on to the next free one and "Video save %s" names the file actually created; a
  // name without a number is replaced. S_OK also when the recording's file is open already (a
  // resume) or the multiplexer cannot be asked (it then opens the file at its first sample);
  // otherwise one line names the file and the reason, and the creation's failure is returned.
  HRESULT CreateVideoFile();
  // Writes the codec descriptions and the attributes into the multiplexer's ASF header.
  HRESULT ConfigureASF();

  // Still file name (framework/still_file_name.cpp). Gives the still image sink the name or
  // pattern and moves the still number past existing files.
  HRESULT SetStillFileName(LPCWSTR name);
  // As GetVideoFileName, for the still pattern and number.
  HRESULT GetStillFileName(LPWSTR buffer, DWORD* length);

  // Stills and recordings (framework/still_capture.cpp, framework/video_capture.cpp).
  // Triggers the still pin and waits up to 10 s for the still image sink's file-completed event.
  // S_OK once a still was written; E_FAIL without the video control, the still pin or the event,
  // or when the sink reports the write failed; the trigger's failure as it is.
  HRESULT CaptureStillImage();
  // Creates the recording's file (see CreateVideoFile), then opens the capture streams of the
  // running graph into it by stream control and waits up to 10 s for each to start flowing. A file
  // that cannot be created fails the start before any stream opens, with its system's reason. On
  // a failed open or wait the graph is stopped and run again and that failure returned. Otherwise CAPTURE_E_FILE_WRITE, CAPTURE_E_DOWNSTREAM or
  // CAPTURE_E_FRAMES_DROPPED (capture/capture_results.h, in this precedence) when the buffering
  // statistics report one since the last StopGraph, else S_OK; the streams stay open either way.
  // Without any capture filter nothing is touched; capture filters without the capture graph
  // builder (a graph whose building failed) give the core-components message and E_FAIL.
  HRESULT StartVideoCapture();
  // Ends a recording's bookkeeping: moves the video file number on. S_FALSE, as no verifier is
  // installed; the name (null: the current file) is not read.
  HRESULT VerifyVideoFileCaptured(LPCWSTR fileName);
  // The recorder's next unread event (CMediaEventRecorder::ReadNextEvent): the recording commands
  // read the stream stops with it.
  HRESULT ReadNextEvent(LONG* plEventCode, LONG_PTR* plParam1, LONG_PTR* plParam2, DWORD dwTimeout);

  // Status (framework/status_report.cpp). Fills *report with what the main window's status line
  // shows (null is ignored). Writes nothing to the debug output; changes nothing but the event
  // record's search position, which every search sets afresh. Safe while the graph streams.
  void GetStatusReport(StatusReport* report);

  // Diagnostics (framework/diagnostics.cpp, framework/filter_insertion.cpp), used only when a
  // switch is on. Each failure is written and its result returned.
  // Splits the connection at the pin FindPin finds on filter (connected or not) and reconnects
  // both sides, with the connection's type, through the first free input and the first free
  // output of intermediate that accept that type. E_FAIL, nothing disconnected, when intermediate
  // has no such pin; a failure while reconnecting leaves the connection taken apart.
  HRESULT InsertFilter(IBaseFilter* filter, PIN_DIRECTION direction, const GUID* category, const GUID* type,
                       int pinIndex, IBaseFilter* intermediate);
  // Adds a new grabber to the graph under the location's name, inserts it as InsertFilter does
  // and registers the framework's sample routine with the location as context. A grabber that
  // could not be inserted stays in the graph, unconnected.
  HRESULT AddGrabberFilter(IBaseFilter* filter, PIN_DIRECTION direction, const GUID* category, const GUID* type,
                           int pinIndex, DiagnosticsLocation location);
  // With a grabber switch on: registers the grabber module if its class is unknown, then
  // inserts a grabber at each location the switches and the graph's filters allow, stopping at
  // the first failure. S_OK with every switch off, touching nothing.
  HRESULT InsertDiagnosticsFilters();
  // Writes every filter of the graph and its pins.
  HRESULT DumpGraph();
  void DumpFilterPins(IBaseFilter* filter);

  // Still image quality keys of the still image sink, levels 0 (low), 1 (medium), 2 (high).
  HRESULT SetupStillQualityKeys();
  HRESULT SetupStillQualityKey(int level);

 private:
  void ResetInterfaceHolders();
  // The owner, video rectangle, sizes and component bits that each Init sets.
  void ResetGraphSettings();
  void FreeSavedFormats();
  // Assembly and rendering steps (filter_assembly.cpp, graph_rendering.cpp).
  HRESULT CreateRendererFilters();
  HRESULT CreateColorConverter();
  HRESULT CreateEncoderHosts();
  // The failure lines of the renderer's interface queries: the renderer created here and the one
  // intelligent connect added each have their own.
  struct RendererQueryLines {
    const WCHAR* videoWindow;
    const WCHAR* rendererMode;
    const WCHAR* basicVideo;
  };
  // Queries m_pVideoRenderer for its video window, renderer mode and basic video, in that order;
  // the first failure is written with its line and returned.
  HRESULT QueryRendererInterfaces(const RendererQueryLines& lines);
  HRESULT QueryVideoCaptureInterfaces();
  HRESULT LoadCaptureFilters();
  HRESULT InitEncoderHosts();
  HRESULT RunAssemblySteps();
  void CheckRenderMode();
  HRESULT RenderPreview();
  HRESULT FindIntelliConnectRenderer();
  HRESULT RenderCaptureToMux();
  HRESULT RenderAudio();
  HRESULT RenderStill(HRESULT* findPinResult);
  void PlaceVideoWindow(HRESULT findPinResult);
  HRESULT FindSmartTee();
  HRESULT StartEventRecorder();
  // Closes the capture pins by stream control (no start, no stop). With report set, the first
  // failure is written and returned; otherwise failures pass silently and the steps go on.
  HRESULT CloseCaptureStreams(bool report);
  // Stream formats (stream_formats.cpp): the pin's configuration and the saved format slot.
  ComPtr<IAMStreamConfig>& StreamConfigOf(StreamType stream);
  MediaTypePtr& SavedFormatOf(StreamType stream);
  // Both file names (still_file_name.cpp, video_file_name.cpp).
  static HRESULT CopyExpandedFileName(const WCHAR* pattern, SHORT number, LPWSTR buffer, DWORD* length);

  // Stills and recordings (still_capture.cpp, video_capture.cpp).
  HRESULT StillWriteResult();
  void RestartGraph();
  // The buffering statistics (buffering_statistics.cpp); each takes m_csBufferingStats.
  // Zeroes the six statistics.
  void ResetBufferingStats();
  // A sticky buffering failure's code, or hr.
  HRESULT BufferingFailureOr(HRESULT hr);
  // Diagnostics steps (diagnostics.cpp, diagnostic_switches.cpp).
  HRESULT EnsureGrabberClass();
  HRESULT InsertStillGrabber();
  HRESULT InsertPreviewGrabber();
  HRESULT InsertCaptureGrabbers();
  // The multiplexer's input type for a grabber: preferred when it has an input pin of that type.
  const GUID* MuxInputType(const GUID& preferred, const GUID& fallback);
  // Only in a build configured for diagnostic runs: the switches named in OMBRIX_DIAGNOSTICS.
  void ApplyDeveloperDiagnosticSwitches();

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
  WCHAR m_szRecordingFile[FILE_PATTERN_CHARS];  // the file being recorded, for the write-error line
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
