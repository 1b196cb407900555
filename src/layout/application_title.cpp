#include "layout/application_title.h"

namespace layout {

std::u16string ApplicationTitle(std::u16string_view programPath,
                                const std::function<std::u16string(std::u16string_view)>& lower) {
  std::u16string_view name = programPath.substr(programPath.rfind(u'/') + 1);
  name = name.substr(0, name.find(u'.'));
  if (name.empty()) return {};
  // The first character may be a surrogate pair; keep it whole.
  const size_t first = name[0] >= 0xD800 && name[0] < 0xDC00 && name.size() > 1 ? 2 : 1;
  return std::u16string(name.substr(0, first)) + lower(name.substr(first));
}

}  // namespace layout
