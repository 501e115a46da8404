#include "platform/webview/ordered_parse.hpp"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace velmora::shell {
namespace {

using ojson = nlohmann::ordered_json;
using Member = std::pair<std::string, ojson>;

// Up to this many keys a search of the members is cheaper than keeping an index.
constexpr std::size_t kIndexFrom = 16;

// A set of member positions, hashed and compared by the member's key.
struct ByKey {
  const std::vector<Member>* members;
  std::size_t operator()(std::size_t i) const { return std::hash<std::string_view>{}((*members)[i].first); }
};
struct SameKey {
  const std::vector<Member>* members;
  bool operator()(std::size_t a, std::size_t b) const { return (*members)[a].first == (*members)[b].first; }
};
using KeyIndex = std::unordered_set<std::size_t, ByKey, SameKey>;

// One open array or object. An array grows in place in its target; an object's members
// are collected here and moved into the target once it closes, so that the ordered map
// (whose pairs hold a const key and are copied, not moved, when it grows) never grows.
struct Open {
  ojson* target;
  bool object;
  std::vector<Member> members;
  std::unique_ptr<KeyIndex> index;

  // The place of the value that follows `key`.
  ojson& member(std::string key) {
    if (!index) {
      for (auto& m : members)
        if (m.first == key) return m.second;
      members.emplace_back(std::move(key), nullptr);
      if (members.size() == kIndexFrom) {
        index = std::make_unique<KeyIndex>(4 * kIndexFrom, ByKey{&members}, SameKey{&members});
        for (std::size_t i = 0; i < members.size(); ++i) index->insert(i);
      }
      return members.back().second;
    }
    members.emplace_back(std::move(key), nullptr);
    auto [at, fresh] = index->insert(members.size() - 1);
    if (fresh) return members.back().second;
    members.pop_back();
    return members[*at].second;
  }

  void close() {
    if (!object) return;
    ojson value = ojson::object();
    auto& map = value.get_ref<ojson::object_t&>();
    map.reserve(members.size());
    for (auto& [key, v] : members) map.emplace_back(std::move(key), std::move(v));
    *target = std::move(value);
  }
};

// The parser's event sink (nlohmann's SAX interface).
class Builder {
 public:
  ojson root;

  bool null() { return put(nullptr); }
  bool boolean(bool v) { return put(v); }
  bool number_integer(std::int64_t v) { return put(v); }
  bool number_unsigned(std::uint64_t v) { return put(v); }
  bool number_float(double v, const std::string&) { return put(v); }
  bool string(std::string& v) { return put(std::move(v)); }
  bool binary(ojson::binary_t& v) { return put(std::move(v)); }

  bool start_object(std::size_t) {
    open_.push_back(Open{slot(), true, {}, nullptr});
    return true;
  }
  bool key(std::string& key) {
    next_ = &open_.back().member(std::move(key));
    return true;
  }
  bool end_object() { return end(); }
  bool start_array(std::size_t) {
    ojson* target = slot();
    *target = ojson::array();
    open_.push_back(Open{target, false, {}, nullptr});
    return true;
  }
  bool end_array() { return end(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

 private:
  // Where the next value goes. Places stay valid while their container is open: a
  // container only grows when the value before has been completed.
  ojson* slot() {
    if (open_.empty()) return &root;
    Open& top = open_.back();
    if (top.object) return next_;
    auto& array = top.target->get_ref<ojson::array_t&>();
    array.emplace_back();
    return &array.back();
  }
  template <class V>
  bool put(V&& v) {
    *slot() = ojson(std::forward<V>(v));
    return true;
  }
  bool end() {
    open_.back().close();
    open_.pop_back();
    return true;
  }

  // A deque: an open object's index points at its members, which must not move.
  std::deque<Open> open_;
  ojson* next_ = nullptr;
};

}  // namespace

std::optional<nlohmann::ordered_json> parse_ordered_json(std::string_view text) {
  Builder builder;
  if (!ojson::sax_parse(text.data(), text.data() + text.size(), &builder)) return std::nullopt;
  return std::move(builder.root);
}

}  // namespace velmora::shell
