/*
 * Describes top-level windows to the X window manager and reads their maximised state back. The
 * kind and resizability worked out from a window's snapshot decide its first place, its Motif
 * hints and whether it is mapped as a dialog. The functions that write properties need the X
 * window, which exists only once FLTK has shown it, and do nothing before that. TopWindow
 * therefore asks for a place before show() and names, hints and remaps the window after it.
 */
#include "platform/ui/fltk/window_manager_hints.h"

#include <FL/Fl_RGB_Image.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/ui/dialog.h"
#include "platform/ui/resources.h"

namespace ombrix::ui::fltk {
namespace {

HICON ClassIcon(HWND hwnd) {
  WNDCLASSW wc{};
  return ReadWindowClass(hwnd, &wc) ? wc.hIcon : nullptr;
}

// 0xAARRGGBB pixels as FLTK's RGBA bytes.
std::vector<unsigned char> RgbaOf(const IconResource& icon) {
  std::vector<unsigned char> rgba;
  rgba.reserve(icon.argb.size() * 4);
  for (std::uint32_t pixel : icon.argb) {
    // The cast keeps the low eight bits, so each shift alone selects a channel: 0x80112233 becomes
    // 11, 22, 33, 80.
    rgba.insert(rgba.end(), {static_cast<unsigned char>(pixel >> 16), static_cast<unsigned char>(pixel >> 8),
                             static_cast<unsigned char>(pixel), static_cast<unsigned char>(pixel >> 24)});
  }
  return rgba;
}

// Centres size within a span, then keeps it on the screen. With start 1500, span 800 and size 400
// on a screen from 0 to 1920, the wanted 1700 is cut to 1520. The inner max covers a window larger
// than the screen: size 2000 would put the upper limit at -80, below the lower one, which
// std::clamp does not allow, so the window starts at the screen's edge.
int Centred(int start, int span, int size, int screenStart, int screenSpan) {
  const int wanted = start + (span - size) / 2;
  return std::clamp(wanted, screenStart, std::max(screenStart, screenStart + screenSpan - size));
}

// The window manager hints of the Motif convention, which window managers read for buttons.
constexpr unsigned long kMotifFunctions = 1, kMotifDecorations = 2;
constexpr unsigned long kFuncResize = 2, kFuncMove = 4, kFuncMinimize = 8, kFuncMaximize = 16, kFuncClose = 32;
constexpr unsigned long kDecorBorder = 2, kDecorResizeHandle = 4, kDecorTitle = 8, kDecorMenu = 16, kDecorMinimize = 32,
                        kDecorMaximize = 64;

// The field order is the property's layout. The fields are longs because Xlib takes format 32 data
// as longs, and their number must match the 5 items ApplyFrameHints passes.
struct MotifHints {
  unsigned long flags, functions, decorations;
  long inputMode;
  unsigned long status;
};

// Starts from what every frame has and adds bits. A fixed dialog gets functions 4 + 32 = 36 and
// decorations 2 + 8 + 16 = 26; a resizable normal window ends with 62 and 126. A resizable dialog
// gains the resize bits but no maximise button.
MotifHints MotifHintsFor(const FrameHints& hints) {
  MotifHints motif{kMotifFunctions | kMotifDecorations, kFuncMove | kFuncClose, kDecorBorder | kDecorTitle | kDecorMenu, 0, 0};
  if (hints.kind == TopLevelKind::Normal) {
    motif.functions |= kFuncMinimize;
    motif.decorations |= kDecorMinimize;
  }
  if (hints.resizable) {
    const bool normal = hints.kind == TopLevelKind::Normal;
    motif.functions |= kFuncResize | (normal ? kFuncMaximize : 0);
    motif.decorations |= kDecorResizeHandle | (normal ? kDecorMaximize : 0);
  }
  return motif;
}

void SetAtomProperty(Window xid, const char* property, const char* value) {
  Atom name = XInternAtom(fl_display, property, False);
  Atom atom = XInternAtom(fl_display, value, False);
  XChangeProperty(fl_display, xid, name, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&atom), 1);
}

}  // namespace

TopLevelKind KindOfTopLevel(const WindowSnapshot& state, HWND owner) {
  return owner != nullptr || state.className == kDialogClass ? TopLevelKind::Dialog : TopLevelKind::Normal;
}

// A normal window counts as resizable whatever its style; only a dialog needs WS_THICKFRAME.
bool IsResizable(TopLevelKind kind, DWORD style) {
  return kind == TopLevelKind::Normal || (style & WS_THICKFRAME) != 0;
}

// An empty title gives 0, so the caller's max keeps the core's width. The font is set first
// because fl_width measures in the current one; a title 150 pixels wide asks for 250.
int TitleRoomWidth(const char* title) {
  constexpr int kTitleButtonsReserve = 100;  // icon, three buttons and the frame's margins
  if (title == nullptr || *title == '\0') return 0;
  fl_font(FL_HELVETICA_BOLD, 12);
  return static_cast<int>(fl_width(title)) + kTitleButtonsReserve;
}

// A window that opens smaller than the usual minimum takes its own size as the least, so the size
// range never forces it to grow.
Extent MinimumClient(int width, int height) {
  return Extent{std::min(width, kMinimumResizableClient.w), std::min(height, kMinimumResizableClient.h)};
}

// True only when both directions are maximised; a window stretched in one alone, or a property
// that can't be read, counts as not maximised.
bool IsMaximized(Fl_Window& window) {
  if (!window.shown()) return false;
  const Atom state = XInternAtom(fl_display, "_NET_WM_STATE", False);
  const Atom vertical = XInternAtom(fl_display, "_NET_WM_STATE_MAXIMIZED_VERT", False);
  const Atom horizontal = XInternAtom(fl_display, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // The length counts 32-bit units, so up to 64 states are read.
  if (XGetWindowProperty(fl_display, fl_xid(&window), state, 0, 64, False, XA_ATOM, &type, &format, &count, &after,
                         &data) != Success) {
    return false;
  }
  bool both[2] = {false, false};
  if (data != nullptr && type == XA_ATOM && format == 32) {
    const auto* atoms = reinterpret_cast<const Atom*>(data);  // Xlib hands 32-bit items as longs
    for (unsigned long i = 0; i < count; ++i) {
      if (atoms[i] == vertical) both[0] = true;
      if (atoms[i] == horizontal) both[1] = true;
    }
  }
  // Xlib allocated the buffer, so it is released even when its type was not the expected one.
  if (data != nullptr) XFree(data);
  return both[0] && both[1];
}

// The type is tested first because XEvent is a union. A match says only that some state changed,
// so IsMaximized has to be read afterwards.
bool IsWindowStateChange(const XEvent& event) {
  return event.type == PropertyNotify && event.xproperty.atom == XInternAtom(fl_display, "_NET_WM_STATE", False);
}

// No value leaves the placing to the window manager. A dialog without a shown owner is centred on
// the screen's work area instead.
std::optional<Area> FirstPlacement(TopLevelKind kind, const std::optional<Area>& owner, Area screen, int width, int height) {
  if (kind == TopLevelKind::Normal) return std::nullopt;
  const Area around = owner.value_or(screen);
  return Area{Centred(around.x, around.w, width, screen.x, screen.w), Centred(around.y, around.h, height, screen.y, screen.h),
              width, height};
}

void GiveClassIcon(Fl_Window& window, HWND hwnd) {
  const IconResource* icon = IconData(ClassIcon(hwnd));
  const size_t pixels = icon != nullptr ? static_cast<size_t>(icon->width) * static_cast<size_t>(icon->height) : 0;
  // Fl_RGB_Image reads width * height * 4 bytes unchecked, so an icon whose pixel count disagrees
  // with its size is skipped and the window's icon stays as it was.
  if (pixels == 0 || icon->argb.size() != pixels) return;
  const std::vector<unsigned char> rgba = RgbaOf(*icon);
  // The image only points into rgba, which must live until the icon has been set.
  const Fl_RGB_Image image(rgba.data(), icon->width, icon->height, 4);
  window.icon(&image);  // FLTK keeps a copy
}

void ApplyFrameHints(Fl_Window& window, const FrameHints& hints) {
  if (!window.shown()) return;
  const Window xid = fl_xid(&window);
  MotifHints motif = MotifHintsFor(hints);
  Atom motifAtom = XInternAtom(fl_display, "_MOTIF_WM_HINTS", False);
  XChangeProperty(fl_display, xid, motifAtom, motifAtom, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&motif), 5);
  XFlush(fl_display);
}

void MapAsDialog(Fl_Window& window, Fl_Window* owner) {
  if (!window.shown()) return;
  const Window xid = fl_xid(&window);
  // FLTK maps the window as it creates it, and window managers read the type only when a window
  // is mapped: withdraw it, describe it, and map it again. The root window as owner stands for
  // "a dialog of the whole program".
  XWithdrawWindow(fl_display, xid, fl_screen);
  SetAtomProperty(xid, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG");
  // The hint needs the owner's X id, which exists only while the owner is shown; otherwise any
  // transient hint already on the window is removed.
  const bool owned = owner != nullptr && owner->shown();
  if (owned) XSetTransientForHint(fl_display, xid, fl_xid(owner)); else XDeleteProperty(fl_display, xid, XA_WM_TRANSIENT_FOR);
  XMapRaised(fl_display, xid);
  XFlush(fl_display);
}

// Stores the title's UTF-8 bytes, without the terminator, under the type UTF8_STRING. A title set
// before the first show has no effect here, which is why ShowFirstTime calls this again.
void NameWindow(Fl_Window& window, const char* title) {
  if (!window.shown() || title == nullptr) return;
  Atom utf8 = XInternAtom(fl_display, "UTF8_STRING", False);
  const auto* bytes = reinterpret_cast<const unsigned char*>(title);
  const int length = static_cast<int>(std::strlen(title));
  for (Atom property : {XA_WM_NAME, XA_WM_ICON_NAME}) {
    XChangeProperty(fl_display, fl_xid(&window), property, utf8, 8, PropModeReplace, bytes, length);
  }
}

}  // namespace ombrix::ui::fltk
