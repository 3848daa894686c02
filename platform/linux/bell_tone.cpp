#include "platform/linux/bell_tone.h"

#include <unistd.h>

namespace flightplan::platform {

namespace {

class BellTone final : public ToneOutput {
public:
    explicit BellTone(int fd) noexcept : fd_(fd) {}

    // The terminal chooses how the bell sounds and how long.
    bool play(const Tone&) override { return ::write(fd_, "\a", 1) == 1; }
    void finish() override {}
    void silence() noexcept override {}

private:
    int fd_;
};

}  // namespace

std::unique_ptr<ToneOutput> makeBellTone(int terminalFd) {
    if (terminalFd < 0) return nullptr;
    return std::make_unique<BellTone>(terminalFd);
}

}  // namespace flightplan::platform
