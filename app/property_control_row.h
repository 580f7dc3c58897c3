// PropertyControlRow: one property row of a camera property dialog (a trackbar, a value box and
// an "Auto" box) with what the dialog remembers about it.
//
// Lifetime: each dialog's table of rows is static data, kept from one opening of the dialog to
// the next; set-up refreshes everything but the supported mark. Main window's thread only (the
// modal dialog loop), no locking: only one property dialog is open at a time.
#pragma once

#include "platform/win/types.h"

struct PropertyControlRow {
  BYTE propertyIndex;  // the property's enumeration value in the dialog's property set
  // The value Cancel and the close box put back: read at set-up, refreshed by Apply and OK. Kept
  // whole, so a camera whose range passes 16 bits gets back the value it had.
  LONG savedValue;
  LONG defaultValue;  // from the range query at set-up; written by Default
  HWND trackbar;      // set at set-up when the range query succeeds, else null
  BOOL autoMark;      // the row counts as automatic: from the mode at set-up, or Apply with Auto checked
  int trackbarId;
  int valueBoxId;
  int autoBoxId;
  // Starts TRUE; cleared for good the first time the row's range query fails. Such a row stays
  // disabled in every later opening, whichever camera is selected.
  BOOL supported;
};

// A row of a static table, as it starts.
constexpr PropertyControlRow PropertyRow(BYTE propertyIndex, int trackbarId, int valueBoxId, int autoBoxId) {
  return {propertyIndex, 0, 0, nullptr, FALSE, trackbarId, valueBoxId, autoBoxId, TRUE};
}
