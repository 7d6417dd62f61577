#pragma once
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

#include "platform/page_fetcher.h"


namespace tavrix {

// Page fetcher over QNetworkAccessManager. fetch() runs a local event loop, so
// window events go on while it waits; every failure gives an empty answer.
class QtPageFetcher final : public PageFetcher {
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

    // Largest body accepted; a longer one is a failure (empty answer).
    static constexpr qint64 kMaxBody = 256LL * 1024 * 1024;

private:
    QByteArray get(const std::string& url);
    std::string failureOf(QNetworkReply& reply, int status, bool tooLarge, bool outOfTime) const;

    QNetworkAccessManager manager_;
    QPointer<QNetworkReply> current_;
    int timeoutMs_ = 20000;
    qint64 maxBody_ = kMaxBody;
    QList<QNetworkReply::RawHeaderPair> answerHeaders_;
    std::string failure_;
};

}  // namespace tavrix
