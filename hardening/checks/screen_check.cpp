/*
 * Drives the console's screen model and the plain reference with the same operations, picked by
 * fuzz bytes, and throws at the first difference. The first byte sets the width; each later step
 * draws an operation, applies it to both sides and compares them. Cursor and wrap state are
 * compared after every step, cells only after a frame or when the input runs out. The reference
 * has no frames of its own, so the frame step resets its marks by hand.
 */
#include <string>

#include "hardening/checks/fuzz_checks.h"
#include "hardening/checks/reference_screen.h"
#include "textio/console/screen_model.h"

namespace flightplan::hardening {

namespace {

[[noreturn]] void fail(int step, const std::string& what) {
    throw InvariantBroken("step " + std::to_string(step) + ": " + what);
}

void expect(bool holds, int step, const char* what) {
    if (!holds) fail(step, what);
}

// The model is checked against its own limits first, then against the reference, so a broken rule
// is reported as such and not as a mere difference. The reference is not const because its at()
// hands out a writable cell.
void compare(const ScreenModel& model, ReferenceScreen& reference, int step, bool cells) {
    expect(model.cursorRow() >= 1 && model.cursorRow() <= 24, step, "cursor row outside the window");
    expect(model.cursorColumn() >= 1 && model.cursorColumn() <= model.columns(), step,
           "cursor column outside the grid");
    // Only a text that fills the last cell of row 24 leaves a wrap pending; on higher rows the
    // cursor moves down at once.
    expect(!model.wrapPending() || model.cursorRow() == 24, step, "a pending wrap off row 24");
    expect(model.cursorRow() == reference.row && model.cursorColumn() == reference.column, step,
           "cursor differs from the reference");
    expect(model.wrapPending() == reference.wrapPending, step, "pending wrap differs");
    if (!cells) return;
    for (int row = 1; row <= ScreenModel::rows; ++row)
        for (int column = 1; column <= model.columns(); ++column) {
            const auto cell = model.cellAt(row, column);
            expect(cell.attribute == 7, step, "attribute other than 7");
            if (cell.character != reference.at(row, column))
                fail(step, "cell differs at row " + std::to_string(row) + ", column " + std::to_string(column));
        }
}

}  // namespace

void checkScreenModel(const std::uint8_t* data, std::size_t size) {
    ByteStream in(data, size);
    const int columns = in.byte() & 1 ? 40 : 80;
    ScreenModel model(columns);
    ReferenceScreen reference(columns);
    for (int step = 0; !in.empty(); ++step) {
        const int op = in.below(9);
        switch (op) {
        case 0: {
            // Drawn once and given to both sides: a second draw would take other bytes from the
            // stream and the two would part for no fault of the model.
            const auto t = in.screenText(columns);
            model.put(t);
            reference.put(t);
            break;
        }
        case 1: {
            const auto t = in.screenText(columns);
            model.write(t);
            reference.write(t);
            break;
        }
        case 2:
            model.endLine();
            reference.endLine();
            break;
        case 3:
            model.cursorBack();
            reference.cursorBack();
            break;
        case 4:
            model.clear();
            reference.clear();
            break;
        case 5:
            model.scrollWindow();
            reference.scroll();
            break;
        case 6: {
            // Exactly to the end of the row: the wrap, or the pending wrap on row 24.
            const auto t = in.bytes(static_cast<std::size_t>(columns - model.cursorColumn() + 1));
            // At column 78 of 80 the length asked for is 3. During a pending wrap the column is 1,
            // so a whole row is asked for.
            model.put(t);
            reference.put(t);
            break;
        }
        case 7: {
            const auto t = in.bytes(1);
            model.put(t);
            reference.put(t);
            break;
        }
        case 8: {
            const auto frame = model.takeFrame(in.byte() & 1);
            expect(frame.columns == columns && frame.rows == 25, step, "frame geometry");
            expect(frame.cells.size() == static_cast<std::size_t>(25 * columns), step, "frame size");
            expect(frame.cleared == reference.cleared, step, "frame's clear mark");
            expect(frame.scrolls == reference.scrolls, step, "frame's scroll count");
            // While a wrap is pending the reference holds column 1, but a frame must show the
            // cursor on the last cell written: row 24, column 80 on the wide screen.
            const int row = reference.wrapPending ? 24 : reference.row;
            const int column = reference.wrapPending ? columns : reference.column;
            expect(frame.cursorRow == row && frame.cursorColumn == column, step, "frame's cursor");
            // The frame's marks cover the time since the previous frame, so the reference must
            // start afresh here or the next frame would seem to have lost scrolls.
            reference.cleared = false;
            reference.scrolls = 0;
            break;
        }
        }
        // The whole grid at each frame and at the end; the cursor after every step.
        compare(model, reference, step, in.empty() || op == 8);
    }
}

}  // namespace flightplan::hardening
