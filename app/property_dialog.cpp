#include "app/property_dialog.h"

#include <algorithm>
#include <cstdint>

#include "capture/capture_framework.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"

namespace ombrix::app {
namespace {

// Mode flags, the same in both property sets.
constexpr LONG kAutoFlag = 1;
// In a range's caps the two flags are bits that can combine: 3 means that both modes are offered.
constexpr LONG kManualFlag = 2;

struct PropertyRange {
  LONG min = 0;
  LONG max = 0;
  LONG step = 0;
  LONG defaultValue = 0;
  LONG caps = 0;
};

HRESULT QueryRange(const PropertyDialogDefinition& definition, const PropertyControlRow& row, PropertyRange& range) {
  return g_CaptureFramework.GetPropertyRange(definition.set, row.propertyIndex, &range.min, &range.max, &range.step,
                                             &range.defaultValue, &range.caps);
}

// The property's current value and mode; fallback in manual mode when the camera cannot say.
LONG ReadValue(const PropertyDialogDefinition& definition, const PropertyControlRow& row, LONG fallback,
               LONG* flags = nullptr) {
  LONG value = fallback;
  LONG mode = 0;
  // Both variables are put back after a failure, so nothing a failed call left in them is used.
  // Mode 0 matches neither flag, and set-up therefore leaves the row unmarked.
  if (FAILED(g_CaptureFramework.GetPropertyValue(definition.set, row.propertyIndex, &value, &mode))) {
    value = fallback;
    mode = 0;
  }
  if (flags) *flags = mode;
  return value;
}

void WriteManual(const PropertyDialogDefinition& definition, const PropertyControlRow& row, LONG value) {
  g_CaptureFramework.SetPropertyValue(definition.set, row.propertyIndex, value, kManualFlag);
}

void ShowValue(HWND dialog, const PropertyControlRow& row, LONG value) {
  // The value travels as unsigned, but the last argument makes it print with its sign: -10 is
  // passed as 4294967286 and shown as -10.
  SetDlgItemInt(dialog, row.valueBoxId, static_cast<UINT>(value), TRUE);
}

// Moves the row's trackbar (redrawn) and shows the value.
void ShowPosition(HWND dialog, const PropertyControlRow& row, LONG value) {
  SendDlgItemMessageW(dialog, row.trackbarId, TBM_SETPOS, TRUE, value);
  ShowValue(dialog, row, value);
}

void EnableItem(HWND dialog, int id, BOOL enable) { EnableWindow(GetDlgItem(dialog, id), enable); }

void SetTrackbarRange(const PropertyDialogDefinition& definition, HWND trackbar, const PropertyRange& range) {
  if (definition.trackbarValues == TrackbarValues::Packed16Bit) {
    SendMessageW(trackbar, TBM_SETRANGE, TRUE, MAKELPARAM(static_cast<WORD>(range.min), static_cast<WORD>(range.max)));
  } else {
    SendMessageW(trackbar, TBM_SETRANGEMIN, FALSE, range.min);
    SendMessageW(trackbar, TBM_SETRANGEMAX, TRUE, range.max);
  }
}

bool RowTakesPart(const PropertyControlRow& row) { return row.supported; }
// Default and Cancel use this to pass over automatic rows, because WriteManual would take the
// property out of automatic mode.
bool RowIsManual(const PropertyControlRow& row) { return row.supported && !row.autoMark; }

// A row the camera does not support (now, or at any earlier opening) shows disabled and takes no
// further part; its label stays enabled.
void DisableRow(HWND dialog, PropertyControlRow& row) {
  row.supported = FALSE;
  // Drops a handle left from an earlier opening. OnHScroll matches rows by this field and turns a
  // null trackbar away first, so a disabled row cannot match.
  row.trackbar = nullptr;
  EnableItem(dialog, row.autoBoxId, FALSE);
  EnableItem(dialog, row.valueBoxId, FALSE);
  EnableItem(dialog, row.trackbarId, FALSE);
}

void SetUpRow(const PropertyDialogDefinition& definition, HWND dialog, int index) {
  PropertyControlRow& row = definition.rows[index];
  PropertyRange range;
  // The mark is tested first, so a row that has failed once is not queried again.
  if (!row.supported || FAILED(QueryRange(definition, row, range))) {
    DisableRow(dialog, row);
    return;
  }
  // caps is tested as a bit set: 3 leaves the Auto box usable, 2 disables it.
  if (!(range.caps & kAutoFlag)) EnableItem(dialog, row.autoBoxId, FALSE);

  LONG flags = 0;
  const LONG value = ReadValue(definition, row, range.defaultValue, &flags);
  row.savedValue = value;
  row.defaultValue = range.defaultValue;
  row.trackbar = GetDlgItem(dialog, row.trackbarId);
  // The range must be set before the position, because a trackbar clamps TBM_SETPOS to its current
  // range: under the initial 0 to 100, a value of 128 would land on 100.
  SetTrackbarRange(definition, row.trackbar, range);
  ShowPosition(dialog, row, value);

  row.autoMark = flags == kAutoFlag;  // automatic only, not "automatic and manual"
  if (row.autoMark) {
    // Checking the box from code sends no click notification, so the switch to automatic mode has
    // to be called explicitly.
    CheckDlgButton(dialog, row.autoBoxId, BST_CHECKED);
    SetPropertyRowAutoMode(definition, dialog, index, TRUE);
  }
}

INT_PTR OnInitDialog(const PropertyDialogDefinition& definition, HWND dialog) {
  RECT rect;
  if (!GetWindowRect(dialog, &rect)) return TRUE;
  // The flags make the zero size and the null insert-after handle ignored, so the call only moves
  // the dialog to 0, 0.
  SetWindowPos(dialog, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  for (size_t i = 0; i < definition.rows.size(); ++i) SetUpRow(definition, dialog, static_cast<int>(i));
  EnableItem(dialog, definition.applyId, FALSE);  // nothing to apply yet, whatever set-up switched
  return TRUE;
}

// Reads the camera rather than the controls. A failed read keeps the value saved earlier.
// Automatic rows are saved too, although Cancel passes over them.
void SaveCurrentValues(const PropertyDialogDefinition& definition) {
  for (PropertyControlRow& row : definition.rows)
    if (RowTakesPart(row)) row.savedValue = ReadValue(definition, row, row.savedValue);
}

// The rows without auto mark get their saved values back; the auto mark, not the live Auto box,
// decides which rows.
void RestoreSavedValues(const PropertyDialogDefinition& definition, HWND dialog) {
  for (const PropertyControlRow& row : definition.rows) {
    if (!RowIsManual(row)) continue;
    WriteManual(definition, row, row.savedValue);
    ShowPosition(dialog, row, row.savedValue);
  }
}

// The defaults reach the camera at once, but savedValue is left alone, so Cancel can still undo
// them. Apply is enabled only if at least one manual row exists.
void OnDefault(const PropertyDialogDefinition& definition, HWND dialog) {
  for (const PropertyControlRow& row : definition.rows) {
    if (!RowIsManual(row)) continue;
    EnableItem(dialog, definition.applyId, TRUE);
    WriteManual(definition, row, row.defaultValue);
    ShowPosition(dialog, row, row.defaultValue);
  }
}

// The typed value clamped into the range and snapped to the nearest step from the minimum (never
// past the maximum).
LONG FitToRange(LONG typed, const PropertyRange& range) {
  std::int64_t value = std::clamp<std::int64_t>(typed, range.min, std::max(range.min, range.max));
  if (range.step > 1) {
    const std::int64_t steps = (value - range.min + range.step / 2) / range.step;
    value = range.min + steps * range.step;
    if (value > range.max) value -= range.step;
  }
  return static_cast<LONG>(value);
}

const PropertyControlRow* RowOfValueBox(const PropertyDialogDefinition& definition, HWND dialog, HWND box) {
  for (const PropertyControlRow& row : definition.rows)
    if (box && GetDlgItem(dialog, row.valueBoxId) == box) return &row;
  return nullptr;
}

// A value the user typed into a row's value box: a number goes to the trackbar and the camera as a
// thumb move there would; anything else is refused and the box shows the camera's value again. A
// box that was not typed into since it was last shown (or is disabled, showing "Auto") is left.
void ApplyTypedValue(const PropertyDialogDefinition& definition, HWND dialog, const PropertyControlRow& row) {
  HWND box = GetDlgItem(dialog, row.valueBoxId);
  if (!RowTakesPart(row) || !IsWindowEnabled(box) || !SendMessageW(box, EM_GETMODIFY, 0, 0)) return;
  BOOL isNumber = FALSE;
  const auto typed = static_cast<LONG>(GetDlgItemInt(dialog, row.valueBoxId, &isNumber, TRUE));
  PropertyRange range;
  if (!isNumber || FAILED(QueryRange(definition, row, range))) {
    ShowValue(dialog, row, ReadValue(definition, row, row.savedValue));
    return;
  }
  const LONG value = FitToRange(typed, range);
  ShowPosition(dialog, row, value);
  WriteManual(definition, row, value);
  EnableItem(dialog, definition.applyId, TRUE);
}

// Enter in a value box presses OK (the dialog's default button); there it applies the typed value
// and the dialog stays open.
void OnOk(const PropertyDialogDefinition& definition, HWND dialog) {
  if (const PropertyControlRow* row = RowOfValueBox(definition, dialog, GetFocus())) {
    ApplyTypedValue(definition, dialog, *row);
    return;
  }
  SaveCurrentValues(definition);
  EndDialog(dialog, IDOK);
}

void OnCancel(const PropertyDialogDefinition& definition, HWND dialog) {
  RestoreSavedValues(definition, dialog);
  EndDialog(dialog, IDCANCEL);
}

// A checked box marks its row automatic; an unchecked one leaves the mark as it was.
void OnApply(const PropertyDialogDefinition& definition, HWND dialog) {
  SaveCurrentValues(definition);
  for (PropertyControlRow& row : definition.rows)
    if (RowTakesPart(row) && IsDlgButtonChecked(dialog, row.autoBoxId) == BST_CHECKED) row.autoMark = TRUE;
}

// Ties a button to its handler through a pointer to member, because the identifiers differ between
// the dialogs; the definition at hand supplies the actual number.
struct ButtonCommand {
  int PropertyDialogDefinition::*id;
  void (*handler)(const PropertyDialogDefinition& definition, HWND dialog);
};
constexpr ButtonCommand kButtons[] = {
    {&PropertyDialogDefinition::defaultId, OnDefault},
    {&PropertyDialogDefinition::okId, OnOk},
    {&PropertyDialogDefinition::cancelId, OnCancel},
    {&PropertyDialogDefinition::applyId, OnApply},
};

// For buttons and Auto boxes the notification code is not looked at: a click is the only thing
// they report here. A value box is applied when it loses the focus.
INT_PTR OnCommand(const PropertyDialogDefinition& definition, HWND dialog, int id, WORD code) {
  for (const ButtonCommand& button : kButtons) {
    if (definition.*button.id == id) {
      button.handler(definition, dialog);
      return TRUE;
    }
  }
  for (size_t i = 0; i < definition.rows.size(); ++i) {
    if (definition.rows[i].autoBoxId != id) continue;
    SetPropertyRowAutoMode(definition, dialog, static_cast<int>(i), IsDlgButtonChecked(dialog, id) == BST_CHECKED);
    return TRUE;
  }
  for (const PropertyControlRow& row : definition.rows) {
    if (row.valueBoxId != id || code != EN_KILLFOCUS) continue;
    ApplyTypedValue(definition, dialog, row);
    return TRUE;
  }
  return FALSE;
}

// Moves by key use other codes while they last but finish with TB_ENDTRACK, so their final
// position is picked up there.
bool IsThumbMove(WORD code) { return code == TB_THUMBPOSITION || code == TB_THUMBTRACK || code == TB_ENDTRACK; }

// Every thumb move goes to the camera at once, so the picture follows the drag.
INT_PTR OnHScroll(const PropertyDialogDefinition& definition, HWND dialog, WORD code, HWND trackbar) {
  if (!IsThumbMove(code) || !trackbar) return FALSE;
  for (const PropertyControlRow& row : definition.rows) {
    if (row.trackbar != trackbar) continue;
    // The control is asked for the position because the scroll message carries it only for the two
    // thumb codes, and in 16 bits.
    auto position = static_cast<LONG>(SendMessageW(trackbar, TBM_GETPOS, 0, 0));
    // Gives the low 16 bits their sign back: 65472 becomes -64.
    if (definition.trackbarValues == TrackbarValues::Packed16Bit) position = static_cast<SHORT>(position);
    ShowValue(dialog, row, position);
    WriteManual(definition, row, position);
    EnableItem(dialog, definition.applyId, TRUE);
    return TRUE;
  }
  return FALSE;
}

}  // namespace

// Leaves autoMark alone. A row switched to automatic but not applied is therefore still unmarked,
// and Cancel returns it to manual mode with its saved value.
HRESULT SetPropertyRowAutoMode(const PropertyDialogDefinition& definition, HWND dialog, int row, BOOL checked) {
  const PropertyControlRow& r = definition.rows[row];
  HRESULT hr = S_OK;
  if (checked) {
    EnableItem(dialog, r.trackbarId, FALSE);
    SetDlgItemTextW(dialog, r.valueBoxId, u"Auto");
    EnableItem(dialog, r.valueBoxId, FALSE);
    hr = g_CaptureFramework.SetPropertyValue(definition.set, r.propertyIndex, 0, kAutoFlag);
  } else {
    PropertyRange range;
    if (SUCCEEDED(QueryRange(definition, r, range)) && (range.caps & kManualFlag)) {
      EnableItem(dialog, r.trackbarId, TRUE);
      EnableItem(dialog, r.valueBoxId, TRUE);
      // Writing the current reading back in manual mode keeps the level the property had reached
      // under automatic control; the saved value serves only when the read fails.
      const LONG value = ReadValue(definition, r, r.savedValue);
      WriteManual(definition, r, value);
      ShowValue(dialog, r, value);
    }
  }
  EnableItem(dialog, definition.applyId, TRUE);
  return hr;
}

INT_PTR HandlePropertyDialogMessage(const PropertyDialogDefinition& definition, HWND dialog, UINT message,
                                    WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      return OnInitDialog(definition, dialog);
    case WM_COMMAND:
      return OnCommand(definition, dialog, LOWORD(wParam), HIWORD(wParam));
    case WM_HSCROLL:
      return OnHScroll(definition, dialog, LOWORD(wParam), reinterpret_cast<HWND>(lParam));
    case WM_CLOSE:
      OnCancel(definition, dialog);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace ombrix::app
