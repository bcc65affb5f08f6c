#include "comm/device_table.h"

namespace {

template <class T, std::size_t N> constexpr std::array<T, N> filled(T value) {
    std::array<T, N> table{};
    table.fill(value);
    return table;
}

} // namespace

std::array<std::int32_t, 50> devicePort = filled<std::int32_t, 50>(unboundPort);
std::array<std::int32_t, 100> portDevice{};
std::array<std::uint8_t, 100> portClosed = filled<std::uint8_t, 100>(1);
