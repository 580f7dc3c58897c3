// The encoder side: IDMOWrapperFilter (binds a media object to the wrapper filter) and
// IWMHeaderInfo3 (attributes and codec entries of the ASF header).
#pragma once

#include "media/base/media_types.h"

inline constexpr IID IID_IDMOWrapperFilter = MakeGuid("{52D6F586-9F0F-4824-8FC8-E32CA04930C2}");
inline constexpr IID IID_IWMHeaderInfo3 = MakeGuid("{15CC68E3-27CC-4ECD-B222-3F5D02D80BD5}");

inline constexpr CLSID CLSID_DMOWrapperFilter = MakeGuid("{94297043-BD82-4DFD-B0DE-8177739C6D20}");
inline constexpr GUID DMOCATEGORY_VIDEO_ENCODER = MakeGuid("{33D9A760-90C8-11D0-BD43-00A0C911CE86}");
inline constexpr GUID DMOCATEGORY_AUDIO_ENCODER = MakeGuid("{33D9A761-90C8-11D0-BD43-00A0C911CE86}");
// The platform's video encoder media object (WMV2), bound with IDMOWrapperFilter::Init.
inline constexpr CLSID CLSID_VideoEncoderDMO = MakeGuid("{D23B90D0-144F-46BD-841D-59E4EB19DC59}");

enum WMT_ATTR_DATATYPE : LONG {
  WMT_TYPE_DWORD = 0,
  WMT_TYPE_STRING = 1,
  WMT_TYPE_BINARY = 2,
  WMT_TYPE_BOOL = 3,
  WMT_TYPE_QWORD = 4,
  WMT_TYPE_WORD = 5,
  WMT_TYPE_GUID = 6,
};

enum WMT_CODEC_INFO_TYPE : LONG {
  WMT_CODECINFO_AUDIO = 0,
  WMT_CODECINFO_VIDEO = 1,
  WMT_CODECINFO_UNKNOWN = -1,
};

struct IDMOWrapperFilter : IUnknown {
  virtual HRESULT Init(REFCLSID dmo, REFCLSID category) = 0;

 protected:
  ~IDMOWrapperFilter() = default;
};

struct IWMHeaderInfo3 : IUnknown {
  // Stores the value's bytes exactly as given; a WMT_TYPE_STRING value of length 0 is measured as
  // the terminated wide string it points at. *index (optional) receives the attribute's index.
  virtual HRESULT AddAttribute(WORD streamNumber, LPCWSTR name, WORD* index, WMT_ATTR_DATATYPE type,
                               WORD languageIndex, const BYTE* value, DWORD length) = 0;
  // The strings and info bytes are copied; the caller keeps its own.
  virtual HRESULT AddCodecInfo(LPCWSTR name, LPCWSTR description, WMT_CODEC_INFO_TYPE type, WORD infoBytes,
                               const BYTE* info) = 0;

 protected:
  ~IWMHeaderInfo3() = default;
};
