/*
 * Looks up a role's pin name and category in one table, whose rows must keep CameraPinRole's order
 * because the enumerator's value is the index.
 */
#include "media/filters/camera/camera_output.h"

namespace ombrix::media::camera {
namespace {

struct RoleNames {
  const char16_t* name;
  const GUID* category;
};

constexpr RoleNames kRoleNames[] = {
    {u"Preview", &PIN_CATEGORY_PREVIEW},
    {u"Capture", &PIN_CATEGORY_CAPTURE},
    {u"Still", &PIN_CATEGORY_STILL},
};

}  // namespace

const char16_t* PinNameOf(CameraPinRole role) { return kRoleNames[static_cast<int>(role)].name; }
const GUID& PinCategoryOf(CameraPinRole role) { return *kRoleNames[static_cast<int>(role)].category; }

}  // namespace ombrix::media::camera
