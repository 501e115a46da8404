/*
 * Carries a value or an error out of a function, to be tested before use. fail wraps a text in
 * Err, which converts to a Result with any value type as long as the error type fits. The void
 * form stores a flag and an error instead of a variant.
 */
#pragma once
// Failures are values: a Result holds either the value or the error (by default the
// text that reaches the page).

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace velmora {

// The wrapper keeps an error distinct from a value when both are strings.
template <class E>
struct Err {
  E error;
};
template <class E>
Err(E) -> Err<E>;
inline Err<std::string> fail(std::string text) { return Err<std::string>{std::move(text)}; }

template <class T, class E = std::string>
class [[nodiscard]] Result {
 public:
  // Selected by index, because T and E may be the same type.
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}  // NOLINT(implicit)
  template <class F, class = std::enable_if_t<std::is_convertible_v<F, E>>>
  Result(Err<F> err) : state_(std::in_place_index<1>, E(std::move(err.error))) {}  // NOLINT

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }
  // Throws std::bad_variant_access if the result holds an error.
  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() { return value(); }
  const E& error() const { return std::get<1>(state_); }
  E&& take_error() { return std::get<1>(std::move(state_)); }

 private:
  std::variant<T, E> state_;
};

template <class E>
class [[nodiscard]] Result<void, E> {
 public:
  Result() = default;
  template <class F, class = std::enable_if_t<std::is_convertible_v<F, E>>>
  Result(Err<F> err) : error_(E(std::move(err.error))), failed_(true) {}  // NOLINT

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  // Unlike the general form, this does not throw on success but returns a default-constructed
  // error.
  const E& error() const { return error_; }
  E&& take_error() { return std::move(error_); }

 private:
  E error_{};
  bool failed_ = false;
};

using Status = Result<void>;

}  // namespace velmora
