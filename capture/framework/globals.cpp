// The process-wide objects, in one translation unit so that their order is defined: the property
// bag is constructed first and destroyed last, since the framework hands it to its filters.
#include "capture/capture_framework.h"
#include "capture/property_bag.h"

CPropertyBag g_PropertyBag;
CCaptureFramework g_CaptureFramework;
