#include "platform/qt/qt_page_fetcher.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include "platform/fetch_failure.h"
#include "platform/version.h"

namespace tavrix {

QtPageFetcher::QtPageFetcher() {
    manager_.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

QtPageFetcher::~QtPageFetcher() { cancel(); }

bool QtPageFetcher::isBusy() const { return !current_.isNull(); }

void QtPageFetcher::cancel() {
    if (current_) {
        QNetworkReply* reply = current_;
        current_ = nullptr;
        reply->abort();
    }
}

void QtPageFetcher::setTimeout(int seconds) { timeoutMs_ = seconds > 0 ? seconds * 1000 : 1; }

void QtPageFetcher::setMaxBodySize(std::size_t bytes) {
    maxBody_ = bytes > 0 && bytes < static_cast<std::size_t>(kMaxBody) ? static_cast<qint64>(bytes) : kMaxBody;
}

std::string QtPageFetcher::failureOf(QNetworkReply& reply, int status, bool tooLarge, bool outOfTime) const {
    if (tooLarge) return tooLargeText(static_cast<std::size_t>(maxBody_));
    if (outOfTime || reply.error() == QNetworkReply::TimeoutError) return outOfTimeText((timeoutMs_ + 999) / 1000);
    if (status >= 400) {
        // A short error text is all a message needs; the body stays unread beyond it.
        const QByteArray said = reply.read(512);
        const QByteArray phrase = reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
        return httpFailureText(status, phrase.toStdString(), said.toStdString());
    }
    return unreachableText(reply.errorString().toStdString());
}

QByteArray QtPageFetcher::get(const std::string& url) {
    QUrl target(QString::fromStdString(url), QUrl::TolerantMode);
    failure_.clear();
    if (!target.isValid() || target.scheme().isEmpty()) {
        failure_ = "the address is not valid";
        return {};
    }
    if (isBusy()) cancel();

    QNetworkRequest request(target);
    request.setMaximumRedirectsAllowed(10);
    request.setTransferTimeout(timeoutMs_);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Tavrix/") + QString::fromLatin1(kVersionText));

    answerHeaders_.clear();
    QNetworkReply* reply = manager_.get(request);
    current_ = reply;
    QPointer<QNetworkReply> guard(reply);
    bool tooLarge = false;

    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop,
                     [&](qint64 received, qint64 total) {
                         if (received > maxBody_ || total > maxBody_) {
                             tooLarge = true;
                             if (guard) guard->abort();
                         }
                     });
    // A whole-request deadline: a peer that trickles bytes is cut off too.
    bool outOfTime = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        outOfTime = true;
        if (guard) guard->abort();
    });
    deadline.start(timeoutMs_);

    // Nested fetches (from events that run while this one waits) may cancel this
    // request; the loop then ends with an aborted reply.
    while (guard && !guard->isFinished()) loop.exec();

    QByteArray body;
    if (guard) {
        const bool cancelled = current_ != reply;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const bool httpError = status >= 400;
        if (!cancelled && !tooLarge && reply->error() == QNetworkReply::NoError && !httpError) {
            body = reply->readAll();
            answerHeaders_ = reply->rawHeaderPairs();
            if (body.isEmpty()) failure_ = kEmptyAnswerText;
        } else if (!cancelled) {
            failure_ = failureOf(*reply, status, tooLarge, outOfTime);
        }
        if (current_ == reply) current_ = nullptr;
        reply->deleteLater();
    }
    return body;
}

std::string QtPageFetcher::answerHeader(const std::string& name) const {
    for (const auto& [key, value] : answerHeaders_)
        if (key.compare(QByteArray::fromStdString(name), Qt::CaseInsensitive) == 0) return value.toStdString();
    return {};
}

std::string QtPageFetcher::fetch(const std::string& url) {
    QByteArray body = get(url);
    return std::string(body.constData(), static_cast<std::size_t>(body.size()));
}

std::vector<unsigned char> QtPageFetcher::fetchBytes(const std::string& url) {
    QByteArray body = get(url);
    return std::vector<unsigned char>(body.begin(), body.end());
}

}  // namespace tavrix
