#pragma once
// The run-time error code a call raises, or 0 when it completes.
#include "textio/error_state.h"

namespace flightplan::support {

int codeOf(auto&& call) {
    try {
        call();
    } catch (const RunTimeError& error) {
        return error.code;
    }
    return 0;
}

}  // namespace flightplan::support
