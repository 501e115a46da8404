/*
 * Runs fit_inside over a table of window frames against one fixed work area and compares the whole
 * resulting rectangle, so an unwanted change of size fails as surely as a wrong position.
 */
#include "platform/plugins/window/placement.hpp"

#include <gtest/gtest.h>

namespace velmora::plugins {
namespace {

struct FitCase {
  // Becomes the suffix of the generated test's name, so it must be unique and hold only letters,
  // digits and underscores.
  const char* name;
  Rect frame;
  Rect expected;
};

class FitInside : public ::testing::TestWithParam<FitCase> {};

// A 1920 × 1080 work area below a 30-pixel panel.
constexpr Rect kArea{0, 30, 1920, 1050};

TEST_P(FitInside, KeepsWhatFitsAndMovesOnlyAsFarAsItMust) {
  EXPECT_EQ(fit_inside(GetParam().frame, kArea), GetParam().expected);
}

// In "right", 1500 + 800 = 2300 passes the edge at 1920 by 380, so x becomes 1120.
INSTANTIATE_TEST_SUITE_P(
    Cases, FitInside,
    ::testing::Values(FitCase{"inside", {100, 100, 800, 600}, {100, 100, 800, 600}},
                      // The window the staff exit left behind: bottom edge 178 px below the screen.
                      FitCase{"below", {201, 208, 1602, 1025}, {201, 55, 1602, 1025}},
                      FitCase{"right", {1500, 100, 800, 600}, {1120, 100, 800, 600}},
                      FitCase{"above_left", {-300, -50, 800, 600}, {0, 30, 800, 600}},
                      FitCase{"under_the_panel", {50, 0, 800, 600}, {50, 30, 800, 600}},
                      FitCase{"larger_than_the_area", {-10, -10, 2500, 1400}, {0, 30, 1920, 1050}},
                      FitCase{"exactly_the_area", {0, 30, 1920, 1050}, {0, 30, 1920, 1050}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora::plugins
