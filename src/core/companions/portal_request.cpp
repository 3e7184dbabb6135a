/*
 * Makes the portal login request with libcurl's multi interface, so the caller's callback can run
 * between waits. loginAddress builds the HTTPS address with the credentials in its query,
 * configure sets verification, time limits and the collect callback on an easy handle, and
 * requestPortalAnswer drives that handle until it finishes or is cancelled. The body builds up in
 * a Download through collect, which stops the transfer before PortalAnswerLimit would be passed.
 * Failures become readable texts through failureText, and safeDetail keeps the password and the
 * login path out of libcurl's own detail. libcurl's global setup runs on the first request.
 */
#include "core/companions/portal_request.h"

#include "core/companions/portal_answer.h"

#include <QUrl>
#include <algorithm>
#include <curl/curl.h>
#include <memory>

namespace pv {
namespace {

// Upper bound of each curl_multi_poll wait, so keepGoing is asked at least this often while
// nothing arrives.
constexpr int PollIntervalMs = 100;
const char* const LoginPath = "/netferry21/plugin.php";
const char* const ClientType = "transcriptionist";

// Held as a function-local static in requestPortalAnswer, so curl_global_init runs once, before
// the first handle is made.
struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

// These three let std::unique_ptr free each libcurl handle on every return path.
struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// tooLarge tells the abort caused by the size cap apart from other write failures, which libcurl
// reports with the same code.
struct Download {
    QByteArray body;
    bool tooLarge = false;
};

// libcurl's write callback. Returning fewer bytes than were handed in makes libcurl end the
// transfer with an error. A chunk that would carry the body past PortalAnswerLimit is dropped
// whole, not trimmed.
size_t collect(char* data, size_t size, size_t count, void* target) {
    auto* download = static_cast<Download*>(target);
    const size_t bytes = size * count;
    if (download->body.size() + qsizetype(bytes) > PortalAnswerLimit) {
        download->tooLarge = true;
        return 0;
    }
    download->body.append(data, qsizetype(bytes));
    return bytes;
}

// https://host:port/netferry21/plugin.php?usr=…&pwd=…&type=…, each value URL-encoded by
// libcurl; nullptr when the host is not a valid host name.
std::unique_ptr<CURLU, UrlDeleter> loginAddress(const PortalRequest& request) {
    std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
    // toAce turns an internationalised host name into its ASCII form, and gives an empty result
    // for a name it cannot convert, which makes `made` false.
    const QByteArray host = QUrl::toAce(request.host);
    const QByteArray port = QByteArray::number(request.port);
    const QByteArray user = "usr=" + request.userName.toUtf8();
    const QByteArray password = "pwd=" + request.password.toUtf8();
    const QByteArray type = QByteArray("type=") + ClientType;
    // With both flags, each query part is appended after an '&', and libcurl encodes the text
    // after the first '=', so the "usr=" style names stay readable.
    const unsigned query = CURLU_APPENDQUERY | CURLU_URLENCODE;
    // The && chain stops at the first part libcurl rejects.
    const bool made =
        !host.isEmpty() && curl_url_set(url.get(), CURLUPART_SCHEME, "https", 0) == CURLUE_OK &&
        curl_url_set(url.get(), CURLUPART_HOST, host.constData(), 0) == CURLUE_OK &&
        curl_url_set(url.get(), CURLUPART_PORT, port.constData(), 0) == CURLUE_OK &&
        curl_url_set(url.get(), CURLUPART_PATH, LoginPath, 0) == CURLUE_OK &&
        curl_url_set(url.get(), CURLUPART_QUERY, user.constData(), query) == CURLUE_OK &&
        curl_url_set(url.get(), CURLUPART_QUERY, password.constData(), query) == CURLUE_OK &&
        curl_url_set(url.get(), CURLUPART_QUERY, type.constData(), query) == CURLUE_OK;
    // An empty pointer is what requestPortalAnswer reads as an invalid host name.
    if (!made)
        url.reset();
    return url;
}

bool isCertificateFailure(CURLcode code) {
    return code == CURLE_PEER_FAILED_VERIFICATION || code == CURLE_SSL_CACERT_BADFILE ||
           code == CURLE_SSL_CERTPROBLEM || code == CURLE_SSL_ISSUER_ERROR ||
           code == CURLE_SSL_PINNEDPUBKEYNOTMATCH || code == CURLE_SSL_INVALIDCERTSTATUS;
}

// libcurl's own detail, minus anything that could carry the password.
QString safeDetail(const char* errorText, CURLcode code, const PortalRequest& request) {
    // errorText is the CURLOPT_ERRORBUFFER and stays empty when libcurl wrote nothing there; then
    // the generic text for the code is used.
    QString detail = QString::fromUtf8(*errorText ? errorText : curl_easy_strerror(code));
    // The address carries the password percent-encoded, so both forms are searched. On a match,
    // only the generic text, which cannot contain the password, is returned.
    if (!request.password.isEmpty() &&
        (detail.contains(request.password) ||
         detail.contains(QString::fromLatin1(QUrl::toPercentEncoding(request.password)))))
        return QString::fromUtf8(curl_easy_strerror(code));
    // Finding the login path suggests the detail quotes the address, and with it the query.
    if (detail.contains(QLatin1String(LoginPath)))
        return QString::fromUtf8(curl_easy_strerror(code));
    return detail;
}

QString failureText(CURLcode code, const char* errorText, const Download& download,
                    const PortalRequest& request) {
    // Checked before the code, because the cap's abort reaches here as an ordinary write error.
    if (download.tooLarge)
        return QStringLiteral("The portal's answer is larger than %1 KiB")
            .arg(PortalAnswerLimit / 1024);
    // These codes get fixed texts without libcurl's detail.
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("The portal server did not answer in time");
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("The portal server refused the connection or cannot be reached");
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("The portal server's name cannot be resolved");
    case CURLE_ABORTED_BY_CALLBACK:
        return QStringLiteral("The login was cancelled");
    default:
        break;
    }
    const QString detail = safeDetail(errorText, code, request);
    if (isCertificateFailure(code))
        return QStringLiteral("The portal server's certificate was refused: ") + detail;
    if (code == CURLE_SSL_CONNECT_ERROR)
        return QStringLiteral("No secure connection to the portal server: ") + detail;
    return QStringLiteral("The portal request failed: ") + detail;
}

void configure(CURL* easy, CURLU* address, const PortalRequest& request, Download& download,
               char* errorText) {
    curl_easy_setopt(easy, CURLOPT_CURLU, address);
    // Only HTTPS is allowed.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https");
    // Redirects are not followed, so a 3xx answer ends at the status check in requestPortalAnswer.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for its timeouts.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // The buffer must hold CURL_ERROR_SIZE bytes and outlive the transfer; requestPortalAnswer's
    // stack array does both.
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &download);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 makes libcurl check that the certificate names the host, as well as the chain checked by
    // VERIFYPEER.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!request.caFile.isEmpty())
        curl_easy_setopt(easy, CURLOPT_CAINFO, request.caFile.toUtf8().constData());
    // At least one second each, since 0 means no limit to libcurl. With the defaults of 30 and 60,
    // connecting may take 30 seconds and the whole transfer 90; a responseTimeout of 0 gives 31.
    const long connect = std::max(1, request.connectTimeout);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, connect);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, connect + std::max(1, request.responseTimeout));
}

} // namespace

PortalReply requestPortalAnswer(const PortalRequest& request,
                                const std::function<bool()>& keepGoing) {
    static CurlGlobal global;
    const std::unique_ptr<CURLU, UrlDeleter> address = loginAddress(request);
    // An invalid address returns before any libcurl handle is made.
    if (!address)
        return {{}, QStringLiteral("The portal server's name is not valid")};
    // The handles are declared after address, so they are destroyed before it; the easy handle
    // refers to the address through CURLOPT_CURLU.
    const std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    const std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    Download download;
    char errorText[CURL_ERROR_SIZE] = {};
    configure(easy.get(), address.get(), request, download, errorText);

    // The handle joins the multi handle, so the transfer runs in short steps instead of one
    // blocking call.
    curl_multi_add_handle(multi.get(), easy.get());
    CURLcode code = CURLE_OK;
    for (bool done = false; !done;) {
        int running = 0;
        // Advances the transfer as far as it can without blocking.
        curl_multi_perform(multi.get(), &running);
        int left = 0;
        // Drains every queued message; a CURLMSG_DONE carries the transfer's final result.
        while (CURLMsg* message = curl_multi_info_read(multi.get(), &left)) {
            if (message->msg == CURLMSG_DONE) {
                code = message->data.result;
                done = true;
            }
        }
        // Asked only when a callback was given and the transfer is still running. A false answer
        // reports the cancel with libcurl's own abort code, which failureText words as a cancelled
        // login.
        if (!done && keepGoing && !keepGoing()) {
            code = CURLE_ABORTED_BY_CALLBACK;
            done = true;
        }
        // Sleeps until socket activity or PollIntervalMs, whichever comes first.
        if (!done)
            curl_multi_poll(multi.get(), nullptr, 0, PollIntervalMs, nullptr);
    }
    // The easy handle leaves the multi handle before either is destroyed.
    curl_multi_remove_handle(multi.get(), easy.get());

    if (code != CURLE_OK)
        return {{}, failureText(code, errorText, download, request)};
    long status = 0;
    // The status is read only after a transfer without error. Any status but 200 fails, redirects
    // included.
    curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &status);
    if (status != 200)
        return {{}, QStringLiteral("The portal server answered with HTTP status %1").arg(status)};
    return {download.body, {}};
}

} // namespace pv
