#pragma once
// Each map from what a device reported to a run-time error code is a table
// of rows, the fault first, looked up the same way.
#include <array>
#include <cstddef>

#include "textio/error_state.h"

namespace flightplan {

template <typename Fault>
struct FaultCode {
    Fault fault;
    ErrorCode code;
};

// The row for `fault`, or null when the table has none.
template <typename Row, std::size_t size, typename Fault>
constexpr const Row* rowFor(const std::array<Row, size>& table, Fault fault) noexcept {
    for (const Row& row : table) {
        if (row.fault == fault) return &row;
    }
    return nullptr;
}

// The code for `fault`, or `otherwise` when the table has none.
template <typename Fault, std::size_t size>
constexpr ErrorCode codeFor(const std::array<FaultCode<Fault>, size>& table, Fault fault,
                            ErrorCode otherwise) noexcept {
    const FaultCode<Fault>* row = rowFor(table, fault);
    return row != nullptr ? row->code : otherwise;
}

}  // namespace flightplan
