#pragma once

// Closes the server side of one TCP connection, found by its two port numbers, so the client
// gets no answer at all. The HTTP library offers no way to abort a request without replying.
class ConnectionDropper {
public:
    static bool drop(int localPort, int remotePort);
};
