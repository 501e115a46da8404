#pragma once
// The BlueZ stand-in, started for one test of the plug-in over the BlueZ backend.

#include "standins/bluez/mock_bluez.hpp"

namespace velmora::gattway::testing {
using velmora::standin::MockBluez;
}  // namespace velmora::gattway::testing
