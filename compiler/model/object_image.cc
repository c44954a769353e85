#include "compiler/model/object_image.h"

#include <algorithm>
#include <iterator>

void PutEndMark(std::vector<uint8_t>& image, uint32_t at) {
  std::copy(std::begin(kEndMark), std::end(kEndMark), image.begin() + at);
}

std::string UsagePercentage(const char* label, uint64_t used, uint64_t total) {
  return std::string(label) + " " + std::to_string(used * 100 / total) + "%\r\n";
}
