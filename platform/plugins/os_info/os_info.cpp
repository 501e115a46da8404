/*
 * Publishes facts about the system by two routes: a script that defines a frozen global at
 * document start, and commands that answer one fact each. Both use the copy stored at
 * construction, so they agree. The locale is the exception: it is read anew on each call and is
 * absent from the global.
 */
#include "platform/plugins/os_info/os_info.hpp"

#include <sys/utsname.h>

#include <glib.h>

namespace velmora::plugins {

OsFacts current_os_facts() {
  OsFacts facts;
  struct utsname names {};
  // If uname fails, version and arch stay empty and the other facts keep their defaults.
  if (uname(&names) == 0) {
    facts.version = names.release;
    facts.arch = names.machine;
  }
  return facts;
}

std::string locale_tag(const std::string& posix_locale) {
  // "en_US.UTF-8@euro" -> "en-US"
  std::string tag = posix_locale.substr(0, posix_locale.find_first_of(".@"));
  // The suffix is already cut, so "C.UTF-8" arrives here as "C" and counts as no locale.
  if (tag.empty() || tag == "C" || tag == "POSIX") return {};
  for (auto& c : tag)
    if (c == '_') c = '-';
  return tag;
}

std::string os_global_script(const OsFacts& facts) {
  shell::json value = {{"platform", facts.platform},
                       {"os_type", facts.os_type},
                       {"family", facts.family},
                       {"version", facts.version},
                       {"arch", facts.arch},
                       {"exe_extension", facts.exe_extension},
                       {"eol", facts.eol}};
  // The JSON text serves as a script literal, with the line break in eol escaped. Freezing
  // protects the fields; the property flags protect the global itself.
  return std::string("Object.defineProperty(window, '") + kOsGlobal + "', { value: Object.freeze(" + value.dump() +
         "), writable: false, enumerable: false, configurable: false });";
}

OsInfo::OsInfo(OsFacts facts) : facts_(std::move(facts)) {}

std::vector<std::string> OsInfo::document_start_scripts() const { return {os_global_script(facts_)}; }

bool OsInfo::handle(shell::AppHandle&, shell::Call& call) {
  const auto& n = call.name;
  if (n == "platform") call.reply.resolve(facts_.platform);
  else if (n == "os_type") call.reply.resolve(facts_.os_type);
  else if (n == "family") call.reply.resolve(facts_.family);
  else if (n == "version") call.reply.resolve(facts_.version);
  else if (n == "arch") call.reply.resolve(facts_.arch);
  else if (n == "exe_extension") call.reply.resolve(facts_.exe_extension);
  else if (n == "locale") {
    auto tag = locale_tag(g_get_language_names()[0]);
    call.reply.resolve(tag.empty() ? shell::json(nullptr) : shell::json(tag));
  } else return false;
  return true;
}

}  // namespace velmora::plugins
