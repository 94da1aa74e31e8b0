/*
 * Stores, reads and prints the typed values of a message. Reads and writes go through a lookup by
 * key, and the typed reads then check which kind the variant holds instead of converting it. An
 * absent key, a value of another kind and an expired object therefore all end in an empty result,
 * not an exception.
 */
#include "engine/mediator/Message.h"

#include <sstream>

namespace orv {

const Message::Value* Message::find(std::string_view key) const {
  // The map's transparent comparison lets a string_view be looked up without building a string.
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

void Message::erase(std::string_view key) {
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
}

// An existing value is replaced even when the new one is of another kind. Returning the message
// allows calls to be chained.
Message& Message::set(std::string_view key, Value value) {
  auto it = values_.find(key);
  if (it == values_.end())
    values_.emplace(std::string(key), std::move(value));
  else
    it->second = std::move(value);
  return *this;
}

std::optional<platform::Point> Message::getPoint(std::string_view key) const {
  const Value* v = find(key);
  if (!v) return std::nullopt;
  if (const auto* p = std::get_if<platform::Point>(v)) return *p;
  // The height is dropped: a Point3 of (4, 5, 9) reads as (4, 5).
  if (const auto* p3 = std::get_if<Point3>(v)) return platform::Point(p3->x, p3->y);
  return std::nullopt;
}

bool Message::isNull(std::string_view key) const {
  const Value* v = find(key);
  // An absent key gives false, so null and missing stay distinct.
  return v && std::holds_alternative<Null>(*v);
}

bool Message::isString(std::string_view key, std::string_view text) const {
  const Value* v = find(key);
  if (!v) return false;
  const auto* s = std::get_if<std::string>(v);
  return s && *s == text;
}

IsoDisplayObjectPtr Message::getObject(std::string_view key) const {
  const Value* v = find(key);
  if (!v) return nullptr;
  const auto* ref = std::get_if<ObjectRef>(v);
  return ref ? ref->lock() : nullptr;
}

bool Message::holdsObject(std::string_view key, const IsoDisplayObject* object) const {
  auto held = getObject(key);
  // An expired reference locks to null and gives false, even when the object asked about is null
  // too.
  return held && held.get() == object;
}

std::string Message::toString() const {
  std::ostringstream s;
  s << "{";
  bool first = true;
  // The map is ordered, so keys print alphabetically whatever order they were set in, as in
  // {checked: true, order: null}.
  for (const auto& [key, value] : values_) {
    if (!first) s << ", ";
    first = false;
    s << key << ": ";
    std::visit(
        [&s](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, Null>) {
            s << "null";
          } else if constexpr (std::is_same_v<T, bool>) {
            s << (v ? "true" : "false");
          } else if constexpr (std::is_same_v<T, double>) {
            s << v;
          } else if constexpr (std::is_same_v<T, std::string>) {
            s << '"' << v << '"';
          } else if constexpr (std::is_same_v<T, platform::Point>) {
            s << "(" << v.x << ", " << v.y << ")";
          } else if constexpr (std::is_same_v<T, Point3>) {
            s << v.toString();
          } else if constexpr (std::is_same_v<T, MaskDirection>) {
            s << v.toString();
          } else if constexpr (std::is_same_v<T, std::vector<double>>) {
            s << "[";
            for (std::size_t i = 0; i < v.size(); ++i) s << (i ? ", " : "") << v[i];
            s << "]";
          } else {
            // The only kind left here is the weak object reference, which is tested without
            // locking it.
            s << (v.expired() ? "<gone>" : "<object>");
          }
        },
        value);
  }
  s << "}";
  return s.str();
}

}  // namespace orv
