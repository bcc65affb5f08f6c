/*
 * Checks which plan positions planOf marks for a set of test choices, with or without a dedicated
 * weigher, and which axles it flags for the park brake. marked() turns a plan into the list of its
 * nonzero positions, so each case is compared as one vector.
 */
#include "booking/test_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace inspline {

namespace {

std::vector<int> marked(const TestPlan& plan) {
    std::vector<int> positions;
    for (std::size_t pos = 0; pos < plan.positions.size(); ++pos) {
        if (plan.positions[pos] != 0) {
            positions.push_back(static_cast<int>(pos));
        }
    }
    return positions;
}

// A first inspection of two axles with side slip and suspension, and with both brake items on
// axles 1 and 2.
TestChoices everyItemOfTwoAxles() {
    TestChoices c;
    c.firstInspection = true;
    c.axleCount = 2;
    c.sideSlip = true;
    c.suspension = true;
    c.serviceBrake = {true, true, false, false, false};
    c.parkBrake = true;
    c.parkAxle = {true, true, false, false, false};
    return c;
}

TEST(TestPlan, ChoicesMarkTheirPositionsBetweenStartAndEnd) {
    struct Case {
        std::string name;
        TestChoices choices;
        std::int32_t dedicWeigher;
        std::vector<int> positions;
        std::uint8_t parkBrakeAxles;
    };
    std::vector<Case> cases;
    cases.push_back({"two axles, every item, plates weigh",
                     everyItemOfTwoAxles(),
                     0,
                     {0, 1, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 32, 36},
                     0b11});
    // With a dedicated weigher (1) the plan drops 7, 8, 12 and 13, which the plate weighing of the
    // case above marks.
    cases.push_back({"two axles, every item, dedicated weigher",
                     everyItemOfTwoAxles(),
                     1,
                     {0, 1, 6, 9, 10, 11, 14, 15, 32, 36},
                     0b11});
    TestChoices secondParkAxle = everyItemOfTwoAxles();
    secondParkAxle.parkAxle = {false, true, false, false, false};
    // Clearing axle 1's park flag removes position 10 and leaves only bit 1 in parkBrakeAxles,
    // since bit i stands for axle i+1.
    cases.push_back(
        {"park brake of axle 2 only", secondParkAxle, 1, {0, 1, 6, 9, 11, 14, 15, 32, 36}, 0b10});
    TestChoices parkAxlesWithoutItem = everyItemOfTwoAxles();
    parkAxlesWithoutItem.parkBrake = false;
    // Park axles count only when parkBrake is set: positions 10 and 15 go and the mask is 0.
    cases.push_back({"park axles without the park item",
                     parkAxlesWithoutItem,
                     1,
                     {0, 1, 6, 9, 11, 14, 32, 36},
                     0});
    TestChoices sideSlipReinspection;
    sideSlipReinspection.axleCount = 2;
    sideSlipReinspection.sideSlip = true;
    // This re-inspection lacks position 6, which every first inspection here marks.
    cases.push_back(
        {"re-inspection with side slip only", sideSlipReinspection, 0, {0, 1, 32, 36}, 0});
    TestChoices fiveAxles;
    fiveAxles.firstInspection = true;
    fiveAxles.axleCount = 5;
    fiveAxles.serviceBrake = {false, false, false, false, true};
    fiveAxles.parkBrake = true;
    fiveAxles.parkAxle = {false, false, false, false, true};
    cases.push_back(
        {"five axles weigh each", fiveAxles, 1, {0, 6, 11, 16, 19, 22, 23, 24, 32, 36}, 0b10000});
    TestChoices oneAxle;
    oneAxle.firstInspection = true;
    oneAxle.axleCount = 1;
    cases.push_back({"one axle, no item", oneAxle, 1, {0, 6, 32, 36}, 0});

    for (const Case& c : cases) {
        const TestPlan plan = planOf(c.choices, c.dedicWeigher);
        EXPECT_EQ(marked(plan), c.positions) << c.name;
        EXPECT_EQ(plan.parkBrakeAxles, c.parkBrakeAxles) << c.name;
    }
}

} // namespace

} // namespace inspline
