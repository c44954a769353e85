#pragma once
// Names numbered from 0 in the order first seen, found through one array
// probed in line: a program may name tens of thousands of labels, and a
// node-based map would allocate for each and hash its name with a call.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

class NameTable {
 public:
  static constexpr uint32_t kAbsent = UINT32_MAX;

  // The number of `name`, given it when new.
  uint32_t Id(std::string_view name) {
    if (2 * (Count() + 1) > Slots.size()) Grow();
    const uint32_t hash = HashOf(name);
    uint32_t& slot = Slots[IndexOf(name, hash)];
    if (slot == 0) {
      Chars.append(name);
      Ends.push_back(static_cast<uint32_t>(Chars.size()));
      Hashes.push_back(hash);
      slot = Count();
    }
    return slot - 1;
  }
  // The number of `name`; kAbsent when it has none.
  uint32_t Find(std::string_view name) const {
    if (Slots.empty()) return kAbsent;
    return Slots[IndexOf(name, HashOf(name))] - 1;
  }
  std::string_view Name(uint32_t id) const {
    const uint32_t begin = id == 0 ? 0 : Ends[id - 1];
    return std::string_view(Chars).substr(begin, Ends[id] - begin);
  }
  uint32_t Count() const { return static_cast<uint32_t>(Ends.size()); }

 private:
  // Eight bytes at a time; a label's name is short.
  static uint32_t HashOf(std::string_view name) {
    uint64_t h = name.size() * 0x9E3779B97F4A7C15u;
    size_t i = 0;
    for (; i + 8 <= name.size(); i += 8) {
      uint64_t w;
      std::memcpy(&w, name.data() + i, 8);
      h = (h ^ w) * 0xFF51AFD7ED558CCDu;
    }
    if (i < name.size()) {
      uint64_t w = 0;
      std::memcpy(&w, name.data() + i, name.size() - i);
      h = (h ^ w) * 0xFF51AFD7ED558CCDu;
    }
    // The last bytes of a name reach only the high bits so far: fold them
    // down, and keep the bits that every byte reaches.
    h ^= h >> 32;
    return static_cast<uint32_t>((h * 0x9E3779B97F4A7C15u) >> 32);
  }
  // The slot of `name`, or the free one where it would go.
  size_t IndexOf(std::string_view name, uint32_t hash) const {
    const size_t mask = Slots.size() - 1;
    size_t i = hash & mask;
    while (Slots[i] != 0 && (Hashes[Slots[i] - 1] != hash || Name(Slots[i] - 1) != name)) i = (i + 1) & mask;
    return i;
  }
  void Grow() {
    std::vector<uint32_t> old(Slots.empty() ? 64 : 2 * Slots.size());
    old.swap(Slots);
    const size_t mask = Slots.size() - 1;
    for (uint32_t id = 0; id < Count(); ++id) {
      size_t i = Hashes[id] & mask;
      while (Slots[i] != 0) i = (i + 1) & mask;
      Slots[i] = id + 1;
    }
  }

  std::vector<uint32_t> Slots;  // a name's number + 1, 0 when free; a power of two, at most half used
  std::string Chars;            // the names one after another
  std::vector<uint32_t> Ends;   // where each ends in Chars
  std::vector<uint32_t> Hashes;
};
