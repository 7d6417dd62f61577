#pragma once
#include <chrono>
#include <ctime>

namespace tavrix {

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::chrono::system_clock::time_point now() const = 0;
    // Local calendar time of now().
    virtual std::tm localNow() const = 0;
};

}  // namespace tavrix
