#pragma once
// Levelled diagnostics with fixed message texts. The program installs a console sink
// at warn level by default; VELMORA_LOG=trace|debug|info lowers it for developers.

#include <spdlog/spdlog.h>

namespace velmora::log {

template <class... A>
void trace(spdlog::format_string_t<A...> f, A&&... a) { spdlog::trace(f, std::forward<A>(a)...); }
template <class... A>
void debug(spdlog::format_string_t<A...> f, A&&... a) { spdlog::debug(f, std::forward<A>(a)...); }
template <class... A>
void info(spdlog::format_string_t<A...> f, A&&... a) { spdlog::info(f, std::forward<A>(a)...); }
template <class... A>
void warn(spdlog::format_string_t<A...> f, A&&... a) { spdlog::warn(f, std::forward<A>(a)...); }
template <class... A>
void error(spdlog::format_string_t<A...> f, A&&... a) { spdlog::error(f, std::forward<A>(a)...); }

}  // namespace velmora::log
