#include "converter_chooser.h"

#include "converter_choice.h"
#include "resource_ids.h"
#include "status_area_texts.h"
#include "wide_text.h"

namespace {

struct Chooser {
  const std::vector<AttachedDevice>* converters;
  std::optional<size_t> chosen;
};

// The converter the list's selection stands for, when it may be chosen.
std::optional<size_t> Selected(HWND dialog, const Chooser& chooser) {
  const LRESULT line = SendDlgItemMessageW(dialog, IDC_CHOOSER_LIST, LB_GETCURSEL, 0, 0);
  if (line == LB_ERR) return std::nullopt;
  const auto index = static_cast<size_t>(line);
  if (!ConverterChoosable((*chooser.converters)[index], *chooser.converters)) return std::nullopt;
  return index;
}

INT_PTR CALLBACK ChooserProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(dialog, DWLP_USER, lparam);
    const auto& chooser = *reinterpret_cast<Chooser*>(lparam);
    const std::vector<AttachedDevice>& converters = *chooser.converters;
    SetWindowTextW(dialog, WideText(ConverterChooserTitle()).c_str());
    SetDlgItemTextW(dialog, IDC_CHOOSER_QUESTION, WideText(ConverterChooserQuestion(converters.size())).c_str());
    SetDlgItemTextW(dialog, IDCANCEL, WideText(ConverterChooserCancel()).c_str());
    const HWND list = GetDlgItem(dialog, IDC_CHOOSER_LIST);
    // In dialog units: the serial number, the location ("Port_#0001.Hub_#0001"), the access.
    const INT tab_stops[] = {60, 160};
    SendMessageW(list, LB_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(tab_stops));
    int first = -1;
    for (size_t i = 0; i < converters.size(); ++i) {
      const std::string line = ConverterSerialText(converters[i]) + "\t" + ConverterPlaceText(converters[i]) + "\t" +
                               ConverterAccessText(converters[i], converters);
      SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WideText(line).c_str()));
      if (first < 0 && ConverterChoosable(converters[i], converters)) first = static_cast<int>(i);
    }
    if (first >= 0) SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(first), 0);
    EnableWindow(GetDlgItem(dialog, IDOK), first >= 0);
    SetFocus(list);
    return FALSE;  // the focus is set
  }
  auto* chooser = reinterpret_cast<Chooser*>(GetWindowLongPtrW(dialog, DWLP_USER));
  if (chooser == nullptr || message != WM_COMMAND) return FALSE;
  switch (LOWORD(wparam)) {
    case IDC_CHOOSER_LIST:
      if (HIWORD(wparam) == LBN_SELCHANGE) EnableWindow(GetDlgItem(dialog, IDOK), Selected(dialog, *chooser).has_value());
      if (HIWORD(wparam) != LBN_DBLCLK || !Selected(dialog, *chooser)) return TRUE;
      [[fallthrough]];
    case IDOK:
      chooser->chosen = Selected(dialog, *chooser);
      if (chooser->chosen) EndDialog(dialog, IDOK);
      return TRUE;
    case IDCANCEL:
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

std::optional<size_t> ChooseConverterModally(HWND owner, const std::vector<AttachedDevice>& converters) {
  Chooser chooser{&converters, std::nullopt};
  if (DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_CHOOSER), owner, ChooserProc,
                      reinterpret_cast<LPARAM>(&chooser)) != IDOK)
    return std::nullopt;
  return chooser.chosen;
}
