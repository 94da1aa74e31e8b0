#pragma once
// What a tween of the tweening library animates: a display object (built-in properties), any
// object that implements TweenTarget, a TweenValue holding plain named numbers, or an owner
// with accessor functions per property name. A Target never owns its object: a tween of an
// object that is gone stops silently.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/PlatformFwd.h"

namespace orv::platform {}

namespace orv::platform::tween {

// An object whose named numeric properties a tween can read and write. Unknown names return
// false and are left out of the tween.
class TweenTarget {
 public:
  virtual ~TweenTarget() = default;
  virtual bool tweenGet(std::string_view name, double& out) const = 0;
  virtual bool tweenSet(std::string_view name, double value) = 0;
};

// Plain named numbers (a point, a zoom, an angle): any name can be tweened; an absent one reads 0.
class TweenValue : public TweenTarget {
 public:
  TweenValue() = default;
  TweenValue(std::initializer_list<std::pair<const std::string, double>> values) : values_(values) {}

  double get(std::string_view name) const;
  void set(std::string_view name, double value);
  double x() const { return get("x"); }
  double y() const { return get("y"); }

  bool tweenGet(std::string_view name, double& out) const override;
  bool tweenSet(std::string_view name, double value) override;

 private:
  std::map<std::string, double, std::less<>> values_;
};

// Accessors of one property of a custom target. They may use the owner freely: a tween calls
// them only while it holds the owner alive.
struct Accessor {
  std::function<double()> get;
  std::function<void(double)> set;
};
using Accessors = std::vector<std::pair<std::string, Accessor>>;

class Target {
 public:
  Target() = default;

  // A display object: "x", "y", "scaleX", "scaleY", "scale", "rotation" (radians),
  // "rotationDegrees", "alpha", "width", "height", "pivotX", "pivotY" and "visible" (0 or 1).
  template <class T>
    requires std::is_convertible_v<T*, TweenTarget*> || std::is_convertible_v<T*, DisplayObject*>
  Target(const std::shared_ptr<T>& object) {  // NOLINT: implicit on purpose
    if constexpr (std::is_convertible_v<T*, TweenTarget*>) {
      initGeneric(std::static_pointer_cast<TweenTarget>(object));
    } else {
      initDisplay(std::static_pointer_cast<DisplayObject>(object));
    }
  }

  // A custom target: `owner` decides its life, `accessors` give its properties; `key` names it
  // for killTweensOf and overwriting (default: the owner).
  template <class T>
  static Target custom(const std::shared_ptr<T>& owner, Accessors accessors, const void* key = nullptr) {
    Target t;
    t.life_ = owner;
    t.key_ = key ? key : static_cast<const void*>(owner.get());
    t.accessors_ = std::make_shared<const Accessors>(std::move(accessors));
    t.valid_ = owner != nullptr;
    return t;
  }

  static const void* keyOf(const DisplayObject* d);
  static const void* keyOf(const TweenTarget* t) { return t; }

  // The identity of the target object (nullptr for no target).
  const void* key() const { return key_; }
  bool valid() const { return valid_; }
  bool alive() const { return valid_ && !life_.expired(); }
  // Keeps the object alive while a tween works on it; null when it is gone.
  std::shared_ptr<void> lock() const { return life_.lock(); }

  // Only while a lock() is held.
  bool get(std::string_view name, double& out) const;
  bool set(std::string_view name, double value) const;

 private:
  void initDisplay(const DisplayObjectPtr& d);
  void initGeneric(const TweenTargetPtr& t);

  std::weak_ptr<void> life_;
  const void* key_ = nullptr;
  bool valid_ = false;
  DisplayObject* display_ = nullptr;
  // Set by initDisplay, so that plain-value tweens link without the display code.
  bool (*displayGet_)(const DisplayObject&, std::string_view, double&) = nullptr;
  bool (*displaySet_)(DisplayObject&, std::string_view, double) = nullptr;
  TweenTarget* generic_ = nullptr;
  std::shared_ptr<const Accessors> accessors_;
};

}  // namespace orv::platform::tween
