/*
 * Finds files that would collide on the device. Each name is converted to Windows-1251, its name
 * field is built through upload_stream::NameField, and file indices are grouped by the resulting
 * bytes.
 */
#include "same_name.h"

#include <array>
#include <cstdint>
#include <map>

#include "upload_stream.h"
#include "windows_1251.h"

std::vector<std::vector<size_t>> SameNameFields(const std::vector<std::u16string>& names) {
  std::map<std::array<uint8_t, upload_stream::kNameFieldSize>, std::vector<size_t>> by_field;
  // The map orders by bytes, so this keeps each field's first appearance to return groups in input
  // order. For names {A, B, A2}, where A and A2 give equal fields, the result is {{0, 2}}.
  std::vector<std::array<uint8_t, upload_stream::kNameFieldSize>> order;
  for (size_t i = 0; i < names.size(); ++i) {
    const auto field = upload_stream::NameField(ToWindows1251(names[i]));
    auto& files = by_field[field];
    if (files.empty()) order.push_back(field);
    files.push_back(i);
  }
  std::vector<std::vector<size_t>> groups;
  for (const auto& field : order) {
    if (by_field[field].size() > 1) groups.push_back(by_field[field]);
  }
  return groups;
}
