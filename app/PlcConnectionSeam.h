#pragma once
// The main frame's view of a controller connection and of a running request.
// The connections and requests of the communication layer implement these;
// until they are wired the frame runs with no connection.

#include <string>

namespace korveld::app {

class IPlcConnection {
public:
    virtual ~IPlcConnection() = default;
    [[nodiscard]] virtual bool IsConnected() const = 0;
    [[nodiscard]] virtual std::string Name() const = 0;
};

// A request the frame holds in one of its slots.
class IFrameRequest {
public:
    virtual ~IFrameRequest() = default;
    // The worker finishes its exchange but posts no reply.
    virtual void Cancel() = 0;
};

} // namespace korveld::app
