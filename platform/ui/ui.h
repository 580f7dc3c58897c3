// The windowing core in one include.
#pragma once

#include "platform/ui/command_bar.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/input.h"
#include "platform/ui/menu.h"
#include "platform/ui/message.h"
#include "platform/ui/resources.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"
