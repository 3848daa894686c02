// The presenter's bytes shown by a real terminal must give exactly the
// console's screen, frame after frame, whatever the console did in between.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include "e2e/tmux_session.h"
#include "terminal/cp437.h"
#include "terminal/presenter.h"
#include "textio/console/screen_model.h"

namespace flightplan {
namespace {

using support::TmuxSession;

// The terminal's rows when it shows the console's rows from `top` on.
std::vector<std::string> expectedScreen(const ScreenModel& model, int top, int terminalColumns, int terminalRows) {
    std::vector<std::string> rows;
    for (int row = top; row < top + terminalRows; ++row) {
        std::string text;
        if (row >= 1 && row <= ScreenModel::rows)
            for (int column = 1; column <= std::min(model.columns(), terminalColumns); ++column)
                terminal::appendGlyph(text, model.cellAt(row, column).character);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        rows.push_back(text);
    }
    return rows;
}

void randomOperation(ScreenModel& model, std::mt19937& random) {
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    std::string text(static_cast<std::size_t>(pick(3) == 0 ? pick(200) : pick(30)), ' ');
    for (auto& c : text) c = static_cast<char>(pick(4) == 0 ? pick(256) : 'A' + pick(26));
    if (pick(150) == 0) {
        model.clear();
        return;
    }
    switch (pick(20)) {
    case 0:
    case 1:
    case 2:
        model.cursorBack();
        break;
    case 3:
    case 4:
    case 5:
    case 6:
        model.endLine();
        break;
    case 7:
    case 8:
        model.put(text);
        break;
    default:
        model.write(text);
        break;
    }
}

class PresenterInTerminal : public ::testing::TestWithParam<std::tuple<int, int, int>> {};

TEST_P(PresenterInTerminal, TerminalShowsTheModel) {
    const auto [consoleColumns, terminalColumns, terminalRows] = GetParam();
    TmuxSession session(terminalColumns, terminalRows, "mkfifo frames && exec cat frames");
    const std::string fifo = session.folder() + "/frames";
    for (int i = 0; i < 500 && !std::filesystem::exists(fifo); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);

    ScreenModel model(consoleColumns);
    terminal::Presenter presenter(terminalColumns, terminalRows);
    std::mt19937 random(static_cast<unsigned>(consoleColumns * 1000 + terminalColumns * 10 + terminalRows));
    for (int frame = 0; frame < 80; ++frame) {
        const int operations = frame % 5 == 4 ? 400 : 1 + static_cast<int>(random() % 12);
        for (int i = 0; i < operations; ++i) randomOperation(model, random);
        const bool cursorVisible = random() % 2 == 0;
        const std::string bytes = presenter.update(model.takeFrame(cursorVisible));
        ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));

        // A terminal of fewer rows shows some of the console's rows, the
        // cursor's among them.
        const int consoleRow = model.wrapPending() ? 24 : model.cursorRow();
        const int column = std::min(model.wrapPending() ? model.columns() : model.cursorColumn(), terminalColumns);
        const int lastTop = std::max(1, ScreenModel::rows - terminalRows + 1);
        // A terminal taller than the console may show rows that left the
        // console's window above its first; while the window's last row is
        // written with the cursor hidden, a terminal of any height may show
        // that row on its own last row (rows above the console's first are
        // not compared here).
        const bool feeding = !cursorVisible && consoleRow == 24;
        const int firstTop = std::min(1, ScreenModel::rows + (feeding ? 0 : 1) - terminalRows);
        const auto showsModel = [&](const std::vector<std::string>& rows, int top) {
            if (consoleRow < top || consoleRow >= top + terminalRows) return false;
            const auto skipped = static_cast<std::ptrdiff_t>(std::max(0, 1 - top));
            const auto wanted = expectedScreen(model, top, terminalColumns, terminalRows);
            if (!std::equal(rows.begin() + skipped, rows.end(), wanted.begin() + skipped, wanted.end())) return false;
            const auto cursor = session.cursor();
            return cursor.visible == cursorVisible &&
                   (!cursorVisible || (cursor.row == consoleRow - top + 1 && cursor.column == column));
        };
        // The terminal may take in one frame in parts: wait for all of it.
        const bool same = session.waitFor(
            [&](const auto& rows) {
                for (int top = firstTop; top <= lastTop; ++top)
                    if (showsModel(rows, top)) return true;
                return false;
            },
            std::chrono::seconds(5));
        const auto cursor = session.cursor();
        ASSERT_TRUE(same) << "frame " << frame << ", cursor " << cursor.row << "," << cursor.column
                          << (cursor.visible ? " shown" : " hidden") << ", expected console row " << consoleRow << ","
                          << column << (cursorVisible ? " shown" : " hidden") << "\n"
                          << session.dump();
    }
    ::close(fd);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PresenterInTerminal,
                         ::testing::Values(std::make_tuple(80, 80, 25), std::make_tuple(40, 60, 25),
                                           std::make_tuple(80, 100, 30), std::make_tuple(80, 80, 24),
                                           std::make_tuple(40, 45, 12), std::make_tuple(80, 80, 3)));

}  // namespace
}  // namespace flightplan
