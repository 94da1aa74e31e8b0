#pragma once
// The message passed between placed objects and the mediator: a small key-value record whose
// values are typed. An absent key is told from a present one; a record kept and sent again
// keeps every key set for earlier sends. Objects are held weakly, so a message never keeps a
// disposed object alive.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "GameFwd.h"
#include "engine/data/MaskDirection.h"
#include "engine/geom/Point3.h"
#include "platform/display/Geom.h"

namespace orv {

// The keys in use.
namespace msgkey {
inline constexpr std::string_view sender = "sender";
inline constexpr std::string_view order = "order";
inline constexpr std::string_view state = "state";
inline constexpr std::string_view checked = "checked";
inline constexpr std::string_view heroState = "heroState";
inline constexpr std::string_view place = "place";
inline constexpr std::string_view nextPlace = "nextPlace";
inline constexpr std::string_view objectOnTile = "objectOnTile";
inline constexpr std::string_view objectOnPlace = "objectOnPlace";
inline constexpr std::string_view energy = "energy";
inline constexpr std::string_view position = "position";
inline constexpr std::string_view mask = "mask";
inline constexpr std::string_view destPosition = "destPosition";
inline constexpr std::string_view angle = "angle";
inline constexpr std::string_view catchedObject = "catchedObject";
}  // namespace msgkey

class Message {
 public:
  struct Null {
    bool operator==(const Null&) const = default;
  };
  using ObjectRef = std::weak_ptr<IsoDisplayObject>;
  // Null is a key that is present with no value (an `order` of nothing).
  using Value = std::variant<Null, bool, double, std::string, platform::Point, Point3, MaskDirection,
                             std::vector<double>, ObjectRef>;

  Message() = default;

  bool has(std::string_view key) const { return values_.find(key) != values_.end(); }
  const Value* find(std::string_view key) const;
  std::size_t size() const { return values_.size(); }
  bool empty() const { return values_.empty(); }
  void erase(std::string_view key);
  void clear() { values_.clear(); }

  Message& set(std::string_view key, Value value);
  // Overloads for the plain kinds, so that a bool never turns into a number and a number never
  // into a bool.
  Message& set(std::string_view key, bool flag) { return set(key, Value(flag)); }
  Message& set(std::string_view key, double number) { return set(key, Value(number)); }
  Message& set(std::string_view key, std::string text) { return set(key, Value(std::move(text))); }
  Message& set(std::string_view key, const char* text) { return set(key, Value(std::string(text))); }
  Message& set(std::string_view key, std::string_view text) { return set(key, Value(std::string(text))); }
  template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) Message& set(std::string_view key, T number) {
    return set(key, Value(static_cast<double>(number)));
  }
  Message& setNull(std::string_view key) { return set(key, Value(Null{})); }
  // Stores the object weakly; any object derived from IsoDisplayObject converts.
  Message& setObject(std::string_view key, const IsoDisplayObjectPtr& object) {
    return set(key, Value(ObjectRef(object)));
  }

  // Typed reads: nothing when the key is absent or holds another kind of value.
  std::optional<std::string> getString(std::string_view key) const { return read<std::string>(key); }
  std::optional<bool> getBool(std::string_view key) const { return read<bool>(key); }
  std::optional<double> getNumber(std::string_view key) const { return read<double>(key); }
  std::optional<platform::Point> getPoint(std::string_view key) const;  // a Point3 reads as its x, y
  std::optional<Point3> getPoint3(std::string_view key) const { return read<Point3>(key); }
  std::optional<MaskDirection> getMask(std::string_view key) const { return read<MaskDirection>(key); }
  std::optional<std::vector<double>> getNumbers(std::string_view key) const { return read<std::vector<double>>(key); }
  bool isNull(std::string_view key) const;
  bool isString(std::string_view key, std::string_view text) const;  // present, a string, equal

  // The object under the key while it lives; empty when absent, another kind or gone.
  IsoDisplayObjectPtr getObject(std::string_view key) const;
  // The same, cast to a class derived from IsoDisplayObject (empty when it is not one).
  template <class T>
  std::shared_ptr<T> getObjectAs(std::string_view key) const {
    return std::dynamic_pointer_cast<T>(getObject(key));
  }
  // True when the key holds exactly this object (it need not be alive for a false answer).
  bool holdsObject(std::string_view key, const IsoDisplayObject* object) const;

  std::string toString() const;

 private:
  template <class T>
  std::optional<T> read(std::string_view key) const {
    const Value* v = find(key);
    if (!v) return std::nullopt;
    if (const T* p = std::get_if<T>(v)) return *p;
    return std::nullopt;
  }

  std::map<std::string, Value, std::less<>> values_;
};

}  // namespace orv
