#pragma once
// The web portal login request, made by the client itself over HTTPS with libcurl: the user
// name, password and client type go URL-encoded in the query of /netferry21/plugin.php; the
// server's certificate is verified; every wait ends; the answer is capped. The request
// address holds the password, so no text made here ever contains it.

#include <QByteArray>
#include <QString>
#include <functional>

namespace pv {

struct PortalRequest {
    QString host;
    int port = 443;
    QString userName;
    QString password;
    QString caFile;           // trusted CA certificates; empty: the system's store
    int connectTimeout = 30;  // seconds
    int responseTimeout = 60; // seconds for the whole answer once connected
};

struct PortalReply {
    QByteArray body; // the answer, at most PortalAnswerLimit bytes, when error is empty
    QString error;   // a readable reason
    bool ok() const { return error.isEmpty(); }
};

// keepGoing runs at least every 100 ms while the request is under way (it lets the caller's
// messages run); returning false cancels the request.
PortalReply requestPortalAnswer(const PortalRequest& request,
                                const std::function<bool()>& keepGoing = {});

} // namespace pv
