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

QtPageFetcher::QtPageFetcher() { manager_.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy); }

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

namespace {

// Why an ended request gave nothing, in a few words.
std::string failureOf(QNetworkReply& reply, int status, bool tooLarge, bool outOfTime, qint64 maxBody, int timeoutMs) {
    if (tooLarge) return tooLargeText(static_cast<std::size_t>(maxBody));
    if (outOfTime || reply.error() == QNetworkReply::TimeoutError) return outOfTimeText((timeoutMs + 999) / 1000);
    if (status >= 400) {
        // A short error text is all a message needs; the body stays unread beyond it.
        const QByteArray said = reply.read(512);
        const QByteArray phrase = reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
        return httpFailureText(status, phrase.toStdString(), said.toStdString());
    }
    return unreachableText(reply.errorString().toStdString());
}

}  // namespace

struct QtPageFetcher::Exchange {
    QPointer<QNetworkReply> reply;
    QObject context;  // receives the reply's signals; they end with the exchange
    QTimer deadline;  // the whole request's time: a peer that trickles bytes is cut off too
    qint64 maxBody = kMaxBody;
    int timeoutMs = 0;
    bool tooLarge = false;
    bool outOfTime = false;
    bool ended = false;
    QByteArray body;
    std::string failure;
    QList<QNetworkReply::RawHeaderPair> headers;
    std::function<void(const std::string&)> then;  // told the answer when it comes

    // The reply lives as long as the exchange, so that a fetch can tell its own
    // ended reply from a cancelled one.
    ~Exchange() {
        if (!reply) return;
        QObject::disconnect(reply, nullptr, &context, nullptr);
        if (!reply->isFinished()) reply->abort();
        reply->deleteLater();
    }

    // The reply has ended: its body, or why there is none.
    void finish() {
        if (ended || !reply) return;
        ended = true;
        deadline.stop();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (!tooLarge && reply->error() == QNetworkReply::NoError && status < 400) {
            body = reply->readAll();
            headers = reply->rawHeaderPairs();
            if (body.isEmpty()) failure = kEmptyAnswerText;
        } else {
            failure = failureOf(*reply, status, tooLarge, outOfTime, maxBody, timeoutMs);
        }
        if (then) then(std::string(body.constData(), static_cast<std::size_t>(body.size())));
    }
};

std::unique_ptr<QtPageFetcher::Exchange> QtPageFetcher::send(const QUrl& target, int timeoutMs, qint64 maxBody) {
    QNetworkRequest request(target);
    request.setMaximumRedirectsAllowed(10);
    request.setTransferTimeout(timeoutMs);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Tavrix/") + QString::fromLatin1(kVersionText));

    auto exchange = std::make_unique<Exchange>();
    Exchange* e = exchange.get();
    e->maxBody = maxBody;
    e->timeoutMs = timeoutMs;
    e->reply = manager_.get(request);
    QObject::connect(e->reply, &QNetworkReply::finished, &e->context, [e] { e->finish(); });
    QObject::connect(e->reply, &QNetworkReply::downloadProgress, &e->context, [e](qint64 received, qint64 total) {
        if (received > e->maxBody || total > e->maxBody) {
            e->tooLarge = true;
            if (e->reply) e->reply->abort();
        }
    });
    e->deadline.setSingleShot(true);
    QObject::connect(&e->deadline, &QTimer::timeout, &e->context, [e] {
        e->outOfTime = true;
        if (e->reply) e->reply->abort();
    });
    e->deadline.start(timeoutMs);
    return exchange;
}

void QtPageFetcher::sendAhead(const std::string& url, int timeoutSeconds, std::size_t maxBytes,
                              std::function<void(const std::string& answer)> then) {
    if (ahead_.count(url)) return;
    const QUrl target(QString::fromStdString(url), QUrl::TolerantMode);
    if (!target.isValid() || target.scheme().isEmpty()) return;
    const qint64 maxBody =
        maxBytes > 0 && maxBytes < static_cast<std::size_t>(kMaxBody) ? static_cast<qint64>(maxBytes) : kMaxBody;
    std::unique_ptr<Exchange> exchange = send(target, timeoutSeconds > 0 ? timeoutSeconds * 1000 : 1, maxBody);
    exchange->then = std::move(then);
    ahead_.emplace(url, std::move(exchange));
}

QByteArray QtPageFetcher::get(const std::string& url) {
    failure_.clear();
    // A request sent ahead for this address is this fetch's; else one goes out now.
    std::unique_ptr<Exchange> exchange;
    if (auto it = ahead_.find(url); it != ahead_.end()) {
        exchange = std::move(it->second);
        ahead_.erase(it);
    }
    const QUrl target(QString::fromStdString(url), QUrl::TolerantMode);
    if (!exchange && (!target.isValid() || target.scheme().isEmpty())) {
        failure_ = "the address is not valid";
        return {};
    }
    if (isBusy()) cancel();
    answerHeaders_.clear();
    if (!exchange) exchange = send(target, timeoutMs_, maxBody_);
    current_ = exchange->reply;
    if (!exchange->ended) {
        QEventLoop loop;
        QObject::connect(exchange->reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // Nested fetches (from events that run while this one waits) may cancel this
        // request; the loop then ends with an aborted reply.
        while (exchange->reply && !exchange->ended) loop.exec();
    }
    const bool cancelled = !exchange->ended || current_ != exchange->reply;
    if (current_ == exchange->reply) current_ = nullptr;
    if (cancelled) return {};
    failure_ = exchange->failure;
    answerHeaders_ = exchange->headers;
    return exchange->body;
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
