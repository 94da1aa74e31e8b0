#pragma once
// Typed references to an object from inside its own members. The object derives from
// std::enable_shared_from_this through some base; these hand back the caller's own type, or the
// base named as in sharedSelf<Base>(this), without a cast at every call.
#include <memory>

namespace orv::platform {

// Throws std::bad_weak_ptr while no shared_ptr owns the object (in its constructor, say).
template <class T>
std::shared_ptr<T> sharedSelf(T* self) {
  return std::static_pointer_cast<T>(self->shared_from_this());
}

// Empty while no shared_ptr owns the object, and once its destruction has begun.
template <class T>
std::weak_ptr<T> weakSelf(T* self) {
  return std::static_pointer_cast<T>(self->weak_from_this().lock());
}

}  // namespace orv::platform
