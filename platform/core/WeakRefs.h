#pragma once
// Lists that refer to objects without owning them.
#include <memory>
#include <vector>

namespace orv::platform {

// The objects of the list that still live, in list order.
template <class T>
std::vector<std::shared_ptr<T>> lockAll(const std::vector<std::weak_ptr<T>>& list) {
  std::vector<std::shared_ptr<T>> out;
  out.reserve(list.size());
  for (auto& w : list)
    if (auto p = w.lock()) out.push_back(std::move(p));
  return out;
}

}  // namespace orv::platform
