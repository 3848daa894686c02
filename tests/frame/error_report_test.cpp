#include "textio/frame/error_report.h"

#include <gtest/gtest.h>

namespace flightplan {
namespace {

TEST(ErrorReport, TextOfTheReport) {
    struct Case {
        RunTimeError error;
        const char* text;
    };
    const Case cases[] = {
        {{6, 1234}, "Error 6 at pgm-ctr: 1234"},
        {{76, 4000009999u}, "Error 76 at pgm-ctr: 4000009999"},
        {{240, 7}, "Error 240 at pgm-ctr: 7"},
        {{241, 7}, "Error 241"},
        {{242, 0}, "Error 242"},
        {{7, 0}, "Error 7"},  // no site known
    };
    for (const auto& c : cases) EXPECT_EQ(errorReportText(c.error), c.text);
}

RunTimeError caught(void (*fails)()) {
    try {
        fails();
    } catch (const RunTimeError& error) {
        return error;
    }
    ADD_FAILURE() << "nothing raised";
    return {};
}

void failHere() { raiseError(ErrorCode::pathNotFound); }
void failThere() { raiseError(ErrorCode::pathNotFound); }
void failWithoutLocator() { raiseError(ErrorCode::memoryChainDamaged); }

TEST(Locator, EachCallSiteHasItsOwnFixedPositiveNumber) {
    resetErrorState();
    const auto here = caught(failHere);
    const auto there = caught(failThere);
    EXPECT_GT(here.locator, 0u);
    EXPECT_GT(there.locator, 0u);
    EXPECT_NE(here.locator, there.locator);
    EXPECT_EQ(caught(failHere).locator, here.locator);
    EXPECT_EQ(caught(failWithoutLocator).locator, 0u);
}

// The rule worked out by hand for this file: FNV-1a of its base name
// "error_report_test.cpp" is 3142947662, which is 147662 modulo 400000, so
// its file number is 147663 and a site on line L is 147663 * 10000 + L.
TEST(Locator, TheBaseNamesHashAndTheLineAsWorkedOutByHand) {
    EXPECT_EQ(Site{}.locator(), 1476630000u + __LINE__);
    EXPECT_EQ(caught([] { raiseError(ErrorCode::diskFull); }).locator, 1476630000u + __LINE__);
}

TEST(Locator, APendingCodeWinsAndIsRaisedOnce) {
    resetErrorState();
    notePendingError(ErrorCode::overflow);
    notePendingError(ErrorCode::divisionByZero);  // the first stays
    const auto first = caught(failHere);
    EXPECT_EQ(first.code, 6);
    EXPECT_EQ(caught(failHere).code, 76);
}

}  // namespace
}  // namespace flightplan
