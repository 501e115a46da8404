#pragma once
// The compiled-in asset table, written at build time by velmora_asset_gen.

#include "platform/context/asset_table.hpp"

namespace velmora::generated {
AssetTable asset_table();
}
