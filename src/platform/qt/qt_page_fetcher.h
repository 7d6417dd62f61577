#pragma once
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>

#include "platform/fetch_ahead.h"
#include "platform/page_fetcher.h"

namespace tavrix {

// Page fetcher over QNetworkAccessManager. fetch() runs a local event loop, so
// window events go on while it waits; every failure gives an empty answer.
// Requests sent ahead run beside each other and beside the fetch's own.
class QtPageFetcher final : public PageFetcher, public FetchAhead {
public:
    QtPageFetcher();
    ~QtPageFetcher() override;

    bool isBusy() const override;
    void cancel() override;
    std::string fetch(const std::string& url) override;
    std::vector<unsigned char> fetchBytes(const std::string& url) override;
    void setTimeout(int seconds) override;
    void setMaxBodySize(std::size_t bytes) override;
    std::string answerHeader(const std::string& name) const override;
    std::string failureText() const override { return failure_; }
    void sendAhead(const std::string& url, int timeoutSeconds, std::size_t maxBytes,
                   std::function<void(const std::string& answer)> then = {}) override;

    // Largest body accepted; a longer one is a failure (empty answer).
    static constexpr qint64 kMaxBody = 256LL * 1024 * 1024;

private:
    // One request: its reply and bounds, and its outcome once it has ended.
    struct Exchange;
    std::unique_ptr<Exchange> send(const QUrl& target, int timeoutMs, qint64 maxBody);
    QByteArray get(const std::string& url);

    QNetworkAccessManager manager_;
    QPointer<QNetworkReply> current_;
    int timeoutMs_ = 20000;
    qint64 maxBody_ = kMaxBody;
    QList<QNetworkReply::RawHeaderPair> answerHeaders_;
    std::string failure_;
    std::map<std::string, std::unique_ptr<Exchange>> ahead_;  // sent ahead, by address, not yet taken
};

}  // namespace tavrix
