#pragma once
// Levelled diagnostics with fixed message texts. The program installs a console sink
// at warn level by default; VELMORA_LOG=trace|debug|info lowers it for developers.

#include <cstdlib>
#include <string_view>

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace velmora::log {

// The program's console sink: standard error, warn and above unless VELMORA_LOG names
// another level (trace, debug, info, warn, error, critical, off).
inline void install_console_sink() {
  auto logger = spdlog::stderr_color_mt("velmora");
  spdlog::set_default_logger(logger);
  spdlog::set_level(spdlog::level::warn);
  if (const char* wanted = std::getenv("VELMORA_LOG")) {
    auto level = spdlog::level::from_str(wanted);
    if (level != spdlog::level::off || std::string_view(wanted) == "off") spdlog::set_level(level);
  }
}

template <class... A>
void trace(spdlog::format_string_t<A...> f, A&&... a) {
  spdlog::trace(f, std::forward<A>(a)...);
}
template <class... A>
void debug(spdlog::format_string_t<A...> f, A&&... a) {
  spdlog::debug(f, std::forward<A>(a)...);
}
template <class... A>
void info(spdlog::format_string_t<A...> f, A&&... a) {
  spdlog::info(f, std::forward<A>(a)...);
}
template <class... A>
void warn(spdlog::format_string_t<A...> f, A&&... a) {
  spdlog::warn(f, std::forward<A>(a)...);
}
template <class... A>
void error(spdlog::format_string_t<A...> f, A&&... a) {
  spdlog::error(f, std::forward<A>(a)...);
}

}  // namespace velmora::log
