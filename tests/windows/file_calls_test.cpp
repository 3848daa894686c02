// Files on Windows: what a failed call means, and the run-time code the
// channel makes of it; real opens under wine, devices named like files
// included.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <windows.h>

#include "platform/file_services.h"
#include "platform/windows/file_errors.h"
#include "support/temp_folder.h"
#include "textio/channel/file_error_codes.h"

namespace flightplan::platform {
namespace {

TEST(WindowsFiles, SystemErrorsBecomeTheRunTimeCodes) {
    const std::pair<DWORD, int> cases[] = {
        {ERROR_FILE_NOT_FOUND, 53},
        {ERROR_PATH_NOT_FOUND, 76},
        {ERROR_ACCESS_DENIED, 75},
        {ERROR_SHARING_VIOLATION, 70},
        {ERROR_LOCK_VIOLATION, 70},
        {ERROR_WRITE_PROTECT, 70},
        {ERROR_DISK_FULL, 61},
        {ERROR_HANDLE_DISK_FULL, 61},
        {ERROR_TOO_MANY_OPEN_FILES, 67},
        {ERROR_NOT_READY, 71},
        {ERROR_CRC, 72},
        {ERROR_INVALID_DRIVE, 68},
        {ERROR_FILENAME_EXCED_RANGE, 64},
        {ERROR_NOT_ENOUGH_MEMORY, 7},
        {ERROR_INVALID_FUNCTION, 75},
        // A pipe whose reader has gone, however the system words it.
        {ERROR_BROKEN_PIPE, 57},
        {ERROR_NO_DATA, 57},
        {ERROR_PIPE_NOT_CONNECTED, 57},
    };
    for (const auto& [error, code] : cases)
        EXPECT_EQ(static_cast<int>(codeForFault(faultFromSystemError(error), true)), code) << "error " << error;
    // A handle that is not open is told in the words a closed standard output gets.
    EXPECT_EQ(faultFromSystemError(ERROR_INVALID_HANDLE), FileFault::badHandle);
}

class WindowsFileOpens : public testing::Test {
protected:
    // Puts the name inside the test's folder; the device test passes its names bare instead.
    std::string path(const std::string& name) const { return folder_.file(name); }

    support::TempFolder folder_;
    FileServices files_;
};

// The second text is shorter on purpose: 7 bytes after 21. If the file were opened without being
// emptied, its size would stay 21.
TEST_F(WindowsFileOpens, AFileIsCreatedOrEmptied) {
    for (int round = 0; round < 2; ++round) {
        const OpenedFile opened = files_.openForWriting(path("plan.txt"));
        ASSERT_EQ(opened.fault, FileFault::none);
        EXPECT_EQ(opened.kind, HandleKind::diskFile);
        const std::string text = round == 0 ? "a longer first text\r\n" : "short\r\n";
        EXPECT_EQ(files_.writeAll(opened.handle, text.data(), text.size()).fault, FileFault::none);
        // Closed in each round, so that the second open finds no handle in its way and the size is
        // read from a finished file.
        EXPECT_EQ(files_.close(opened.handle), FileFault::none);
    }
    EXPECT_EQ(std::filesystem::file_size(path("plan.txt")), 7u);
}

TEST_F(WindowsFileOpens, FailuresByMeaning) {
    // A missing folder is reported, not created.
    EXPECT_EQ(files_.openForWriting(path("missing/plan.txt")).fault, FileFault::pathNotFound);
    // The name is that of the folder itself, which Windows refuses to open as a file for writing.
    EXPECT_EQ(files_.openForWriting(folder_.path().string()).fault, FileFault::accessDenied);
    // Held open by another without sharing.
    const HANDLE held = CreateFileW((folder_.path() / "held.txt").wstring().c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // CreateFileW reports failure with this value, not with null.
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(files_.openForWriting(path("held.txt")).fault, FileFault::busy);
    // Released before the fixture ends, since Windows does not delete a file that is held open
    // without delete sharing.
    CloseHandle(held);
}

// Names Windows reserves reach its devices, as they did under DOS.
TEST_F(WindowsFileOpens, ReservedNamesAreDevices) {
    // Case, an extension and a trailing colon make no difference: each form opens the null device,
    // which takes the bytes and keeps nothing.
    for (const char* name : {"NUL", "nul.txt", "NUL:"}) {
        const OpenedFile opened = files_.openForWriting(name);
        ASSERT_EQ(opened.fault, FileFault::none) << name;
        EXPECT_EQ(opened.kind, HandleKind::characterDevice) << name;
        EXPECT_EQ(files_.writeAll(opened.handle, "x\r\n", 3).fault, FileFault::none) << name;
        files_.close(opened.handle);
    }
}

}  // namespace
}  // namespace flightplan::platform
