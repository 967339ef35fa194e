// Whether a text holds a part, for narrow and wide texts alike.
#pragma once

template <typename Text, typename Part>
bool Contains(const Text& text, const Part& part) {
  return text.find(part) != Text::npos;
}
