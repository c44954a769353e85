#pragma once
// What every program model writes the same way: the first byte of the
// program header, the end mark behind the code and the percentage lines of
// the statistics.
#include <cstdint>
#include <string>
#include <vector>

// The first byte of the program header, whatever the model's layout.
inline constexpr uint8_t kHeaderMark = 0x50;

// The bytes right behind the code area, by which the firmware knows a
// complete object image.
inline constexpr uint8_t kEndMark[] = {0x00, 0xFF, 0xAA, 0x55, 0xAA, 0x55, 0xFF, 0x00};

// Writes the end mark from `at`.
void PutEndMark(std::vector<uint8_t>& image, uint32_t at);

// "`label` N%" with CR LF: `used` of `total` in whole percent, rounded down.
std::string UsagePercentage(const char* label, uint64_t used, uint64_t total);
