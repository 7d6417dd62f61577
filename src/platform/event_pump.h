#pragma once

namespace tavrix {

// Lets pending window events run during long waits.
class EventPump {
public:
    virtual ~EventPump() = default;
    virtual void processEvents() = 0;
    // Lets events run for up to a few milliseconds, sleeping while none come:
    // the step of a bounded wait for something the events bring.
    virtual void waitForEvents(int milliseconds) {
        (void)milliseconds;
        processEvents();
    }
};

}  // namespace tavrix
