#pragma once
// A map from an object's address to a position, in one flat table (open addressing, linear
// probing): the frame clock looks up, adds and removes one entry per animation, and a table of
// nodes cost an allocation and a scattered read for each.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace orv::platform {

class PointerIndex {
 public:
  // The value of `key`, or nullptr. Null keys are never stored.
  std::size_t* find(const void* key) {
    if (!key || slots_.empty()) return nullptr;
    for (std::size_t i = home(key);; i = (i + 1) & mask()) {
      if (slots_[i].key == key) return &slots_[i].value;
      if (!slots_[i].key) return nullptr;
    }
  }
  const std::size_t* find(const void* key) const { return const_cast<PointerIndex*>(this)->find(key); }

  void set(const void* key, std::size_t value) {
    if (!key) return;
    if (std::size_t* v = find(key)) {
      *v = value;
      return;
    }
    if ((size_ + 1) * 2 > slots_.size()) grow();
    place(key, value);
    ++size_;
  }

  bool erase(const void* key) {
    if (!key || slots_.empty()) return false;
    std::size_t i = home(key);
    while (slots_[i].key != key) {
      if (!slots_[i].key) return false;
      i = (i + 1) & mask();
    }
    // Backward shift: later entries of the same run move up, so lookups need no tombstones.
    for (std::size_t j = (i + 1) & mask(); slots_[j].key; j = (j + 1) & mask()) {
      const std::size_t k = home(slots_[j].key);
      // The entry at j may fill the hole at i unless its home lies cyclically in (i, j].
      const bool stays = i <= j ? (i < k && k <= j) : (i < k || k <= j);
      if (stays) continue;
      slots_[i] = slots_[j];
      i = j;
    }
    slots_[i] = Slot{};
    --size_;
    return true;
  }

  void clear() {
    for (Slot& s : slots_) s = Slot{};
    size_ = 0;
  }
  std::size_t size() const { return size_; }

 private:
  struct Slot {
    const void* key = nullptr;
    std::size_t value = 0;
  };
  std::size_t mask() const { return slots_.size() - 1; }
  std::size_t home(const void* key) const {
    // Fibonacci hashing: the top bits of the product spread addresses that share low bits.
    return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(key) * 0x9E3779B97F4A7C15ull) >> shift_);
  }
  void place(const void* key, std::size_t value) {
    std::size_t i = home(key);
    while (slots_[i].key) i = (i + 1) & mask();
    slots_[i] = {key, value};
  }
  void grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    const std::size_t capacity = old.empty() ? 16 : old.size() * 2;
    slots_.resize(capacity);
    shift_ = 64 - __builtin_ctzll(capacity);
    for (const Slot& s : old)
      if (s.key) place(s.key, s.value);
  }

  std::vector<Slot> slots_;
  std::size_t size_ = 0;
  int shift_ = 63;
};

}  // namespace orv::platform
