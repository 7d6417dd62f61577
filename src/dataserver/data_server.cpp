#include "dataserver/data_server.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "dataserver/data_service.h"

namespace tavrix::dataserver {
namespace {

constexpr std::size_t kWorkerThreads = 32;

// The address clients use to reach a server bound to `bind`.
std::string reachableHost(const std::string& bind) {
    if (bind.empty() || bind == "0.0.0.0") return "127.0.0.1";
    if (bind == "::") return "[::1]";
    if (bind.find(':') != std::string::npos) return "[" + bind + "]";
    return bind;
}

}  // namespace

struct DataServer::Impl {
    explicit Impl(DataServerOptions options) : service(std::move(options)) {}
    DataService service;
    std::unique_ptr<httplib::Server> http;
    std::thread thread;
    std::atomic<bool> listening{false};
    int port = 0;
    std::string host;
};

DataServer::DataServer(DataServerOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}

DataServer::~DataServer() { stop(); }

bool DataServer::start(const std::string& bind, int port) {
    if (impl_->http) return false;  // already started
    auto http = std::make_unique<httplib::Server>();
    DataService& service = impl_->service;
    http->Get(".*", [&service](const httplib::Request& request, httplib::Response& response) {
        // Answers on loopback go uncompressed: the library compresses for a client that
        // accepts "br" at Brotli's slowest quality, some 30 ms for a year of quotes.
        const_cast<httplib::Request&>(request).headers.erase("Accept-Encoding");
        Reply reply = service.handle(request.target);
        response.status = reply.status;
        response.set_content(reply.body, reply.contentType.c_str());
    });
    // Keep-alive clients (the program's fetcher, benchmarks) may send many requests on one connection.
    http->set_keep_alive_max_count(100000);
    // Each open connection holds a worker while it waits for its next request;
    // a browser pane alone keeps several open.
    http->new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
    http->set_keep_alive_timeout(2);  // stop() waits for idle keep-alive connections this long
    http->set_tcp_nodelay(true);
    // Address reuse for quick restarts, but no SO_REUSEPORT: a second service
    // on a taken port must fail instead of silently sharing it.
    http->set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });

    int bound = port;
    if (port == 0) {
        bound = http->bind_to_any_port(bind);
        if (bound < 0) return false;
    } else if (port < 0 || port > 65535 || !http->bind_to_port(bind, port)) {
        return false;
    }
    impl_->port = bound;
    impl_->host = reachableHost(bind);
    service.setBaseUrl(baseUrl());

    impl_->listening = true;
    httplib::Server* server = http.get();
    impl_->http = std::move(http);
    impl_->thread = std::thread([this, server] {
        server->listen_after_bind();
        impl_->listening = false;
    });
    // The socket already accepts connections once bound; wait until the accept loop runs too.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!server->is_running() && impl_->listening && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!server->is_running()) {
        stop();
        return false;
    }
    return true;
}

void DataServer::stop() {
    if (!impl_->http) return;
    impl_->http->stop();
    if (impl_->thread.joinable()) impl_->thread.join();
    impl_->http.reset();
    impl_->port = 0;
}

bool DataServer::running() const { return impl_->http && impl_->http->is_running(); }

int DataServer::port() const { return impl_->port; }

std::string DataServer::baseUrl() const { return "http://" + impl_->host + ":" + std::to_string(impl_->port); }

DataService& DataServer::service() { return impl_->service; }

const std::vector<std::string>& DataServer::loadWarnings() const { return impl_->service.loadWarnings(); }

void DataServer::setConfigOptions(const ConfigReplyOptions& options) { impl_->service.setConfigOptions(options); }
ConfigReplyOptions DataServer::configOptions() const { return impl_->service.configOptions(); }
void DataServer::setVersionText(const std::string& text) { impl_->service.setVersionText(text); }
void DataServer::setUpgradeBytes(const std::string& bytes) { impl_->service.setUpgradeBytes(bytes); }
void DataServer::setUpgradeDigestOverride(const std::string& digest) { impl_->service.setUpgradeDigestOverride(digest); }
void DataServer::setToday(std::optional<Date> today) { impl_->service.setToday(today); }
void DataServer::setHistoryIncludesToday(bool include) { impl_->service.setHistoryIncludesToday(include); }
void DataServer::withhold(const std::string& symbol) { impl_->service.withhold(symbol); }
void DataServer::release(const std::string& symbol) { impl_->service.release(symbol); }
void DataServer::withholdAll(bool on) { impl_->service.withholdAll(on); }
void DataServer::answerPageFor(const std::string& symbol) { impl_->service.answerPageFor(symbol); }
void DataServer::setWithholdMode(WithholdMode mode) { impl_->service.setWithholdMode(mode); }
void DataServer::putSeries(const std::string& symbol, std::vector<DailyBar> bars) {
    impl_->service.putSeries(symbol, std::move(bars));
}
std::vector<std::string> DataServer::requestLog() const { return impl_->service.requestLog(); }
void DataServer::clearRequestLog() { impl_->service.clearRequestLog(); }

}  // namespace tavrix::dataserver
