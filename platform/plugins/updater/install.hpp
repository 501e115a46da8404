#pragma once
// Replacing the program file in one step: the new bytes go to a temporary file beside it,
// which is then renamed over it, so a reader sees either the old file or the new one.

#include <cstdint>
#include <span>
#include <string>

#include "platform/core/result.hpp"

namespace velmora::plugins {

// Refused with a clear text where the user cannot write the file's folder or the file.
// On any failure the program file is unchanged and no temporary file remains.
Status replace_program_file(const std::string& target, std::span<const std::uint8_t> bytes);

}  // namespace velmora::plugins
