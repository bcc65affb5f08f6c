#pragma once

#include "db/station_results.h"
#include "stations/result_statements.h"

#include <cstdint>
#include <string>

namespace inspline {

// The results, into the vehicle's workdata row or the test's wastebook row.
std::string serviceBrakeStatement(const ServiceBrakeResult& r, const std::string& plate);
std::string serviceBrakeStatement(const ServiceBrakeResult& r, const HistoryRow& history);
// The two curves (two statements in one text), each side oldest value first.
std::string brakeCurveStatement(std::int32_t axle, const std::string& curveLeft,
                                const std::string& curveRight, const std::string& plate);
std::string brakeCurveStatement(std::int32_t axle, const std::string& curveLeft,
                                const std::string& curveRight, const HistoryRow& history);
std::string parkBrakeStatement(std::int32_t axle, std::int32_t left, std::int32_t right,
                               const std::string& plate);
std::string parkBrakeStatement(std::int32_t axle, std::int32_t left, std::int32_t right,
                               const HistoryRow& history);

// The measurement of the current axle at plan position pos, into workdata and, with
// recordwasterbook, into the test's wastebook row.
void storeServiceBrake(std::int32_t pos);
void storeParkBrake(std::int32_t pos);

} // namespace inspline
