#pragma once

#include <QString>

// A connection that could not be made or was lost, as every network client
// of the program reports it: the system's own wording and the code it goes
// by ("10061: Connection refused").
struct ConnectionFailure {
    enum Code {
        NetworkUnreachable = 10051, // "Network is unreachable"
        ConnectionReset = 10054, // "Connection reset by peer"
        ConnectTimedOut = 10060, // "Connection timed out"
        ConnectionRefused = 10061, // "Connection refused"
        HostUnreachable = 10065, // "No route to host"
        HostNotFound = 11001, // "Host not found: <host>"
    };

    int code;
    QString text;
};
