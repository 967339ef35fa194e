/*
 * Runs the modal chooser dialog. ChooseConvertersModally hands a Chooser to DialogBoxParamW, and
 * ChooserProc stores its address in the dialog's DWLP_USER slot on WM_INITDIALOG and reads it back
 * for every later message. Open fills the list and makes the first selection. The list's
 * notifications keep OK enabled only while a choosable line is selected, and Finish copies the
 * selection into the Chooser before ending with IDOK. The Chooser lives on
 * ChooseConvertersModally's stack for the whole modal loop, so the pointer stays valid for every
 * message.
 */
#include "converter_chooser.h"

#include "converter_choice.h"
#include "resource_ids.h"
#include "run_window_texts.h"
#include "status_area_texts.h"
#include "wide_text.h"

namespace {

// Shared by ChooseConvertersModally and the dialog procedure: the two pointers refer to the
// caller's vectors, and chosen is written only by Finish.
struct Chooser {
  const std::vector<AttachedDevice>* converters;
  const std::vector<size_t>* preselected;
  std::vector<size_t> chosen;
};

// Judged by ConverterChoosable against the whole list, not the converter alone, so the answer for
// one line can depend on the others.
bool Choosable(const Chooser& chooser, size_t index) {
  return ConverterChoosable((*chooser.converters)[index], *chooser.converters);
}

HWND List(HWND dialog) { return GetDlgItem(dialog, IDC_CHOOSER_LIST); }

// LB_SETSEL takes the flag in wparam and the line index in lparam.
void Select(HWND dialog, size_t index, bool selected) {
  SendMessageW(List(dialog), LB_SETSEL, selected, static_cast<LPARAM>(index));
}

// The lines selected that may be chosen; a line that may not is never left selected.
std::vector<size_t> Selected(HWND dialog, const Chooser& chooser) {
  std::vector<size_t> selected;
  for (size_t i = 0; i < chooser.converters->size(); ++i) {
    // LB_GETSEL gives a positive value for a selected line, 0 for an unselected one and a negative
    // LB_ERR on failure; the last two are both skipped.
    if (SendMessageW(List(dialog), LB_GETSEL, i, 0) <= 0) continue;
    if (Choosable(chooser, i)) {
      selected.push_back(i);
    } else {
      // A click or a Shift-range can select a line that may not be chosen; clearing it here keeps
      // it from ever showing as chosen.
      Select(dialog, i, false);
    }
  }
  return selected;
}

// Runs on every selection change, so OK is enabled only while some choosable line is selected;
// Selected also clears any unchoosable selection on the way.
void UpdateOk(HWND dialog, const Chooser& chooser) {
  EnableWindow(GetDlgItem(dialog, IDOK), !Selected(dialog, chooser).empty());
}

void SelectAll(HWND dialog, const Chooser& chooser) {
  // Each line's selection is set to whether it may be chosen, so unchoosable lines that were
  // selected are cleared as well.
  for (size_t i = 0; i < chooser.converters->size(); ++i) Select(dialog, i, Choosable(chooser, i));
  UpdateOk(dialog, chooser);
}

void Open(HWND dialog, const Chooser& chooser) {
  const std::vector<AttachedDevice>& converters = *chooser.converters;
  SetWindowTextW(dialog, WideText(ConverterChooserTitle()).c_str());
  SetDlgItemTextW(dialog, IDC_CHOOSER_QUESTION, WideText(ConverterChooserQuestion(converters.size())).c_str());
  SetDlgItemTextW(dialog, IDC_CHOOSER_ALL, WideText(ConverterChooserAll()).c_str());
  SetDlgItemTextW(dialog, IDCANCEL, WideText(ConverterChooserCancel()).c_str());
  const HWND list = List(dialog);
  // In dialog units: the serial number, the location ("Port_#0001.Hub_#0001"), the access.
  const INT tab_stops[] = {60, 160};
  // Two stops for the three tab-separated fields of each line.
  SendMessageW(list, LB_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(tab_stops));
  bool any_choosable = false;
  for (size_t i = 0; i < converters.size(); ++i) {
    // Lines are added in the converters' order, and the indices read back from the list are
    // returned as converter indices.
    const std::string line = ConverterSerialText(converters[i]) + "\t" + ConverterPlaceText(converters[i]) + "\t" +
                             ConverterAccessText(converters[i], converters);
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WideText(line).c_str()));
    any_choosable = any_choosable || Choosable(chooser, i);
  }
  // Preselected indices beyond the list are ignored; a preselected converter that may not be
  // chosen is set unselected.
  for (const size_t i : *chooser.preselected) {
    if (i < converters.size()) Select(dialog, i, Choosable(chooser, i));
  }
  std::vector<size_t> selected = Selected(dialog, chooser);
  if (selected.empty()) {
    for (size_t i = 0; i < converters.size(); ++i) {
      if (!Choosable(chooser, i)) continue;
      Select(dialog, i, true);
      selected.push_back(i);
      break;
    }
  }
  // The caret on the first one chosen, in view.
  if (!selected.empty()) {
    // Caret and anchor on the first chosen line, so a Shift-click extends the range from it.
    SendMessageW(list, LB_SETCARETINDEX, selected.front(), FALSE);
    SendMessageW(list, LB_SETANCHORINDEX, selected.front(), 0);
  }
  EnableWindow(GetDlgItem(dialog, IDOK), !selected.empty());
  // All is disabled when no line could be chosen.
  EnableWindow(GetDlgItem(dialog, IDC_CHOOSER_ALL), any_choosable);
  SetFocus(list);
}

// With nothing selected the dialog stays open, so a double-click on an unchoosable line does not
// end it.
void Finish(HWND dialog, Chooser& chooser) {
  chooser.chosen = Selected(dialog, chooser);
  if (!chooser.chosen.empty()) EndDialog(dialog, IDOK);
}

INT_PTR CALLBACK ChooserProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    // Messages that arrive before WM_INITDIALOG find 0 in DWLP_USER and are left to the dialog
    // manager.
    SetWindowLongPtrW(dialog, DWLP_USER, lparam);
    Open(dialog, *reinterpret_cast<Chooser*>(lparam));
    // Returning FALSE keeps the dialog manager from moving the focus that Open put on the list.
    return FALSE;  // the focus is set
  }
  auto* chooser = reinterpret_cast<Chooser*>(GetWindowLongPtrW(dialog, DWLP_USER));
  if (chooser == nullptr) return FALSE;
  if (message == WM_VKEYTOITEM) {
    // Ctrl+A in the list chooses every line that may be chosen; other keys as the list does.
    if (LOWORD(wparam) != 'A' || GetKeyState(VK_CONTROL) >= 0) return -1;
    SelectAll(dialog, *chooser);
    return -2;
  }
  if (message != WM_COMMAND) return FALSE;
  switch (LOWORD(wparam)) {
    case IDC_CHOOSER_LIST:
      if (HIWORD(wparam) == LBN_SELCHANGE) UpdateOk(dialog, *chooser);
      if (HIWORD(wparam) == LBN_DBLCLK) Finish(dialog, *chooser);
      return TRUE;
    case IDC_CHOOSER_ALL:
      // Chooses them; OK (the default button, now in focus) sends.
      SelectAll(dialog, *chooser);
      // With lparam TRUE, wparam is taken as the control to focus; focusing OK makes it the
      // default button, so Enter sends.
      SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, IDOK)), TRUE);
      return TRUE;
    case IDOK:
      Finish(dialog, *chooser);
      return TRUE;
    case IDCANCEL:
      // Escape and the close box also arrive as IDCANCEL.
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

std::optional<std::vector<size_t>> ChooseConvertersModally(HWND owner, const std::vector<AttachedDevice>& converters,
                                                           const std::vector<size_t>& preselected) {
  Chooser chooser{&converters, &preselected, {}};
  // Any result but IDOK gives nothing, including DialogBoxParamW's own failure.
  if (DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_CHOOSER), owner, ChooserProc,
                      reinterpret_cast<LPARAM>(&chooser)) != IDOK)
    return std::nullopt;
  // Finish ends with IDOK only when chosen is not empty, so the vector returned always has at
  // least one index.
  return chooser.chosen;
}
