#pragma once

namespace tavrix {

// Uniform random numbers in [0, 1).
class Random {
public:
    virtual ~Random() = default;
    virtual double next() = 0;
};

}  // namespace tavrix
