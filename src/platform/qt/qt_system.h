#pragma once
// Event pump, clock and random numbers of the running program.
#include <random>

#include "platform/clock.h"
#include "platform/event_pump.h"
#include "platform/random.h"

namespace tavrix {

class QtEventPump final : public EventPump {
public:
    void processEvents() override;
    void waitForEvents(int milliseconds) override;
};

class SystemClock final : public Clock {
public:
    std::chrono::system_clock::time_point now() const override { return std::chrono::system_clock::now(); }
    std::tm localNow() const override;
};

// Uniform in [0, 1), seeded from the clock once when created.
class SystemRandom final : public Random {
public:
    SystemRandom();
    double next() override;

private:
    std::mt19937_64 engine_;
    std::uniform_real_distribution<double> dist_{0.0, 1.0};
};

}  // namespace tavrix
