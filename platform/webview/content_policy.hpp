#pragma once
// The content-security policy the in-process scheme serves the interface's documents with.
// Scripts run only from the program's own origin (the module files and their chunks) and
// by their hashes (the inline scripts of the pages); styles as the UI kit injects them;
// connections only to the program's own origin and to the cloud, sign-in and identity
// origins the interface was built for; images also from data:, blob: and https:; no
// plug-in objects, and frames only of the program's own origin.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::shell {

// The interface build's list of the origins it connects to (see ui/contentPolicy.ts).
inline constexpr std::string_view kContentPolicyFile = "/content-policy.json";

// The policy text for the given script hashes ("'sha256-…'") and connection origins.
std::string document_policy(const std::vector<std::string>& script_hashes,
                            const std::vector<std::string>& connect_origins);

// A test build's value of an interface setting, when it gives one.
using GivenSetting = std::function<std::optional<std::string>(const std::string& setting)>;

// The origins of the list in `file`, each entry's own or, where `given` has a value for the
// entry's setting, that value's; unset settings and anything that is not a plain http(s)
// origin are left out. A list that cannot be read gives none.
std::vector<std::string> connect_origins(std::string_view file, const GivenSetting& given);

}  // namespace velmora::shell
