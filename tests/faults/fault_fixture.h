#pragma once
// What the fault tests share: the built program, the preloaded shim and its
// log, a fresh folder per run, and the plan a run without faults writes.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include <gtest/gtest.h>
#include <stdlib.h>

#include "support/error_report.h"
#include "support/program_run.h"
#include "support/pty_session.h"
#include "support/temp_folder.h"
#include "support/worked_plans.h"

namespace flightplan::support {

namespace fs = std::filesystem;

// The runs' code: its plans of any length begin as this worked one.
inline const WorkedPlan& workedPlan = code1234count5;
inline constexpr const char* savedLine = "Flight Plan created Commander.  Saved under: ";

inline std::string program() { return builtProgram("flightplan-file"); }

inline std::string shim() { return support::buildFolder() + "/hardening/libflightplan_fault_shim.so"; }

// The environment for a run with the shim preloaded; programs built with
// AddressSanitizer accept a library in front of theirs.
inline Environment faultEnvironment(const TempFolder& folder) {
    std::string asan = "verify_asan_link_order=0";
    if (const char* given = std::getenv("ASAN_OPTIONS")) asan = std::string(given) + ":" + asan;
    return {{"LD_PRELOAD", shim()},
            {"ASAN_OPTIONS", asan},
            {"FLIGHTPLAN_TONE", "off"},
            {"FLIGHTPLAN_FAULT_LOG", (folder.path() / "faults.log").string()}};
}

inline std::string dialogue(const std::string& name, const std::string& count) {
    return name + "\n" + workedPlan.code + "\n" + count + "\n";
}

// The whole plan file of the runs' code and `count` waypoints, from the
// model of the tests; a run with the shim but without any fault writes it.
inline const std::string& completePlan(const std::string& count) {
    static std::map<std::string, std::string> plans;
    auto found = plans.find(count);
    if (found != plans.end()) return found->second;
    const std::string plan = planFileBytes(modelledPlan(std::stoi(workedPlan.code), std::stoi(count)));
    EXPECT_EQ(plan.rfind(planFileStart(workedPlan), 0), 0u) << "the model's plan is not that of the worked one";
    TempFolder folder;
    const auto result =
        runBuilt("flightplan-file", dialogue("plan.txt", count), faultEnvironment(folder), folder.path().string());
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(contentsOf(folder.path() / "plan.txt"), plan) << "the plan without faults";
    return plans[count] = plan;
}

// Bytes the counted descriptors had taken when the first fault came: the last
// field of the log's first line, "fault CALL NTH ERRNO BYTES".
inline unsigned long long bytesBeforeFault(const std::string& log) {
    const auto end = log.find('\n');
    const auto last = log.rfind(' ', end);
    if (log.compare(0, 6, "fault ") != 0 || end == std::string::npos || last == std::string::npos) return 0;
    return std::stoull(log.substr(last + 1, end - last - 1));
}

}  // namespace flightplan::support
