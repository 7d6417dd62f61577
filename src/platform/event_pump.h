#pragma once

namespace tavrix {

// Lets pending window events run during long waits.
class EventPump {
public:
    virtual ~EventPump() = default;
    virtual void processEvents() = 0;
};

}  // namespace tavrix
