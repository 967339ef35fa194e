// The installer's PATH editor: adds the install folder to the PATH of all users or of the
// current user, and takes away exactly what it added. Runs unseen from the installer's and the
// uninstaller's temporary folder; NSIS's own strings would cut a PATH longer than 1023
// characters, so the value is edited here, whole, and keeps its registry type.
//
//   path_entry.exe add all|user DIR          exit status: how DIR went in (see Added)
//   path_entry.exe remove all|user DIR HOW   HOW: the status that add gave
//   path_entry.exe folders FILE              writes the folders on this process's PATH to
//                                            FILE, one a line (UTF-16), for the driver check
//
// Every change is announced to the running programs (WM_SETTINGCHANGE "Environment"), so that
// a command prompt opened afterwards finds the programs.
#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

namespace {

// How add left the value; remove undoes exactly that.
enum Added : int {
  kAlreadyThere = 0,  // DIR was an element already: nothing changed
  kFailed = 2,
  kAppendedWithSeparator = 10,  // ";DIR" appended
  kAppended = 11,               // "DIR" appended to a value that was empty or ended with ';'
  kCreated = 12,                // the value did not exist; it is now "DIR"
};

struct Place {
  HKEY root;
  const wchar_t* key;
};

constexpr const wchar_t* kValue = L"Path";

bool SameElement(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

std::vector<std::wstring> Elements(const std::wstring& path) {
  std::vector<std::wstring> elements;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find(L';', start);
    if (end == std::wstring::npos) end = path.size();
    elements.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return elements;
}

bool Contains(const std::wstring& path, const std::wstring& dir) {
  for (const std::wstring& element : Elements(path))
    if (SameElement(element, dir)) return true;
  return false;
}

bool EndsWith(const std::wstring& text, const std::wstring& end) {
  return text.size() >= end.size() && SameElement(text.substr(text.size() - end.size()), end);
}

struct Value {
  bool exists = false;
  DWORD type = REG_EXPAND_SZ;
  std::wstring text;
};

// The value as stored (unexpanded), or !exists; false when it cannot be read or is no string.
bool Read(HKEY key, Value& value) {
  for (;;) {
    DWORD type = 0, size = 0;
    LSTATUS status = RegQueryValueExW(key, kValue, nullptr, &type, nullptr, &size);
    if (status == ERROR_FILE_NOT_FOUND) return true;
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return false;
    std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
    DWORD got = size;
    status = RegQueryValueExW(key, kValue, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &got);
    if (status == ERROR_MORE_DATA) continue;  // it grew meanwhile
    if (status != ERROR_SUCCESS) return false;
    value.exists = true;
    value.type = type;
    value.text.assign(buffer.data(), wcsnlen(buffer.data(), got / sizeof(wchar_t)));
    return true;
  }
}

bool Write(HKEY key, const Value& value) {
  return RegSetValueExW(key, kValue, 0, value.type, reinterpret_cast<const BYTE*>(value.text.c_str()),
                        static_cast<DWORD>((value.text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

int Add(HKEY key, const std::wstring& dir, bool& changed) {
  Value value;
  if (!Read(key, value)) return kFailed;
  if (value.exists && Contains(value.text, dir)) return kAlreadyThere;
  changed = true;
  int how = kCreated;
  if (value.exists) {
    how = value.text.empty() || value.text.back() == L';' ? kAppended : kAppendedWithSeparator;
    if (how == kAppendedWithSeparator) value.text += L';';
  }
  value.text += dir;
  return Write(key, value) ? how : kFailed;
}

int Remove(HKEY key, const std::wstring& dir, int how, bool& changed) {
  Value value;
  if (!Read(key, value)) return kFailed;
  if (!value.exists || !Contains(value.text, dir)) return 0;  // gone already
  changed = true;
  if (how == kCreated && SameElement(value.text, dir))
    return RegDeleteValueW(key, kValue) == ERROR_SUCCESS ? 0 : kFailed;
  const std::wstring added = (how == kAppendedWithSeparator ? L";" : L"") + dir;
  if ((how == kAppendedWithSeparator || how == kAppended) && EndsWith(value.text, added)) {
    value.text.resize(value.text.size() - added.size());
  } else {
    // The PATH was edited since: take out the element, and with it one separator.
    std::wstring rest;
    bool removed = false, first = true;
    for (const std::wstring& element : Elements(value.text)) {
      if (!removed && SameElement(element, dir)) {
        removed = true;
        continue;
      }
      if (!first) rest += L';';
      rest += element;
      first = false;
    }
    value.text = rest;
  }
  return Write(key, value) ? 0 : kFailed;
}

// The folders on PATH as the installer that started this sees them, for its driver check:
// NSIS's ReadEnvStr gets nothing of a PATH longer than its 1023-character strings.
int WriteFolders(const wchar_t* file) {
  const DWORD size = GetEnvironmentVariableW(L"PATH", nullptr, 0);
  std::wstring path(size, L'\0');
  path.resize(size == 0 ? 0 : GetEnvironmentVariableW(L"PATH", path.data(), size));
  std::wstring lines;
  for (const std::wstring& element : Elements(path))
    if (!element.empty()) lines += element + L"\r\n";
  const HANDLE out = CreateFileW(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE) return kFailed;
  const DWORD bytes = static_cast<DWORD>(lines.size() * sizeof(wchar_t));
  DWORD written = 0;
  const bool whole = WriteFile(out, lines.data(), bytes, &written, nullptr) && written == bytes;
  CloseHandle(out);
  return whole ? 0 : kFailed;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 3 && std::wstring(argv[1]) == L"folders") return WriteFolders(argv[2]);
  if (argc < 4) return kFailed;
  const std::wstring action = argv[1], scope = argv[2], dir = argv[3];
  const Place place = scope == L"all" ? Place{HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment"}
                                      : Place{HKEY_CURRENT_USER, L"Environment"};
  HKEY key = nullptr;
  if (RegCreateKeyExW(place.root, place.key, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return kFailed;
  int status = kFailed;
  bool changed = false;
  if (action == L"add") status = Add(key, dir, changed);
  if (action == L"remove" && argc >= 5) status = Remove(key, dir, _wtoi(argv[4]), changed);
  RegCloseKey(key);
  if (changed)
    SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"Environment"),
                        SMTO_ABORTIFHUNG, 5000, nullptr);
  return status;
}
