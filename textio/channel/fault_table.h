#pragma once
// Each map from what a device reported to a run-time error code is a table
// of rows, the fault first, looked up the same way.
#include <array>
#include <cstddef>

namespace flightplan {

// The row for `fault`, or null when the table has none.
template <typename Row, std::size_t size, typename Fault>
constexpr const Row* rowFor(const std::array<Row, size>& table, Fault fault) noexcept {
    for (const Row& row : table) {
        if (row.fault == fault) return &row;
    }
    return nullptr;
}

}  // namespace flightplan
