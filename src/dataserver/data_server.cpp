#include "dataserver/data_server.h"

#include "config/remote_config_protocol.h"
#include "config/restart_protocol.h"

// The HTTP side of the service on Boost.Beast over Asio: a few threads serve
// every connection through events, so a connection that sends slowly or sits
// idle costs a socket and a little memory, never a thread.
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <list>
#include <mutex>
#include <thread>

#include "dataserver/data_service.h"

namespace tavrix::dataserver {
namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;
using error_code = beast::error_code;

// Writing one answer to a client that does not read ends after this time.
constexpr auto kWriteDeadline = std::chrono::seconds(30);
// Every request of the program is a GET of a few hundred bytes; the longest
// target (a quote list at its symbol limit) is far below this.
constexpr std::uint32_t kHeaderLimit = 16 * 1024;
constexpr std::uint64_t kBodyLimit = 64 * 1024;

// Text fit for a header value: printable ASCII on one line.
std::string headerText(const std::string& text) {
    std::string out;
    for (char c : text) out += (c >= 0x20 && c < 0x7f) ? c : ' ';
    return out;
}
constexpr int kListenBacklog = 4096;

// The address clients use to reach a server bound to `bind`.
std::string reachableHost(const std::string& bind) {
    if (bind.empty() || bind == "0.0.0.0") return "127.0.0.1";
    if (bind == "::") return "[::1]";
    if (bind.find(':') != std::string::npos) return "[" + bind + "]";
    return bind;
}

// The connection limit this process can hold: the wanted limit within the
// descriptor limit (raised to its hard maximum) less a reserve for files.
std::size_t connectionLimit(std::size_t wanted) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return std::min<std::size_t>(wanted, 900);
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = std::min<rlim_t>(limit.rlim_max, 65536);
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
    }
    constexpr rlim_t reserve = 100;
    if (limit.rlim_cur <= reserve * 2)
        return std::min<std::size_t>(wanted, static_cast<std::size_t>(limit.rlim_cur / 2));
    return std::min<std::size_t>(wanted, static_cast<std::size_t>(limit.rlim_cur - reserve));
}

class Session;

// What a restart request needs from the server: the program's restart (empty:
// the service does not restart itself), where the restarted service takes its
// prices from, and closing the listener before the answer goes out, so that
// every connection made after the answer reaches the restarted service.
struct RestartHook {
    std::function<void()> restart;
    bool fromSetup = false;
    std::function<void(std::function<void()> then)> stopAccepting;
};

bool isLoopback(const net::ip::address& address) {
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        return net::ip::make_address_v4(net::ip::v4_mapped, address.to_v6()).is_loopback();
    return address.is_loopback();
}

// A restart request as its checks see it.
struct RestartRequest {
    http::verb method;
    bool fromLoopback;
    std::string header;  // the value of X-Tavrix-Restart
    bool restartable;
};

// The checks of a restart request, in order; the first that fails answers.
struct RestartCheck {
    bool (*passes)(const RestartRequest&);
    http::status refusal;
    const char* why;
};
// clang-format off
constexpr RestartCheck kRestartChecks[] = {
    {[](const RestartRequest& r) { return r.method == http::verb::post; }, http::status::method_not_allowed,
     "a restart is asked for with POST"},
    {[](const RestartRequest& r) { return r.fromLoopback; }, http::status::forbidden,
     "a restart is asked for from this machine only"},
    {[](const RestartRequest& r) { return r.header == protocol::kRestartHeaderValue; }, http::status::forbidden,
     "a restart request carries the header X-Tavrix-Restart: 1"},
    {[](const RestartRequest& r) { return r.restartable; }, http::status::not_implemented,
     "this service does not restart itself"},
};
// clang-format on

// Every open connection, oldest first, so idle ones can be closed when the
// limit is reached.
class Connections {
public:
    Connections(std::size_t limit, std::chrono::milliseconds deadline) : limit_(limit), deadline_(deadline) {}

    std::list<std::weak_ptr<Session>>::iterator add(const std::shared_ptr<Session>& session) {
        std::lock_guard lock(mutex_);
        return open_.insert(open_.end(), session);
    }
    void remove(std::list<std::weak_ptr<Session>>::iterator at) {
        std::lock_guard lock(mutex_);
        open_.erase(at);
    }
    std::size_t count() const {
        std::lock_guard lock(mutex_);
        return open_.size();
    }
    std::size_t limit() const { return limit_; }
    // The whole-request deadline.
    std::chrono::milliseconds deadline() const { return deadline_; }
    // Asks up to `wanted` idle keep-alive connections, oldest first, to close.
    void closeIdle(std::size_t wanted);
    void closeAll();

private:
    mutable std::mutex mutex_;
    std::list<std::weak_ptr<Session>> open_;
    std::size_t limit_;
    std::chrono::milliseconds deadline_;
};

class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket socket, DataService& service, Connections& connections, const RestartHook& restart)
        : stream_(std::move(socket)), service_(service), connections_(connections), restart_(restart) {}
    ~Session() {
        if (registered_) connections_.remove(entry_);
    }

    void start() {
        entry_ = connections_.add(shared_from_this());
        registered_ = true;
        net::dispatch(stream_.get_executor(), beast::bind_front_handler(&Session::readRequest, shared_from_this()));
    }

    // True while waiting for a next request of which no byte has come yet.
    bool idle() const { return idle_.load(); }

    // Closes the connection on its own strand when it is still idle (or always).
    void closeSoon(bool onlyIfIdle) {
        net::post(stream_.get_executor(), [self = shared_from_this(), onlyIfIdle] {
            if (!onlyIfIdle || self->idle_) self->close();
        });
    }

private:
    void readRequest() {
        parser_.emplace();
        parser_->header_limit(kHeaderLimit);
        parser_->body_limit(kBodyLimit);
        // Pipelined bytes may already wait in the buffer: then the connection is not idle.
        idle_ = buffer_.size() == 0;
        stream_.expires_after(connections_.deadline());
        http::async_read_some(stream_, buffer_, *parser_,
                              beast::bind_front_handler(&Session::onReadSome, shared_from_this()));
    }

    // Reads in pieces so the first byte of a request marks the connection busy;
    // the deadline set before the request still covers all of them.
    void onReadSome(error_code ec, std::size_t) {
        idle_ = false;
        if (ec) return failed(ec);
        if (!parser_->is_done()) {
            http::async_read_some(stream_, buffer_, *parser_,
                                  beast::bind_front_handler(&Session::onReadSome, shared_from_this()));
            return;
        }
        answer(parser_->release());
    }

    void failed(error_code ec) {
        if (ec == http::error::header_limit || ec == http::error::buffer_overflow)
            return refuse(http::status::request_header_fields_too_large);
        if (ec == http::error::body_limit) return refuse(http::status::payload_too_large);
        // Any other parse error is a malformed request; end of stream, the
        // deadline and a reset just end the connection.
        const bool parseError = ec.category() == http::make_error_code(http::error::bad_target).category() &&
                                ec != http::error::end_of_stream && ec != http::error::partial_message;
        if (parseError) return refuse(http::status::bad_request);
        close();
    }

    void answer(http::request<http::string_body> request) {
        if (request.target() == protocol::kRestartPath) return restartRequested(request);
        if (request.method() != http::verb::get && request.method() != http::verb::head)
            return respond(std::move(request));
        // Prices an upstream source must deliver first are fetched on the fetch
        // threads; this connection waits without holding a server thread.
        auto held = std::make_shared<http::request<http::string_body>>(std::move(request));
        const std::string target(held->target());
        service_.prepare(target, [self = shared_from_this(), held] {
            net::dispatch(self->stream_.get_executor(), [self, held] { self->respond(std::move(*held)); });
        });
    }

    void respond(http::request<http::string_body> request) {
        auto response = std::make_shared<http::response<http::string_body>>();
        response->version(request.version());
        const bool head = request.method() == http::verb::head;
        if (request.method() == http::verb::get || head) {
            Reply reply = service_.handle(std::string(request.target()));
            response->result(static_cast<unsigned>(reply.status));
            response->set(http::field::content_type, reply.contentType);
            if (reply.samplePrices) response->set(protocol::kPricesHeader, protocol::kSamplePrices);
            else if (reply.adjustedPrices) response->set(protocol::kPricesHeader, protocol::kAdjustedPrices);
            if (!reply.noDataReason.empty()) response->set(protocol::kNoDataHeader, headerText(reply.noDataReason));
            response->body() = std::move(reply.body);
        } else {
            response->result(http::status::method_not_allowed);
            response->set(http::field::allow, "GET, HEAD");
            response->set(http::field::content_type, "text/plain");
            response->body() = "Method Not Allowed\n";
        }
        response->keep_alive(request.keep_alive());
        response->prepare_payload();
        if (head) response->body().clear();  // Content-Length stays that of the GET answer
        write(std::move(response), !request.keep_alive());
    }

    void restartRequested(const http::request<http::string_body>& request) {
        error_code ec;
        const auto peer = stream_.socket().remote_endpoint(ec);
        const RestartRequest asked{request.method(), !ec && isLoopback(peer.address()),
                                   std::string(request[protocol::kRestartHeader]), bool(restart_.restart)};
        for (const RestartCheck& check : kRestartChecks) {
            if (check.passes(asked)) continue;
            auto response = std::make_shared<http::response<http::string_body>>(check.refusal, request.version());
            response->set(http::field::content_type, "text/plain");
            if (check.refusal == http::status::method_not_allowed) response->set(http::field::allow, "POST");
            response->body() = std::string(check.why) + "\n";
            response->keep_alive(false);
            response->prepare_payload();
            return write(std::move(response), true);
        }
        // No new connection reaches this process once the answer is out.
        restart_.stopAccepting([self = shared_from_this(), version = request.version()] {
            net::dispatch(self->stream_.get_executor(), [self, version] { self->acceptRestart(version); });
        });
    }

    // Answers 202, then the program restarts.
    void acceptRestart(unsigned version) {
        auto response = std::make_shared<http::response<http::string_body>>(http::status::accepted, version);
        response->set(http::field::content_type, "text/plain");
        response->set(protocol::kDataSourceHeader,
                      restart_.fromSetup ? protocol::kDataSourceFromSetup : protocol::kDataSourceFromCommandLine);
        response->body() = "restarting\n";
        response->keep_alive(false);
        response->prepare_payload();
        stream_.expires_after(kWriteDeadline);
        http::async_write(stream_, *response, [self = shared_from_this(), response](error_code, std::size_t) {
            self->close();
            self->restart_.restart();
        });
    }

    // A request that cannot be read: its answer, then the connection closes.
    void refuse(http::status status) {
        auto response = std::make_shared<http::response<http::string_body>>(status, 11);
        response->set(http::field::content_type, "text/plain");
        response->body() = std::string(http::obsolete_reason(status)) + "\n";
        response->keep_alive(false);
        response->prepare_payload();
        write(std::move(response), true);
    }

    void write(std::shared_ptr<http::response<http::string_body>> response, bool closeAfter) {
        stream_.expires_after(kWriteDeadline);
        http::response<http::string_body>& message = *response;
        http::async_write(stream_, message,
                          [self = shared_from_this(), response, closeAfter](error_code ec, std::size_t) {
            self->onWrite(ec, closeAfter);
        });
    }

    void onWrite(error_code ec, bool closeAfter) {
        if (ec || closeAfter) return close();
        readRequest();  // the next request, pipelined or not, in order
    }

    void close() {
        idle_ = false;
        error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
        stream_.close();
    }

    beast::tcp_stream stream_;
    // What one connection may hold of unread request bytes (pipelined ones too).
    beast::flat_buffer buffer_{kHeaderLimit + kBodyLimit + 16 * 1024};
    std::optional<http::request_parser<http::string_body>> parser_;
    DataService& service_;
    Connections& connections_;
    const RestartHook& restart_;
    std::list<std::weak_ptr<Session>>::iterator entry_;
    bool registered_ = false;
    std::atomic<bool> idle_{true};
};

void Connections::closeIdle(std::size_t wanted) {
    std::vector<std::shared_ptr<Session>> chosen;
    {
        std::lock_guard lock(mutex_);
        for (auto& weak : open_) {
            if (chosen.size() >= wanted) break;
            if (auto session = weak.lock(); session && session->idle()) chosen.push_back(std::move(session));
        }
    }
    for (auto& session : chosen) session->closeSoon(true);
}

void Connections::closeAll() {
    std::vector<std::shared_ptr<Session>> all;
    {
        std::lock_guard lock(mutex_);
        for (auto& weak : open_)
            if (auto session = weak.lock()) all.push_back(std::move(session));
    }
    for (auto& session : all) session->closeSoon(false);
}

// Accepts connections for as long as the server runs; never stops on an error.
class Listener : public std::enable_shared_from_this<Listener> {
public:
    Listener(net::io_context& io, tcp::acceptor acceptor, DataService& service, Connections& connections,
             const RestartHook& restart)
        : io_(io),
          acceptor_(std::move(acceptor)),
          retry_(acceptor_.get_executor()),  // its waits end on the acceptor's strand too
          service_(service),
          connections_(connections),
          restart_(restart) {}

    void run() { accept(); }
    // Closes the listening socket; `then` runs once it is closed.
    void stop(std::function<void()> then = {}) {
        net::post(acceptor_.get_executor(), [self = shared_from_this(), then = std::move(then)] {
            error_code ignored;
            self->acceptor_.close(ignored);
            self->retry_.cancel();
            if (then) then();
        });
    }

private:
    void accept() {
        acceptor_.async_accept(net::make_strand(io_),
                               beast::bind_front_handler(&Listener::onAccept, shared_from_this()));
    }

    void onAccept(error_code ec, tcp::socket socket) {
        if (!acceptor_.is_open()) return;
        if (ec) {
            // Out of descriptors or memory: make room and try again shortly.
            connections_.closeIdle(64);
            retry_.expires_after(std::chrono::milliseconds(20));
            retry_.async_wait([self = shared_from_this()](error_code waitError) {
                if (!waitError) self->accept();
            });
            return;
        }
        // At the limit the oldest idle keep-alive connections give way to new ones.
        const std::size_t open = connections_.count();
        if (open + 1 >= connections_.limit()) connections_.closeIdle(open + 1 - connections_.limit() + 16);
        error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        std::make_shared<Session>(std::move(socket), service_, connections_, restart_)->start();
        accept();
    }

    net::io_context& io_;
    tcp::acceptor acceptor_;
    net::steady_timer retry_;
    DataService& service_;
    Connections& connections_;
    const RestartHook& restart_;
};

}  // namespace

struct DataServer::Impl {
    explicit Impl(DataServerOptions options)
        : requestDeadline(options.requestDeadline),
          maxConnections(options.maxConnections),
          service(std::move(options)) {}
    std::chrono::milliseconds requestDeadline;
    std::size_t maxConnections;
    FaultInjectingService service;
    RestartHook restart;
    // Declared before the context: sessions leave the registry when the context destroys them.
    std::unique_ptr<Connections> connections;
    std::unique_ptr<net::io_context> io;
    std::shared_ptr<Listener> listener;
    std::vector<std::thread> threads;
    std::atomic<bool> running{false};
    int port = 0;
    std::string host;
};

DataServer::DataServer(DataServerOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}

DataServer::~DataServer() { stop(); }

bool DataServer::start(const std::string& bind, int port) {
    if (impl_->io) return false;  // already started
    if (port < 0 || port > 65535) return false;
    error_code ec;
    const auto address = net::ip::make_address(bind.empty() ? "0.0.0.0" : bind, ec);
    if (ec) return false;

    auto io = std::make_unique<net::io_context>();
    // On a strand of its own: accepting and stop() never touch the acceptor at once.
    tcp::acceptor acceptor(net::make_strand(*io));
    const tcp::endpoint endpoint(address, static_cast<unsigned short>(port));
    acceptor.open(endpoint.protocol(), ec);
    // Address reuse for quick restarts, but no SO_REUSEPORT: a second service
    // on a taken port must fail instead of silently sharing it.
    if (!ec) acceptor.set_option(net::socket_base::reuse_address(true), ec);
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(kListenBacklog, ec);
    if (ec) return false;

    impl_->port = acceptor.local_endpoint().port();
    impl_->host = reachableHost(bind);
    impl_->service.setBaseUrl(baseUrl());
    impl_->connections = std::make_unique<Connections>(connectionLimit(impl_->maxConnections), impl_->requestDeadline);
    impl_->listener =
        std::make_shared<Listener>(*io, std::move(acceptor), impl_->service, *impl_->connections, impl_->restart);
    impl_->restart.stopAccepting = [listener = std::weak_ptr<Listener>(impl_->listener)](std::function<void()> then) {
        if (auto running = listener.lock()) running->stop(std::move(then));
        else then();
    };
    impl_->listener->run();
    impl_->io = std::move(io);
    // A few threads: answers that compute a series do not hold up the others.
    const unsigned threads = std::max(4u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < threads; ++i) impl_->threads.emplace_back([io = impl_->io.get()] { io->run(); });
    impl_->running = true;
    return true;
}

void DataServer::stop() {
    if (!impl_->io) return;
    impl_->running = false;
    impl_->listener->stop();
    impl_->connections->closeAll();
    // Requests waiting for an upstream fetch are answered onto the still running
    // threads (their connections are closing): nothing calls back into a stopped server.
    impl_->service.waitForUpstream();
    // Let the closes run, then end the threads; handlers still queued are destroyed with the context.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    impl_->io->stop();
    for (auto& thread : impl_->threads) thread.join();
    impl_->threads.clear();
    impl_->listener.reset();
    impl_->io.reset();
    impl_->connections.reset();
    impl_->port = 0;
}

bool DataServer::running() const { return impl_->running; }

int DataServer::port() const { return impl_->port; }

std::string DataServer::baseUrl() const { return "http://" + impl_->host + ":" + std::to_string(impl_->port); }

FaultInjectingService& DataServer::service() { return impl_->service; }
const FaultInjectingService& DataServer::service() const { return impl_->service; }

void DataServer::setRestartHandler(std::function<void()> restart, bool fromSetup) {
    impl_->restart.restart = std::move(restart);
    impl_->restart.fromSetup = fromSetup;
}

const std::vector<std::string>& DataServer::loadWarnings() const { return impl_->service.loadWarnings(); }

}  // namespace tavrix::dataserver
