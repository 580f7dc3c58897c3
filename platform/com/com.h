// The object-model runtime in one include.
#pragma once

#include "platform/com/activation.h"
#include "platform/com/apartment.h"
#include "platform/com/bstr.h"
#include "platform/com/class_factory.h"
#include "platform/com/class_registry.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/com/dispatch.h"
#include "platform/com/error_log.h"
#include "platform/com/guid_string.h"
#include "platform/com/persist.h"
#include "platform/com/property_bag_interface.h"
#include "platform/com/scoped_variant.h"
#include "platform/com/task_allocator.h"
#include "platform/com/unknown.h"
#include "platform/com/variant.h"
