/*
 * Performs bounded HTTP and HTTPS GETs with Boost.Beast. parseAddress splits a URL into its parts.
 * fetchOnce resolves and connects, adding a TLS handshake for https, then hands the open stream to
 * exchange, which writes one request and reads one size-checked answer. getFollowingRedirects
 * repeats fetchOnce for each Location hop under one shared deadline and turns every thrown error
 * into an HttpAnswer carrying an error text. httpGet runs that coroutine on a private io_context
 * until the deadline. HttpClient posts it onto a long-lived loop thread and races it against a
 * steady_timer, so each `done` runs at most once.
 */
#include "dataserver/http_fetch.h"

// Boost.Beast over Asio, with OpenSSL for HTTPS. A fetch is a coroutine on an
// event loop; a timer ends it at its deadline, so a slow or silent server
// costs this fetch its time limit and nothing else.
#include <utility>  // std::exchange, which boost/asio/awaitable.hpp uses without including

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <optional>
#include <thread>

namespace tavrix::dataserver {
namespace {

namespace net = boost::asio;
namespace ssl = net::ssl;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;
using net::use_awaitable;

// Caps the status line plus headers of an answer; the body has its own cap, limits.maxBody, set
// next to it in exchange.
constexpr std::uint32_t kHeaderLimit = 64 * 1024;

// A URL split into what a connection needs; target is the path plus query for the request line and
// always starts with '/'.
struct Address {
    bool tls = false;
    std::string host;
    std::string port;
    std::string target;
};

std::optional<Address> parseAddress(const std::string& url) {
    Address a;
    std::string rest;
    if (url.rfind("https://", 0) == 0) {
        a.tls = true;
        rest = url.substr(8);
    } else if (url.rfind("http://", 0) == 0) {
        rest = url.substr(7);
    } else {
        return std::nullopt;
    }
    const std::size_t slash = rest.find_first_of("/?");
    std::string authority = rest.substr(0, slash);
    a.target = slash == std::string::npos ? "/" : rest.substr(slash);
    if (a.target[0] == '?') a.target = "/" + a.target;
    if (authority.empty() || authority.find('@') != std::string::npos) return std::nullopt;
    // rfind takes the last colon as the port separator; for a bracketed IPv6 host it is recomputed
    // below, because the address itself holds colons.
    std::size_t colon = authority.rfind(':');
    if (authority.front() == '[') {  // [::1]:8080
        const std::size_t end = authority.find(']');
        if (end == std::string::npos) return std::nullopt;
        a.host = authority.substr(1, end - 1);
        // Only a colon right after ']' starts a port; "[::1]" alone gets the scheme's default
        // port.
        colon = authority.size() > end + 1 && authority[end + 1] == ':' ? end + 1 : std::string::npos;
    } else {
        a.host = authority.substr(0, colon);
    }
    // An authority ending in ':' leaves the port empty, and the check below refuses it.
    a.port = colon == std::string::npos ? (a.tls ? "443" : "80") : authority.substr(colon + 1);
    if (a.host.empty() || a.port.empty()) return std::nullopt;
    return a;
}

// Rebuilds the authority for the Host header and for path-only redirects. IPv6 hosts get their
// brackets back, and the scheme's default port is left out: host "::1" on port 8080 gives
// "[::1]:8080", and "h" on 443 over TLS gives "h".
std::string hostHeader(const Address& a) {
    const bool defaultPort = a.port == (a.tls ? "443" : "80");
    const std::string host = a.host.find(':') != std::string::npos ? "[" + a.host + "]" : a.host;
    return defaultPort ? host : host + ":" + a.port;
}

// Caller headers are set first, so Host, User-Agent, Accept and Connection, set after them,
// override any header of the same name. HTTP/1.1 with Connection: close means one request per
// connection, which matches the single exchange fetchOnce makes.
http::request<http::empty_body> request(const Address& a, const HttpHeaders& headers) {
    http::request<http::empty_body> req{http::verb::get, a.target, 11};
    for (const auto& [name, value] : headers) req.set(name, value);
    req.set(http::field::host, hostHeader(a));
    req.set(http::field::user_agent, "tavrix-dataserver");
    req.set(http::field::accept, "text/csv, text/plain, */*");
    req.set(http::field::connection, "close");
    return req;
}

// Moves the body out of the parsed response, so the response is not used afterwards; a missing
// Content-Type or Location header yields an empty string.
HttpAnswer answerOf(http::response<http::string_body>& res) {
    HttpAnswer out;
    out.reached = true;
    out.status = static_cast<int>(res.result_int());
    out.contentType = std::string(res[http::field::content_type]);
    out.location = std::string(res[http::field::location]);
    out.body = std::move(res.body());
    return out;
}

// Reads one answer from an open stream.
template <class Stream>
net::awaitable<HttpAnswer> exchange(Stream& stream, const Address& a, const HttpLimits& limits,
                                    const HttpHeaders& headers) {
    auto req = request(a, headers);
    co_await http::async_write(stream, req, use_awaitable);
    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    parser.header_limit(kHeaderLimit);
    parser.body_limit(limits.maxBody);
    // The declared length is checked before the body is read, the body's size after it.
    co_await http::async_read_header(stream, buffer, parser, use_awaitable);
    const auto declared = parser.content_length();
    // A declared length over the cap fails before any body byte is read, so a large answer is
    // refused without downloading it.
    if (declared && *declared > limits.maxBody) throw beast::system_error(http::error::body_limit);
    // An answer whose header already completes the message, such as one with Content-Length 0,
    // skips the body read.
    if (!parser.is_done()) co_await http::async_read(stream, buffer, parser, use_awaitable);
    // The size is checked again after reading, whatever framing the body came in.
    if (parser.get().body().size() > limits.maxBody) throw beast::system_error(http::error::body_limit);
    co_return answerOf(parser.get());
}

// One connection and one request, with no redirects. The deadline is set on the TCP stream before
// connecting, so connect, handshake, write and reads all end with a timeout error once it passes;
// name resolution is not covered by that timer.
net::awaitable<HttpAnswer> fetchOnce(Address a, HttpLimits limits, HttpHeaders headers,
                                     std::chrono::steady_clock::time_point deadline, ssl::context* tls) {
    auto executor = co_await net::this_coro::executor;
    tcp::resolver resolver(executor);
    const auto endpoints = co_await resolver.async_resolve(a.host, a.port, use_awaitable);
    if (!a.tls) {
        beast::tcp_stream stream(executor);
        stream.expires_at(deadline);
        co_await stream.async_connect(endpoints, use_awaitable);
        HttpAnswer answer = co_await exchange(stream, a, limits, headers);
        beast::error_code ignored;
        // Shutdown errors are ignored, because the answer has already been read whole.
        stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
        co_return answer;
    }
    // tls must be non-null here; getFollowingRedirects passes a context for every https address.
    beast::ssl_stream<beast::tcp_stream> stream(executor, *tls);
    // The name the certificate must carry, and the name the server picks its certificate by.
    stream.set_verify_mode(ssl::verify_peer);
    stream.set_verify_callback(ssl::host_name_verification(a.host));
    // On failure, the code from OpenSSL's error queue becomes a system_error, so
    // getFollowingRedirects reports it like any other network error.
    if (!SSL_set_tlsext_host_name(stream.native_handle(), a.host.c_str()))
        throw beast::system_error(
            beast::error_code(static_cast<int>(::ERR_get_error()), net::error::get_ssl_category()));
    // The deadline sits on the TCP layer under the TLS stream, so the handshake and the encrypted
    // reads and writes time out with it.
    beast::get_lowest_layer(stream).expires_at(deadline);
    co_await beast::get_lowest_layer(stream).async_connect(endpoints, use_awaitable);
    co_await stream.async_handshake(ssl::stream_base::client, use_awaitable);
    co_return co_await exchange(stream, a, limits, headers);
}

// Maps Beast and Asio error codes to the texts callers see. Both a stream timeout and a cancelled
// operation read as the time limit, and several kinds of cut-off answer read as one early ending.
std::string describe(const beast::error_code& ec) {
    if (ec == beast::error::timeout || ec == net::error::operation_aborted) return "no answer within the time limit";
    if (ec == http::error::partial_message || ec == http::error::short_read ||
        ec == net::ssl::error::stream_truncated || ec == net::error::eof)
        return "the answer ended early (" + ec.message() + ")";
    if (ec == http::error::body_limit) return "the answer is too large";
    return ec.message();
}

// Only these statuses are followed; any other 3xx, such as 300 or 304, comes back as an ordinary
// answer.
bool isRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The HTTPS settings every fetch of one loop shares, made at the first HTTPS address.
class TlsSettings {
public:
    // Created on first use, so plain-HTTP fetches never load the system's trusted authorities.
    ssl::context& context() {
        if (!context_) {
            context_.emplace(ssl::context::tls_client);
            context_->set_default_verify_paths();
            context_->set_verify_mode(ssl::verify_peer);
        }
        return *context_;
    }

private:
    std::optional<ssl::context> context_;
};

// An answer with reached false and status 0, where only error says what went wrong.
HttpAnswer failure(std::string why) {
    HttpAnswer answer;
    answer.error = std::move(why);
    return answer;
}

// The answer at the end of the redirects, all of them within one deadline.
net::awaitable<HttpAnswer> getFollowingRedirects(std::string url, HttpLimits limits, HttpHeaders headers,
                                                 std::chrono::steady_clock::time_point deadline, TlsSettings& tls) {
    // Every hop shares the one deadline passed in, so a chain of slow redirects cannot take longer
    // than the single limit.
    std::string current = url;
    // The first address decides which host may receive the caller's headers, so it is parsed once,
    // outside the loop.
    const auto first = parseAddress(url);
    for (int hop = 0;; ++hop) {
        const auto address = parseAddress(current);
        if (!address) co_return failure("not an http:// or https:// address");
        // A key in the headers is for the host it was given for.
        const bool sameHost = first && address->host == first->host && address->port == first->port;
        // Arguments as named values: GCC 12 destroys temporaries inside a co_await twice.
        HttpHeaders sent;
        if (sameHost) sent = headers;
        // The TLS context is created at the first https hop and then shared by later hops and by
        // the other fetches of the same loop.
        ssl::context* context = address->tls ? &tls.context() : nullptr;
        HttpAnswer answer;
        try {
            answer = co_await fetchOnce(*address, limits, sent, deadline, context);
        } catch (const beast::system_error& e) {
            // beast::system_error is caught first, so its code gets a readable text from describe;
            // any other exception reports its own what().
            co_return failure(describe(e.code()));
        } catch (const std::exception& e) {
            co_return failure(e.what());
        }
        // Stops at an answer that is not a redirect, at a failure to reach the server, or once
        // maxRedirects hops are used. With the default of 3, a fourth redirect answer is returned
        // as it came.
        if (!answer.reached || !isRedirect(answer.status) || hop >= limits.maxRedirects) co_return answer;
        // A redirect: an absolute address, or a path on the same server. HTTPS never drops to HTTP.
        std::string next = answer.location;
        // A redirect without a Location header is returned as it came, status and all.
        if (next.empty()) co_return answer;
        if (next[0] == '/') next = (address->tls ? "https://" : "http://") + hostHeader(*address) + next;
        if (address->tls && next.rfind("https://", 0) != 0)
            co_return failure("redirected from HTTPS to an unencrypted address");
        current = next;
    }
}

// The same text describe gives for a timeout, so a deadline reported by the timer reads the same
// as one reported by a stream.
constexpr const char* kTooLate = "no answer within the time limit";

}  // namespace

// Runs the fetch on a fresh io_context on the calling thread and returns when it completes or the
// deadline passes, whichever comes first; a fetch still unfinished then is reported as too late.
// io is declared after tls, so it is destroyed first, and any unfinished coroutine that uses tls
// is destroyed with it.
HttpAnswer httpGet(const std::string& url, const HttpLimits& limits, const HttpHeaders& headers) {
    const auto deadline = std::chrono::steady_clock::now() + limits.deadline;
    net::io_context io;
    TlsSettings tls;
    std::optional<HttpAnswer> answer;
    net::co_spawn(io, getFollowingRedirects(url, limits, headers, deadline, tls),
                  [&](std::exception_ptr failed, HttpAnswer result) {
        // An exception that escapes the coroutine, which catches its own network errors, becomes a
        // generic failure.
        answer = failed ? failure("the fetch failed") : std::move(result);
    });
    io.run_until(deadline);
    return answer ? std::move(*answer) : failure(kTooLate);
}

// Member order matters: tls and io are built before the work guard, and the thread that runs io
// starts last, once everything it touches exists. tls is destroyed last, after the streams that
// use it.
struct HttpClient::Loop {
    TlsSettings tls;  // used on the loop's thread only; outlives the fetches' streams
    net::io_context io;
    // Keeps io.run() from returning while no fetch is queued.
    net::executor_work_guard<net::io_context::executor_type> work{io.get_executor()};
    std::thread thread{[this] { io.run(); }};
};

HttpClient::HttpClient() : loop_(std::make_unique<Loop>()) {}

// Drops the guard, then stops the loop so that pending fetches are abandoned rather than
// completed, then waits for the thread before any member is destroyed.
HttpClient::~HttpClient() {
    loop_->work.reset();
    loop_->io.stop();
    loop_->thread.join();
}

// Returns at once. Setting the timer and starting the coroutine are both posted, so the timer and
// the shared TLS settings are used only on the loop's thread.
void HttpClient::get(const std::string& url, const HttpLimits& limits, const HttpHeaders& headers, HttpDone done) {
    // Whichever ends first, the fetch or its deadline, answers; the other finds it answered.
    struct Fetch {
        explicit Fetch(net::io_context& io, HttpDone done) : timer(io), done(std::move(done)) {}
        net::steady_timer timer;
        HttpDone done;
        // done is emptied before it is called, so a later call from the timer or from the
        // coroutine returns early.
        void answer(HttpAnswer a) {
            if (!done) return;
            // Cancelling makes the timer's handler run with an error code, which it ignores.
            timer.cancel();
            std::exchange(done, {})(std::move(a));
        }
    };
    // The deadline is taken when get is called, not when the loop reaches the work, so time spent
    // queued counts against the limit.
    const auto deadline = std::chrono::steady_clock::now() + limits.deadline;
    // Shared by the timer handler and the completion handler; whichever of them finishes last
    // frees it.
    auto fetch = std::make_shared<Fetch>(loop_->io, std::move(done));
    net::post(loop_->io, [this, fetch, deadline, url, limits, headers] {
        fetch->timer.expires_at(deadline);
        fetch->timer.async_wait([fetch](beast::error_code ec) {
            // Only a timer that really expired answers; a cancelled wait arrives with an error
            // code.
            if (!ec) fetch->answer(failure(kTooLate));
        });
        net::co_spawn(loop_->io, getFollowingRedirects(url, limits, headers, deadline, loop_->tls),
                      [fetch](std::exception_ptr failed, HttpAnswer result) {
            fetch->answer(failed ? failure("the fetch failed") : std::move(result));
        });
    });
}

}  // namespace tavrix::dataserver
