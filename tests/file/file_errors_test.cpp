/*
 * Checks the two steps from an errno value to an error code: faultFromErrno names the fault, then
 * codeForFault picks the code for a disk or a device.
 */
#include <cerrno>

#include <gtest/gtest.h>

#include "platform/linux/file_errors.h"
#include "textio/channel/file_error_codes.h"

namespace flightplan {
namespace {

struct ErrnoCase {
    int error;
    int onDisk;
    int onDevice;
};

TEST(FileErrors, ErrnoValuesMapByMeaningOntoCodes) {
    constexpr ErrnoCase cases[] = {
        {ENOENT, 53, 53}, {ENOTDIR, 76, 76}, {ELOOP, 76, 76},   {EACCES, 75, 75}, {EPERM, 75, 75},
        {EISDIR, 75, 75}, {EROFS, 70, 70},   {ETXTBSY, 70, 70}, {EBUSY, 70, 70},  {EMFILE, 67, 67},
        {ENFILE, 67, 67}, {ENOSPC, 61, 57},  {EDQUOT, 61, 57},  {EFBIG, 61, 57},  {EIO, 72, 57},
        {EPIPE, 57, 57},  {ENXIO, 68, 68},   {ENODEV, 68, 68},  {ENOMEM, 7, 7},   {ENAMETOOLONG, 64, 64},
        {EINVAL, 75, 75}, {EBADF, 75, 75},
    };
    for (const auto& c : cases) {
        // The fault is the same for both checks; only the flag differs. ENOSPC must give 61 with
        // true and 57 with false, while ENOENT gives 53 either way.
        const auto fault = platform::faultFromErrno(c.error);
        EXPECT_EQ(static_cast<int>(codeForFault(fault, true)), c.onDisk) << "errno " << c.error << " on disk";
        EXPECT_EQ(static_cast<int>(codeForFault(fault, false)), c.onDevice) << "errno " << c.error << " on a device";
    }
}

}  // namespace
}  // namespace flightplan
