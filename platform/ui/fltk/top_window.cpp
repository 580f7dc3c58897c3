#include "platform/ui/fltk/top_window.h"

#include <FL/Fl.H>

#include <algorithm>
#include <vector>

#include "platform/ui/fltk/class_colour.h"
#include "platform/ui/fltk/command_bar_widget.h"
#include "platform/ui/fltk/label_text.h"
#include "platform/ui/fltk/widget_factory.h"
#include "platform/ui/fltk/window_snapshot.h"
#include "platform/ui/input.h"
#include "platform/win/wstring.h"

namespace ombrix::ui::fltk {
namespace {

// Focus, show, hide and leave events are not listed, so they still reach FLTK while the window is
// disabled.
bool IsUserInput(int event) {
  switch (event) {
    case FL_PUSH:
    case FL_RELEASE:
    case FL_DRAG:
    case FL_MOUSEWHEEL:
    case FL_KEYDOWN:
    case FL_KEYUP:
    case FL_SHORTCUT:
    case FL_PASTE:
    case FL_DND_ENTER:
    case FL_DND_DRAG:
    case FL_DND_RELEASE:
      return true;
    default:
      return false;
  }
}

// The owner's FLTK window, when the view shows it.
Fl_Window* ShownWindowOf(HWND hwnd) {
  if (hwnd == nullptr) return nullptr;
  // FLTK's window list holds shown windows only, so an owner that is still hidden gives null.
  for (Fl_Window* window = Fl::first_window(); window != nullptr; window = Fl::next_window(window)) {
    auto* top = dynamic_cast<TopWindow*>(window);
    if (top != nullptr && top->Hwnd() == hwnd) return top;
  }
  return nullptr;
}

// How long a new maximised state waits for the configure that brings its size; a window manager
// that sends none (the size is unchanged) has the state told alone after it.
constexpr double kSizeOfNewStateWait = 0.25;  // seconds

Area ScreenArea() {
  Area screen;
  Fl::screen_work_area(screen.x, screen.y, screen.w, screen.h);
  return screen;
}

}  // namespace

TopWindow::TopWindow(HWND hwnd, ViewContext& context) : Fl_Double_Window(0, 0, 1, 1), hwnd_(hwnd), context_(context) {
  end();
  resizable(nullptr);
  box(FL_FLAT_BOX);
  color(kDialogColor);
  xclass("ombrix");
  callback(OnCloseButton);
  // A window with an owner (a dialog, a message box) stays above it.
  if (GetWindow(hwnd, GW_OWNER) != nullptr) set_non_modal();
  GiveClassIcon(*this, hwnd);
}

TopWindow::~TopWindow() {
  Fl::remove_timeout(OnSizeOfNewStateOverdue, this);
  hide();
  entries_.clear();  // the widgets go with the window's group
}

Fl_Widget* TopWindow::WidgetOf(HWND child) const {
  auto it = entries_.find(child);
  return it == entries_.end() ? nullptr : it->second.child->AsWidget();
}

void TopWindow::Reconcile(const std::unordered_set<HWND>& destroyed) {
  const WindowSnapshot state = ReadWindowSnapshot(hwnd_, POINT{0, 0});
  enabled_ = state.enabled;
  SyncTitle(WideToUtf8(state.text));
  SyncGeometry(state);
  const Fl_Color background = ClassBackground(hwnd_, kDialogColor);
  if (color() != background) {
    color(background);
    redraw();
  }

  std::unordered_set<HWND> seen;
  ReconcileChildren(hwnd_, *this, POINT{state.x, state.y}, destroyed, seen);
  // Handles are collected first because Drop erases from entries_, which would break the loop
  // above. The second look-up is needed as dropping a parent also forgets its descendants: with a
  // panel and its button both vanished, dropping the panel first leaves no entry for the button.
  std::vector<HWND> vanished;
  for (const auto& [child, entry] : entries_) {
    if (seen.count(child) == 0) vanished.push_back(child);
  }
  for (HWND child : vanished) {
    if (entries_.count(child) != 0) Drop(child);
  }

  const bool visible = IsWindowVisible(hwnd_) != FALSE;
  // hide() makes shown() false again, so a window that the core hides and later shows passes
  // through here once more, with its owner and place worked out afresh.
  if (visible && !shown()) ShowFirstTime(state);
  if (!visible && shown()) hide();
  SyncFocus();
}

void TopWindow::SyncTitle(const std::string& title) {
  if (label() != nullptr && title == label()) return;
  copy_label(title.c_str());  // Fl_Window's own: it renames the X window too
  NameWindow(*this, label());
}

void TopWindow::SyncGeometry(const WindowSnapshot& state) {
  // Only the size follows the core: the window manager owns the position. A fixed dialog may be
  // wider on the screen than in the core, so its title shows whole.
  int width = state.width > 0 ? state.width : 1;
  const int height = state.height > 0 ? state.height : 1;
  coreFrame_ = FrameState{width, height, (state.style & WS_MAXIMIZE) != 0};
  const TopLevelKind kind = KindOfTopLevel(state, GetWindow(hwnd_, GW_OWNER));
  if (kind == TopLevelKind::Dialog && !IsResizable(kind, state.style)) width = std::max(width, TitleRoomWidth(label()));
  if (w() == width && h() == height) return;
  sizingFromCore_ = true;
  size(width, height);
  sizingFromCore_ = false;
  if (!resizable_) ApplySizeRange();    // a fixed size follows the core's
  ApplyFrameHints(*this, frameHints_);  // FLTK rewrote its hints over ours
}

void TopWindow::ApplySizeRange() {
  if (resizable_) {
    const Extent least = MinimumClient(w(), h());
    size_range(least.w, least.h);
  } else {
    size_range(w(), h(), w(), h());  // minimum equal to maximum: the window manager offers no resizing
  }
}

void TopWindow::resize(int x, int y, int width, int height) {
  const bool sized = width != w() || height != h();
  Fl_Double_Window::resize(x, y, width, height);
  if (sized && !sizingFromCore_) ReportFrame();
}

void TopWindow::WindowStateMayHaveChanged() {
  if (!resizable_ || !shown()) return;
  // Read once: the window manager may change the property again between two reads.
  const bool maximized = IsMaximized(*this);
  const bool sizeTold = w() == coreFrame_.w && h() == coreFrame_.h;
  if (sizeTold && maximized != coreFrame_.maximized) {
    AwaitSizeOfNewState();
    return;
  }
  ReportFrame(maximized);
}

void TopWindow::AwaitSizeOfNewState() {
  awaitingStateSize_ = true;
  Fl::remove_timeout(OnSizeOfNewStateOverdue, this);
  Fl::add_timeout(kSizeOfNewStateWait, OnSizeOfNewStateOverdue, this);
}

void TopWindow::OnSizeOfNewStateOverdue(void* window) {
  auto* self = static_cast<TopWindow*>(window);
  self->awaitingStateSize_ = false;
  self->ReportFrame();
}

void TopWindow::ReportFrame() {
  if (resizable_ && shown()) ReportFrame(IsMaximized(*this));
}

void TopWindow::ReportFrame(bool maximized) {
  if (awaitingStateSize_) {
    awaitingStateSize_ = false;
    Fl::remove_timeout(OnSizeOfNewStateOverdue, this);
  }
  if (!resizable_ || !shown()) return;
  const FrameState frame{w(), h(), maximized};
  if (frame == coreFrame_) return;
  coreFrame_ = frame;
  HWND hwnd = hwnd_;
  const input::FrameState state = frame.maximized ? input::FrameState::Maximized : input::FrameState::Restored;
  context_.gestures.Push([hwnd, frame, state] { input::ResizeFrame(hwnd, frame.w, frame.h, state); });
}

void TopWindow::ShowFirstTime(const WindowSnapshot& state) {
  HWND ownerHwnd = GetWindow(hwnd_, GW_OWNER);
  Fl_Window* owner = ShownWindowOf(ownerHwnd);
  const TopLevelKind kind = KindOfTopLevel(state, ownerHwnd);
  resizable_ = IsResizable(kind, state.style);
  frameHints_ = FrameHints{kind, resizable_, owner};
  std::optional<Area> ownerArea;
  if (owner != nullptr) ownerArea = Area{owner->x(), owner->y(), owner->w(), owner->h()};
  if (const auto place = FirstPlacement(frameHints_.kind, ownerArea, ScreenArea(), w(), h())) {
    position(place->x, place->y);  // proposed as the program's wish, before the first map only
  } else {
    force_position(0);  // the window manager places it
  }
  ApplySizeRange();
  show();
  NameWindow(*this, label());
  ApplyFrameHints(*this, frameHints_);
  if (frameHints_.kind == TopLevelKind::Dialog) MapAsDialog(*this, owner);
}

bool TopWindow::OpenMenu(HWND bar, int position) {
  auto it = entries_.find(bar);
  // The kind check is what makes the static_cast below valid.
  if (it == entries_.end() || it->second.kind != WidgetKind::CommandBar || !shown() || !enabled_) return false;
  return static_cast<CommandBarWidget*>(it->second.child)->OpenPopup(position);
}

void TopWindow::ReconcileChildren(HWND parent, Fl_Group& group, POINT origin, const std::unordered_set<HWND>& destroyed,
                                  std::unordered_set<HWND>& seen) {
  for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if (destroyed.count(child) != 0) continue;
    const WindowSnapshot state = ReadWindowSnapshot(child, origin);
    Entry& entry = EntryFor(child, parent, ClassifyWindow(state.className, state.style), group);
    seen.insert(child);
    entry.child->Place(state);
    entry.child->Sync(state);
    if (Fl_Group* inner = entry.child->ChildGroup()) ReconcileChildren(child, *inner, origin, destroyed, seen);
  }
}

TopWindow::Entry& TopWindow::EntryFor(HWND hwnd, HWND parent, WidgetKind kind, Fl_Group& group) {
  auto it = entries_.find(hwnd);
  // A changed parent also means a new widget, since the old one sits in another group. Dropping it
  // forgets its descendants too; ReconcileChildren makes theirs again as it goes down.
  if (it != entries_.end() && it->second.kind == kind && it->second.parent == parent) return it->second;
  // New, or its style now asks for another kind of widget (BM_SETSTYLE): start afresh.
  if (it != entries_.end()) Drop(hwnd);
  ChildWidget* child = CreateChildWidget(kind, hwnd, context_);
  group.add(child->AsWidget());
  return entries_.emplace(hwnd, Entry{kind, parent, child}).first->second;
}

void TopWindow::Drop(HWND hwnd) {
  auto it = entries_.find(hwnd);
  if (it == entries_.end()) return;
  Fl_Widget* widget = it->second.child->AsWidget();
  // The order matters: the entries go while the handles still lead to the descendants, the focus
  // test needs the widget alive to walk up from the focused one, and the widget leaves its group
  // before it is deleted.
  Forget(hwnd);
  if (Fl::focus() != nullptr && (Fl::focus() == widget || widget->contains(Fl::focus()))) Fl::focus(nullptr);
  if (Fl_Group* group = widget->parent()) group->remove(widget);
  delete widget;
  redraw();
}

// Erases records only; the widgets themselves go when Drop deletes the topmost one. Children are
// listed before the recursion because erasing while iterating would invalidate the iterator.
void TopWindow::Forget(HWND hwnd) {
  std::vector<HWND> children;
  for (const auto& [child, entry] : entries_) {
    if (entry.parent == hwnd) children.push_back(child);
  }
  for (HWND child : children) Forget(child);
  entries_.erase(hwnd);
}

// A focused handle with no widget of its own climbs to the nearest ancestor that has one. If that
// is the window itself, or a widget with no focus target, FLTK's focus is cleared, but only when
// it lies inside this window.
void TopWindow::SyncFocus() {
  HWND focus = GetFocus();
  while (focus != nullptr && focus != hwnd_ && entries_.count(focus) == 0) focus = GetParent(focus);
  if (focus == nullptr) return;  // the focus is in another window (or nowhere): leave FLTK's alone
  Fl_Widget* target = focus == hwnd_ ? nullptr : entries_.at(focus).child->FocusTarget();
  if (target == nullptr) {
    if (Fl::focus() != nullptr && contains(Fl::focus())) Fl::focus(nullptr);
    return;
  }
  if (Fl::focus() != target) {
    Fl::focus(target);
    target->redraw();
  }
}

int TopWindow::handle(int event) {
  if (!enabled_ && IsUserInput(event)) return 1;  // the core disabled it: its modal dialog runs
  return Fl_Double_Window::handle(event);
}

void TopWindow::draw() {
  // When only children are damaged the background is left as it is, since painting it would cover
  // the children that draw_children then skips as undamaged.
  if (damage() & ~FL_DAMAGE_CHILD) {
    const Frame* frame = context_.FrameOf(hwnd_);
    if (frame == nullptr || !painter_.Paint(*frame, 0, 0, w(), h())) draw_box(box(), 0, 0, w(), h(), color());
  }
  draw_children();
}

void TopWindow::OnCloseButton(Fl_Widget* widget, void*) {
  auto* self = static_cast<TopWindow*>(widget);
  // FLTK also calls this for Escape; keys reach the core through the view's key handler instead.
  if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;
  if (!self->enabled_) return;
  HWND hwnd = self->hwnd_;
  self->context_.gestures.Push([hwnd] { input::PressCloseBox(hwnd); });
}

}  // namespace ombrix::ui::fltk
