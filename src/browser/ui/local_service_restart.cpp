/*
 * Restarts the local data service over HTTP and reports in a ServiceRestart how far it got. A POST
 * with the restart header must get status 202; no status gives NoAnswer and any other gives
 * Refused. After a 202 it polls a small page with GET requests until one answers 200 (Restarted)
 * or the wait runs out (NotBack). Every wait runs a local event loop, so the window keeps handling
 * events meanwhile.
 */
#include "browser/ui/local_service_restart.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <memory>

#include "config/restart_protocol.h"

namespace tavrix {

namespace {

constexpr int kRequestTimeoutMs = 5000;
constexpr int kPollTimeoutMs = 2000;
constexpr int kPollPauseMs = 100;
// A small page every service answers, asked for to see that it is back.
constexpr const char* kProbePath = "/download/marothversion.htm";

// Waits for the reply to finish while events go on.
void waitFor(QNetworkReply* reply) {
    // A finished reply will not emit finished again, and the loop would never quit.
    if (reply->isFinished()) return;
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
}

void pause(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

QNetworkRequest requestFor(const std::string& serverBase, const char* path, int timeoutMs) {
    QNetworkRequest request(QUrl(QString::fromStdString(serverBase + path)));
    // A stalled transfer is aborted after this time, so waitFor always returns.
    request.setTransferTimeout(timeoutMs);
    return request;
}

// A reply with no HTTP status, such as a refused or timed-out connection, gives 0.
int statusOf(QNetworkReply* reply) { return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); }

}  // namespace

ServiceRestart restartLocalService(const std::string& serverBase, std::chrono::milliseconds wait) {
    ServiceRestart result;
    QNetworkAccessManager network;
    network.setProxy(QNetworkProxy::NoProxy);  // the service is on this machine
    QNetworkRequest request = requestFor(serverBase, protocol::kRestartPath, kRequestTimeoutMs);
    request.setRawHeader(protocol::kRestartHeader, protocol::kRestartHeaderValue);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/plain"));
    std::unique_ptr<QNetworkReply> reply(network.post(request, QByteArray()));
    waitFor(reply.get());
    result.status = statusOf(reply.get());
    // No status at all: the network error text is kept as the detail.
    if (result.status == 0) {
        result.outcome = ServiceRestart::Outcome::NoAnswer;
        result.detail = reply->errorString().toStdString();
        return result;
    }
    if (result.status != 202) {
        result.outcome = ServiceRestart::Outcome::Refused;
        // The service's own answer, trimmed and cut to 200 characters, explains the refusal.
        result.detail = QString::fromUtf8(reply->readAll()).trimmed().left(200).toStdString();
        return result;
    }
    result.fromSetup = reply->rawHeader(protocol::kDataSourceHeader) == protocol::kDataSourceFromSetup;

    // The service stopped taking connections before it answered: whatever
    // answers a new connection now is the restarted service.
    QNetworkAccessManager probe;
    probe.setProxy(QNetworkProxy::NoProxy);
    QElapsedTimer waited;
    waited.start();
    // Elapsed time is checked only before each probe, so with the default 30 s the last probe may
    // start just before the limit and run up to about 2.1 s longer.
    while (waited.elapsed() < wait.count()) {
        std::unique_ptr<QNetworkReply> answer(probe.get(requestFor(serverBase, kProbePath, kPollTimeoutMs)));
        waitFor(answer.get());
        if (statusOf(answer.get()) == 200) {
            result.outcome = ServiceRestart::Outcome::Restarted;
            return result;
        }
        // A failed probe is followed by a 100 ms pause before the next attempt.
        pause(kPollPauseMs);
    }
    result.outcome = ServiceRestart::Outcome::NotBack;
    return result;
}

}  // namespace tavrix
