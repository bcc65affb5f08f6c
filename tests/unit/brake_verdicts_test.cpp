/*
 * Checks the brake arithmetic and the service and park verdicts on their own, with stored rows
 * built in memory. Each case feeds a check to a verdict function and compares the returned code,
 * and for a passed service check also the axle weights the function writes back.
 */
#include "judgement/brake_verdicts.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>

namespace inspline {

namespace {

// The difference is taken against the larger force, whichever side it is on. For example, 3000 and
// 2250 give 750 of 3000, which is 25 %, and 3000 and 2248 give 752 of 3000, which is 25.0667 %.
// Two zero forces give 0 rather than a division by zero.
TEST(BrakeJudgement, ImbalanceInPercentOfTheLargerForce) {
    const struct {
        std::int32_t left, right;
        float expected;
    } cases[] = {
        {3000, 2250, 25.0f}, {3000, 2248, 25.066668f}, {2248, 3000, 25.066668f},
        {0, 500, 100.0f},    {500, 0, 100.0f},         {0, 0, 0.0f}, // no force, no difference
        {1000, 1000, 0.0f},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(brakeImbalance(c.left, c.right), c.expected) << c.left << " " << c.right;
    }
}

// The verdicts from a stored row, without a database: a row of two axles of 1000 and 800 kg
// with the columns given.
TEST(BrakeJudgement, VerdictsRestOnTheStoredRowAndTheirInputs) {
    // A null value becomes a column that is present but empty (std::nullopt), which the verdict
    // must tell apart from a column that is absent.
    const auto row = [](std::initializer_list<std::pair<const char*, const char*>> columns) {
        DbRow r{{"AxleWeight1", "1000"}, {"AxleWeight2", "800"}};
        for (const auto& [name, value] : columns) {
            r[name] = value == nullptr ? std::nullopt : std::optional<std::string>(value);
        }
        return r;
    };
    // Summed, these forces come to 10600 N for the 1800 kg of both axles, which is the 60.1 %
    // named below.
    const DbRow strong =
        row({{"BFLAx1", "3000"}, {"BFRAx1", "3000"}, {"BFLAx2", "2300"}, {"BFRAx2", "2300"}});
    const struct {
        const char* label;
        ServiceBrakeCheck check;
        std::uint32_t verdict;
    } service[] = {
        {"axle only", {3000, 2248, false, false, std::nullopt, std::nullopt}, imbalanceTooLarge},
        {"waits for a later axle", {3000, 2248, true, true, 2, strong}, imbalanceTooLarge},
        {"60.1 % of the weight force", {2300, 2300, true, false, 2, strong}, 0},
        {"a force missing",
         {2300, 2300, true, false, 2, row({{"BFLAx1", "3000"}, {"BFRAx1", nullptr}})},
         serviceCheckImpossible},
        {"no row", {2300, 2300, true, false, 2, std::nullopt}, serviceCheckImpossible},
        {"no axle count", {2300, 2300, true, false, std::nullopt, strong}, serviceCheckImpossible},
    };
    for (const auto& c : service) {
        // The weights start at 1 so the test can see which entries the verdict overwrites. After a
        // pass it expects axles 1 and 2 read from the row, entries 3 to 5 cleared and the last
        // entry left at 1.
        AxleWeights weights{0, 1, 1, 1, 1, 1, 1};
        EXPECT_EQ(serviceBrakeVerdict(c.check, weights), c.verdict) << c.label;
        if (c.verdict == 0) {
            EXPECT_EQ(weights, (AxleWeights{0, 1000, 800, 0, 0, 0, 1})) << "read back";
        }
    }

    // 1800 and 1700 N make 3500 N on the row's 1800 kg, which is the 19.84 % of the first case.
    // Raising the right force to 1750 N gives 3550 N, just over 20 %.
    const DbRow park = row({{"PFLAx2", "1800"}, {"PFRAx2", "1700"}});
    const struct {
        const char* label;
        ParkBrakeCheck check;
        std::uint32_t verdict;
    } parking[] = {
        {"19.84 %", {false, 0b10, 2, park}, parkBrakeTooWeak},
        {"a later park axle", {true, 0b10, 2, park}, parkCheckPending},
        {"an axle not weighed yet", {false, 0b10, 3, park}, parkCheckPending},
        {"force of a booked axle missing", {false, 0b11, 2, park}, parkCheckPending},
        // Axle 1 has no park brake: its weight counts, with no force.
        {"20.1 %", {false, 0b10, 2, row({{"PFLAx2", "1800"}, {"PFRAx2", "1750"}})}, 0},
    };
    for (const auto& c : parking) {
        AxleWeights weights{};
        EXPECT_EQ(parkBrakeVerdict(c.check, weights), c.verdict) << c.label;
    }
}

} // namespace

} // namespace inspline
