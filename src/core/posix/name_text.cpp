/*
 * Converts text with iconv: UTF-16 to Windows-1251 for the device's name, and UTF-8 to UTF-16 for
 * command-line arguments. Each unit that cannot be converted is replaced, and conversion goes on.
 */
#include "name_text.h"

#include <bit>
#include <cerrno>
#include <iconv.h>
#include <stdexcept>
#include <algorithm>
#include <cstring>

namespace {

// The native byte order lets the output bytes be copied straight into char16_t units, and an
// explicitly ordered name adds no byte-order mark.
constexpr const char* kUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " + to);
    }
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts in; at an invalid or unconvertible unit calls on_bad(in, left), which appends
  // the replacement to out and returns how many input bytes to skip.
  template <typename OnBad>
  std::string Run(const char* in, size_t left, OnBad on_bad) {
    std::string out;
    char chunk[256];
    while (left > 0) {
      char* dst = chunk;
      size_t room = sizeof chunk;
      const size_t rc = iconv(cd_, const_cast<char**>(&in), &left, &dst, &room);
      out.append(chunk, static_cast<size_t>(dst - chunk));
      if (rc != static_cast<size_t>(-1)) continue;
      // E2BIG only means the 256-byte chunk is full; it was appended already, so the loop converts
      // on from where iconv stopped.
      if (errno == E2BIG) continue;
      // EILSEQ, or EINVAL for a sequence cut short at the end of the text.
      const size_t skip = std::min(left, on_bad(in, left, out));
      in += skip;
      left -= skip;
      // Clears the converter's shift state after the skip, so the next sequence is read from a
      // fresh start.
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
  }

 private:
  iconv_t cd_;
};

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

std::string ToWindows1251(std::u16string_view text) {
  Converter converter("WINDOWS-1251", kUtf16);
  return converter.Run(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t),
                       [](const char* in, size_t left, std::string& out) -> size_t {
                         out += '?';
                         char16_t units[2] = {};
                         const size_t have = std::min<size_t>(left / sizeof(char16_t), 2);
                         std::memcpy(units, in, have * sizeof(char16_t));
                         const bool pair = have == 2 && IsHighSurrogate(units[0]) && IsLowSurrogate(units[1]);
                         // A surrogate pair such as D83D DE00 gives one "?" and skips four bytes;
                         // any other unit gives "?" and skips two.
                         return (pair ? 2 : 1) * sizeof(char16_t);
                       });
}

std::u16string Utf8ToUtf16(std::string_view text) {
  Converter converter(kUtf16, "UTF-8");
  const std::string bytes = converter.Run(text.data(), text.size(),
                                          [](const char*, size_t, std::string& out) -> size_t {
                                            const char16_t replacement = u'\uFFFD';
                                            out.append(reinterpret_cast<const char*>(&replacement),
                                                       sizeof replacement);
                                            // Each invalid byte becomes its own U+FFFD, so the
                                            // bytes FF FE give two replacements.
                                            return 1;
                                          });
  // The byte count is even, since every unit in bytes is two bytes written by iconv or by the
  // replacement.
  std::u16string result(bytes.size() / sizeof(char16_t), u'\0');
  std::memcpy(result.data(), bytes.data(), result.size() * sizeof(char16_t));
  return result;
}
