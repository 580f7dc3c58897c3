// Registers the platform's media classes when a program linking the media runtime starts.
#include "media/runtime/platform_classes.h"

namespace ombrix::media {
namespace {

struct PlatformRegistrar {
  PlatformRegistrar() { RegisterPlatformClasses(); }
};

[[maybe_unused]] const PlatformRegistrar kRegistrar;

}  // namespace
}  // namespace ombrix::media
