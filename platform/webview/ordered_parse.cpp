#include "platform/webview/ordered_parse.hpp"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velmora::shell {
namespace {

using Member = std::pair<std::string, json>;

// Up to this many keys a search of the members is cheaper than keeping an index.
constexpr std::size_t kIndexFrom = 16;

// The members' positions by key: open addressing over one array of (hash, position)
// pairs, so that an insertion touches one slot, not a node of its own.
class KeyIndex {
 public:
  explicit KeyIndex(const std::vector<Member>& members) : members_(members) {}

  // The position of a member recorded earlier with the key of member `position`;
  // otherwise records `position` and returns nullopt.
  std::optional<std::size_t> add(std::size_t position) {
    if (2 * (count_ + 1) > slots_.size()) grow();
    const std::string& key = members_[position].first;
    const std::uint32_t hash = hash_of(key);
    for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
      Slot& slot = slots_[i];
      if (slot.position == kEmpty) {
        slot = Slot{hash, static_cast<std::uint32_t>(position)};
        ++count_;
        return std::nullopt;
      }
      if (slot.hash == hash && members_[slot.position].first == key) return slot.position;
    }
  }

 private:
  // Half-width slots keep the table small (a message holds far fewer than 2^32 keys).
  static constexpr std::uint32_t kEmpty = 0xffffffffu;
  struct Slot {
    std::uint32_t hash;
    std::uint32_t position;
  };
  static std::uint32_t hash_of(const std::string& key) {
    return static_cast<std::uint32_t>(std::hash<std::string_view>{}(key));
  }

  void grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(std::max<std::size_t>(64, old.size() * 2), Slot{0, kEmpty});
    mask_ = slots_.size() - 1;
    for (const Slot& slot : old) {
      if (slot.position == kEmpty) continue;
      std::size_t i = slot.hash & mask_;
      while (slots_[i].position != kEmpty) i = (i + 1) & mask_;
      slots_[i] = slot;
    }
  }

  const std::vector<Member>& members_;
  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  std::size_t count_ = 0;
};

// One open array or object. An array grows in place in its target; an object's members
// are collected here and moved into the target once it closes, so that the ordered map
// (whose pairs hold a const key and are copied, not moved, when it grows) never grows.
struct Open {
  json* target;
  bool object;
  std::vector<Member> members;
  std::unique_ptr<KeyIndex> index;

  // The place of the value that follows `key`, and whether the key came before.
  std::pair<json*, bool> member(std::string key) {
    if (!index) {
      for (auto& m : members)
        if (m.first == key) return {&m.second, true};
      members.emplace_back(std::move(key), nullptr);
      if (members.size() == kIndexFrom) {
        index = std::make_unique<KeyIndex>(members);
        for (std::size_t i = 0; i < members.size(); ++i) (void)index->add(i);
      }
      return {&members.back().second, false};
    }
    members.emplace_back(std::move(key), nullptr);
    auto earlier = index->add(members.size() - 1);
    if (!earlier) return {&members.back().second, false};
    members.pop_back();
    return {&members[*earlier].second, true};
  }

  void close() {
    if (!object) return;
    json value = json::object();
    auto& map = value.get_ref<json::object_t&>();
    map.reserve(members.size());
    for (auto& [key, v] : members) map.emplace_back(std::move(key), std::move(v));
    *target = std::move(value);
  }
};

// The parser's event sink (nlohmann's SAX interface).
class Builder {
 public:
  explicit Builder(std::vector<std::string>* repeated) : repeated_(repeated) {}

  json root;

  bool null() { return put(nullptr); }
  bool boolean(bool v) { return put(v); }
  bool number_integer(std::int64_t v) { return put(v); }
  bool number_unsigned(std::uint64_t v) { return put(v); }
  bool number_float(double v, const std::string&) { return put(v); }
  bool string(std::string& v) { return put(std::move(v)); }
  bool binary(json::binary_t& v) { return put(std::move(v)); }

  bool start_object(std::size_t) {
    open_.push_back(Open{slot(), true, {}, nullptr});
    return true;
  }
  bool key(std::string& key) {
    const bool outermost = open_.size() == 1;
    const bool note = repeated_ && outermost;
    std::string copy = note ? key : std::string();
    auto [place, seen_before] = open_.back().member(std::move(key));
    next_ = place;
    if (note && seen_before && std::find(repeated_->begin(), repeated_->end(), copy) == repeated_->end())
      repeated_->push_back(std::move(copy));
    return true;
  }
  bool end_object() { return end(); }
  bool start_array(std::size_t) {
    json* target = slot();
    *target = json::array();
    open_.push_back(Open{target, false, {}, nullptr});
    return true;
  }
  bool end_array() { return end(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

 private:
  // Where the next value goes. Places stay valid while their container is open: a
  // container only grows when the value before has been completed.
  json* slot() {
    if (open_.empty()) return &root;
    Open& top = open_.back();
    if (top.object) return next_;
    auto& array = top.target->get_ref<json::array_t&>();
    array.emplace_back();
    return &array.back();
  }
  template <class V>
  bool put(V&& v) {
    *slot() = json(std::forward<V>(v));
    return true;
  }
  bool end() {
    open_.back().close();
    open_.pop_back();
    return true;
  }

  // A deque: an open object's index points at its members, which must not move.
  std::deque<Open> open_;
  json* next_ = nullptr;
  std::vector<std::string>* repeated_;
};

}  // namespace

std::optional<json> parse_ordered_json(std::string_view text, std::vector<std::string>* repeated) {
  Builder builder(repeated);
  if (!json::sax_parse(text.data(), text.data() + text.size(), &builder)) return std::nullopt;
  return std::move(builder.root);
}

}  // namespace velmora::shell
