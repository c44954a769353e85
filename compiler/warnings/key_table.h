#pragma once
// A map from 64-bit keys (bits, as 8 * address + bit) to 32-bit values, in
// one array probed in line: the warnings look a bit up for every write,
// where a node-based map would allocate for each new one.
#include <cstddef>
#include <cstdint>
#include <vector>

class KeyTable {
 public:
  // The value of `key`, made `fresh` when the key is new.
  uint32_t& At(uint64_t key, uint32_t fresh) {
    if (2 * (Count + 1) > Slots.size()) Grow();
    Slot& slot = Slots[IndexOf(key)];
    if (!slot.Used) slot = {key, fresh, true}, ++Count;
    return slot.Value;
  }
  // The value of `key`; `absent` when it has none.
  uint32_t Get(uint64_t key, uint32_t absent) const {
    const uint32_t* value = const_cast<KeyTable*>(this)->Find(key);
    return value ? *value : absent;
  }
  // The value of `key`; null when it has none.
  uint32_t* Find(uint64_t key) {
    if (Slots.empty()) return nullptr;
    Slot& slot = Slots[IndexOf(key)];
    return slot.Used ? &slot.Value : nullptr;
  }

 private:
  struct Slot {
    uint64_t Key = 0;
    uint32_t Value = 0;
    bool Used = false;
  };
  // The slot of `key`, or the free one where it would go.
  size_t IndexOf(uint64_t key) const {
    const size_t mask = Slots.size() - 1;
    size_t i = static_cast<size_t>((key * 0x9E3779B97F4A7C15u) >> 32) & mask;
    while (Slots[i].Used && Slots[i].Key != key) i = (i + 1) & mask;
    return i;
  }
  void Grow() {
    std::vector<Slot> old(Slots.empty() ? 64 : 2 * Slots.size());
    old.swap(Slots);
    for (const Slot& s : old)
      if (s.Used) Slots[IndexOf(s.Key)] = s;
  }

  std::vector<Slot> Slots;  // a power of two of them, at most half used
  size_t Count = 0;
};
