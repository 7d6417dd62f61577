/*
 * Keeps one CSV file of daily bars per series key and refreshes it from an upstream source, with
 * at most one fetch per key at a time. refresh creates a Flight for the key and posts begin to the
 * pool; begin reads the cached file and calls ask, whose request goes through send. send caps the
 * requests at fetchesAtOnce and queues the rest in unsent_. Each answer is posted back to the
 * pool, read by interpret and handed to firstAnswer or wholeHistory, then to merge and finish.
 * finish writes the file, settles the key's State under mutex_, calls the waiters and lowers
 * inFlight_ so waitIdle and the destructor can return.
 */
#include "dataserver/upstream_cache.h"

#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <utility>

#include "dataserver/calendar.h"
#include "dataserver/csv_prices.h"
#include "dataserver/upstream_answer.h"
#include "platform/files.h"
#include "platform/text_util.h"
#include "quotes/price_file.h"

namespace tavrix::dataserver {

// The callbacks of every caller that joined the fetch under way; finish takes them and calls each
// once.
struct UpstreamCache::Flight {
    std::vector<std::function<void()>> waiters;
};

struct UpstreamCache::Pool {
    // At least one thread, even when fetchThreads is zero or negative.
    explicit Pool(int threads) : pool(static_cast<std::size_t>(std::max(1, threads))) {}
    boost::asio::thread_pool pool;
};

namespace {

void appendNumber(std::string& out, double value) {
    char buffer[64];
    // The shortest fixed form that reads back as the same number.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    // Fixed form can overflow the buffer, e.g. 1e300 needs over 300 digits; then 17 significant
    // digits, enough to read a double back unchanged.
    if (ec != std::errc()) {
        std::ostringstream s;
        s.precision(17);
        s << value;
        out += s.str();
        return;
    }
    out.append(buffer, end);
}

std::string firstProblem(const tavrix::PriceFile& file) {
    if (file.errors.empty()) return "no price lines";
    const PriceProblem& p = file.errors.front();
    return (p.line > 0 ? "line " + std::to_string(p.line) + ": " : std::string()) + p.what;
}

Date dayOf(std::chrono::sys_days day) { return Date(day); }

// The trading day of a file's last change, by the local calendar.
std::optional<Date> modifiedTradingDay(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const auto time = fs::last_write_time(path, ec);
    // A missing file gives nullopt, so needsFetchLocked treats the key as never checked and
    // fetches it.
    if (ec) return std::nullopt;
    const auto system = std::chrono::file_clock::to_sys(time);
    const std::time_t t =
        std::chrono::system_clock::to_time_t(std::chrono::time_point_cast<std::chrono::system_clock::duration>(system));
    std::tm local{};
    localtime_r(&t, &local);
    auto date = makeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    if (!date) return std::nullopt;
    // The file's local date goes through tradingDayAtOrBefore, the same mapping refresh applies to
    // today, so the two compare as equals.
    return tradingDayAtOrBefore(*date);
}

}  // namespace

std::string priceFileText(const std::vector<DailyBar>& bars) {
    std::string out = "Date,Open,High,Low,Close,Volume\n";
    out.reserve(out.size() + bars.size() * 56);
    for (const DailyBar& bar : bars) {
        out += formatIso(bar.date);
        for (double value : {bar.open, bar.high, bar.low, bar.close, bar.volume}) {
            out += ',';
            appendNumber(out, value);
        }
        out += '\n';
    }
    return out;
}

std::string adjustedMarkOf(const std::string& cacheFile) {
    std::filesystem::path path(cacheFile);
    // "dir/MSFT.csv" gives "dir/MSFT.adjusted".
    return path.replace_extension(".adjusted").string();
}

std::string markAdjusted(const std::string& cacheFile, bool adjusted) {
    const std::string mark = adjustedMarkOf(cacheFile);
    std::error_code ec;
    if (!adjusted) {
        // remove returns false without an error when there is no mark; only a real error is
        // reported.
        if (!std::filesystem::remove(mark, ec) && ec) return mark + ": " + ec.message();
        return {};
    }
    // An existing mark is left as it is.
    if (std::filesystem::exists(mark, ec)) return {};
    const files::WriteResult written = files::writeFileAtomic(mark, "");
    return written ? std::string() : written.message();
}

// A merge of two date-ordered lists; both must be oldest first. Cached days 1,2,3 with answer days
// 3,4 give 1,2 from the cache, 3 from the answer, then 4.
std::vector<DailyBar> mergeBars(const std::vector<DailyBar>& cached, const std::vector<DailyBar>& answer) {
    std::vector<DailyBar> out;
    out.reserve(cached.size() + answer.size());
    auto c = cached.begin();
    for (const DailyBar& bar : answer) {
        while (c != cached.end() && c->date < bar.date) out.push_back(*c++);
        if (c != cached.end() && c->date == bar.date) ++c;  // the answer's bar replaces it
        out.push_back(bar);
    }
    // Cached days after the answer's last day are kept.
    out.insert(out.end(), c, cached.end());
    return out;
}

bool sameOverlap(const std::vector<DailyBar>& cached, const std::vector<DailyBar>& answer) {
    // The tolerance is relative above 1 and absolute below it: at 100 a difference up to 1e-4
    // passes, at 0.5 only up to 1e-6. Volume is not compared.
    const auto same = [](double a, double b) { return std::abs(a - b) <= 1e-6 * std::max(1.0, std::abs(a)); };
    auto c = cached.begin();
    for (const DailyBar& bar : answer) {
        while (c != cached.end() && c->date < bar.date) ++c;
        // Answer days past the last cached day have nothing to compare with.
        if (c == cached.end()) break;
        if (c->date != bar.date) continue;
        if (!same(c->open, bar.open) || !same(c->high, bar.high) || !same(c->low, bar.low) ||
            !same(c->close, bar.close))
            return false;
    }
    return true;
}

UpstreamCache::UpstreamCache(UpstreamSource source, std::string apiKey, UpstreamOptions options, HttpGet get)
    : source_(std::move(source)),
      apiKey_(std::move(apiKey)),
      options_(std::move(options)),
      get_(std::move(get)),
      pool_(std::make_unique<Pool>(options_.fetchThreads)) {
    // client_ is owned by this cache, so the raw pointer in the lambda lives exactly as long as
    // get_.
    if (!get_) {
        client_ = std::make_unique<HttpClient>();
        get_ = [client = client_.get()](const std::string& url, const HttpLimits& limits, const HttpHeaders& headers,
                                        HttpDone done) { client->get(url, limits, headers, std::move(done)); };
    }
    std::error_code ec;
    std::filesystem::create_directories(options_.cacheDir, ec);
    // A missing folder is only logged; each later write then fails and is logged per key with its
    // reason.
    if (!std::filesystem::is_directory(options_.cacheDir))
        log("upstream: the cache folder " + options_.cacheDir + " cannot be made: " + ec.message());
    // Temporary files of writes that were cut short.
    files::removeLeftoverTemporaries(options_.cacheDir, [](std::string_view target) {
        // Only temporaries of the cache's own targets, .csv and .adjusted, are removed.
        return target.ends_with(".csv") || target.ends_with(".adjusted");
    });
}

UpstreamCache::~UpstreamCache() {
    // Every fetch ends by its deadline; then no answer can reach the file threads any more.
    waitIdle();
    pool_->pool.join();
}

std::string UpstreamCache::fileOf(const std::string& key) const {
    return (std::filesystem::path(options_.cacheDir) / (key + ".csv")).string();
}

void UpstreamCache::log(const std::string& line) const {
    if (options_.log) options_.log(line);
    else std::cerr << line << "\n";
}

UpstreamCache::State& UpstreamCache::stateOf(const std::string& key) {
    auto [it, made] = states_.try_emplace(key);
    if (made) {
        // A new state starts at forgottenStamp_, the stamp stamp() reported while the key had no
        // state, so being tracked again alone never looks like a new file.
        it->second.stamp = forgottenStamp_;
        // Trimming runs only when a new key passes the bound; `keep` spares that new key.
        if (states_.size() > std::max<std::size_t>(options_.trackedSymbols, 1)) forgetLeastAsked(key);
    }
    it->second.lastAsked = ++askCount_;
    return it->second;
}

void UpstreamCache::forgetLeastAsked(const std::string& keep) {
    // Down to nine tenths of the bound at once, so that forgetting costs little per symbol asked.
    const std::size_t bound = std::max<std::size_t>(options_.trackedSymbols, 1);
    // With a bound of 100 the target is 90: at 101 states up to 11 idle keys go. Keys with a fetch
    // under way are skipped, so the count can stay above the bound.
    const std::size_t target = bound - bound / 10;
    std::vector<std::pair<unsigned long, std::string>> idle;
    for (const auto& [key, state] : states_)
        if (!state.flight && key != keep) idle.emplace_back(state.lastAsked, key);
    std::sort(idle.begin(), idle.end());
    std::size_t forget = std::min(idle.size(), states_.size() > target ? states_.size() - target : 0);
    for (std::size_t i = 0; i < forget; ++i) states_.erase(idle[i].second);
    // A forgotten symbol's series made before now is made again: its file may have changed since.
    if (forget > 0) forgottenStamp_ = ++nextStamp_;
}

bool UpstreamCache::needsFetchLocked(const std::string& key, State& state, Date tradingDay) {
    if (!state.checkedDay) {
        // A file from an earlier run counts as checked on the day it was written.
        state.checkedDay = modifiedTradingDay(fileOf(key));
    }
    if (state.checkedDay && *state.checkedDay == tradingDay) return false;
    // A recent failure suppresses refetching until retryAfterFailure has passed.
    if (state.failedAt && std::chrono::steady_clock::now() - *state.failedAt < options_.retryAfterFailure) return false;
    return true;
}

bool UpstreamCache::needsFetch(const std::string& key, Date today) {
    std::lock_guard lock(mutex_);
    State& state = stateOf(key);
    // A fetch under way counts as needed, so the caller waits for it before serving.
    return state.flight || needsFetchLocked(key, state, tradingDayAtOrBefore(today));
}

void UpstreamCache::refresh(const std::string& key, Date today, std::function<void()> done) {
    const Date tradingDay = tradingDayAtOrBefore(today);
    {
        std::lock_guard lock(mutex_);
        State& state = stateOf(key);
        if (state.flight) {
            state.flight->waiters.push_back(std::move(done));
            return;
        }
        if (needsFetchLocked(key, state, tradingDay)) {
            state.flight = std::make_shared<Flight>();
            state.flight->waiters.push_back(std::move(done));
            // inFlight_ rises under the lock before the post, so waitIdle cannot see zero while
            // this fetch is pending.
            ++inFlight_;
            boost::asio::post(pool_->pool, [this, key, tradingDay] { begin(key, tradingDay); });
            return;
        }
    }
    // Nothing to fetch: done runs at once on the caller's thread, outside the lock.
    done();
}

void UpstreamCache::refreshAndWait(const std::string& key, Date today) {
    struct Wait {
        std::mutex mutex;
        std::condition_variable settled;
        bool done = false;
    };
    // Shared ownership keeps the mutex alive until the callback, possibly on another thread, has
    // released it after the waiter woke.
    auto wait = std::make_shared<Wait>();
    refresh(key, today, [wait] {
        std::lock_guard lock(wait->mutex);
        wait->done = true;
        wait->settled.notify_all();
    });
    std::unique_lock lock(wait->mutex);
    wait->settled.wait(lock, [&] { return wait->done; });
}

unsigned long UpstreamCache::stamp(const std::string& key) {
    std::lock_guard lock(mutex_);
    auto it = states_.find(key);
    return it == states_.end() ? forgottenStamp_ : it->second.stamp;
}

bool UpstreamCache::adjusted(const std::string& key) const {
    std::error_code ec;
    return std::filesystem::exists(adjustedMarkOf(fileOf(key)), ec);
}

std::string UpstreamCache::problem(const std::string& key) {
    std::lock_guard lock(mutex_);
    auto it = states_.find(key);
    return it == states_.end() ? std::string() : it->second.problem;
}

std::size_t UpstreamCache::trackedSymbols() {
    std::lock_guard lock(mutex_);
    return states_.size();
}

std::optional<std::vector<DailyBar>> UpstreamCache::stored(const std::string& key) const {
    std::ifstream in(fileOf(key), std::ios::binary);
    if (!in.is_open()) return std::nullopt;
    CsvParseResult parsed = parseCsvPrices(in);
    if (!parsed.ok) return std::nullopt;
    // A parse failure also gives nullopt, so begin fetches the whole history and the file is
    // rewritten.
    return std::move(parsed.bars);
}

// One fetch of a key, from the cached file through the answers to the file written.
struct UpstreamCache::Job {
    std::string key;
    Date tradingDay;
    std::vector<DailyBar> old;                  // the cached bars
    std::optional<Date> from;                   // the first day asked for; nullopt: the whole history
    std::optional<std::vector<DailyBar>> bars;  // the file to write
    bool nothingNew = false;                    // the answer adds or changes nothing
    bool adjusted = false;
    std::string reason;  // why nothing is written
    // Set by finish so a second call does nothing.
    bool finished = false;
};

void UpstreamCache::begin(const std::string& key, Date tradingDay) {
    auto job = std::make_shared<Job>();
    job->key = key;
    job->tradingDay = tradingDay;
    try {
        job->old = stored(key).value_or(std::vector<DailyBar>{});
    } catch (const std::exception& e) {
        job->reason = std::string("the fetch failed: ") + e.what();
        // finish must still run so the waiters are called and inFlight_ drops.
        return finish(job);
    }
    // A source that takes a range is asked from a few cached days back, so the
    // answer shows whether it still has the same prices for them.
    if (source_.takesRange() && !job->old.empty())
        job->from = job->old[job->old.size() - std::min(job->old.size(), kOverlapBars)].date;
    ask(job, job->from, &UpstreamCache::firstAnswer);
}

void UpstreamCache::ask(const std::shared_ptr<Job>& job, std::optional<Date> from, AnswerStep then) {
    send(upstreamUrl(source_, job->key, from, job->tradingDay, apiKey_, options_.premium),
         [this, job, then](HttpAnswer answer) {
        // The answer is read on the file threads, never on the fetches' own.
        boost::asio::post(pool_->pool, [this, job, then, answer = std::move(answer)] {
            try {
                (this->*then)(job, interpret(answer));
            } catch (const std::exception& e) {
                // Any bars or nothingNew from an earlier step are cleared so finish logs this
                // failure and keeps the old file.
                job->bars.reset();
                job->nothingNew = false;
                job->reason = std::string("the fetch failed: ") + e.what();
                finish(job);
            }
        });
    });
}

void UpstreamCache::send(const std::string& url, HttpDone done) {
    {
        std::lock_guard lock(mutex_);
        // The limit is at least one request, even when fetchesAtOnce is zero or negative.
        if (sending_ >= std::max(1, options_.fetchesAtOnce)) {
            unsent_.emplace_back(url, std::move(done));
            return;
        }
        ++sending_;
    }
    HttpLimits limits;
    limits.deadline = options_.fetchDeadline;
    get_(url, limits, upstreamHeaders(source_, apiKey_), [this, done = std::move(done)](HttpAnswer answer) {
        // The next request goes out first: once `done` has handed the answer on,
        // the fetch may end and the cache with it.
        sendNext();
        done(std::move(answer));
    });
}

void UpstreamCache::sendNext() {
    std::pair<std::string, HttpDone> next;
    {
        std::lock_guard lock(mutex_);
        // The finished request's slot is freed here; send takes it again for the queued request.
        --sending_;
        if (unsent_.empty()) return;
        next = std::move(unsent_.front());
        unsent_.pop_front();
    }
    send(next.first, std::move(next.second));
}

UpstreamCache::Asked UpstreamCache::interpret(const HttpAnswer& answer) const {
    Asked out;
    if (auto problem = answerProblem(answer, apiKey_)) {
        out.reason = *problem;
        return out;
    }
    const std::string trimmed = text::trim(answer.body, " \t\r\n");
    // An empty body, or the source's own no-data text, means no prices rather than a failure.
    if (trimmed.empty() || (!source_.noDataText.empty() && trimmed == source_.noDataText)) {
        out.empty = true;
        out.reason = "the upstream has no prices for this symbol";
        return out;
    }
    const tavrix::PriceFile file =
        readPriceText(answer.body, {}, PriceReadOptions{source_.columns, options_.dateOrder, options_.raw});
    // Only a whole, clean table is taken: a refused line may be a cut-off end.
    if (file.stopped || file.errorCount > 0) {
        if (file.bars.empty() && file.barLines == 0 && !file.stopped && file.errors.size() == 1 &&
            file.errors.front().line == 0) {
            out.empty = true;  // a header and no lines
            out.reason = "the upstream has no prices for this symbol";
            return out;
        }
        out.reason = "the answer is not a valid price table: " + firstProblem(file);
        return out;
    }
    out.adjusted = file.adjusted;
    std::vector<DailyBar> bars;
    bars.reserve(file.bars.size());
    for (const tavrix::PriceBar& b : file.bars)
        bars.push_back({dayOf(b.date), b.open, b.high, b.low, b.close, b.volume});
    out.bars = std::move(bars);
    return out;
}

void UpstreamCache::firstAnswer(const std::shared_ptr<Job>& job, Asked fresh) {
    if (!fresh.bars) {
        // An empty answer to a range request means no days since `from`; for a whole-history
        // request it counts as a failure.
        job->nothingNew = fresh.empty && job->from;
        job->reason = fresh.reason;
        return finish(job);
    }
    if (!job->old.empty() && !sameOverlap(job->old, *fresh.bars)) {
        log("upstream: " + job->key +
            ": the source's prices of days already cached changed (a split, a dividend or a "
            "correction); " +
            (job->from ? "asking for the whole history again" : "its answer replaces those days"));
        // A range answer that disagrees asks for the whole history; a whole-history answer is
        // merged as it is and replaces those days.
        if (job->from) return ask(job, std::nullopt, &UpstreamCache::wholeHistory);
    }
    merge(job, fresh);
}

void UpstreamCache::wholeHistory(const std::shared_ptr<Job>& job, Asked whole) {
    if (!whole.bars) {
        job->reason = whole.reason;
        // The old file is kept; the retry then waits for retryAfterFailure.
        return finish(job);
    }
    merge(job, whole);
}

void UpstreamCache::merge(const std::shared_ptr<Job>& job, const Asked& fresh) {
    job->adjusted = fresh.adjusted;
    std::vector<DailyBar> merged = mergeBars(job->old, *fresh.bars);
    // An equal size means the answer added no date; sameOverlap over the merge then checks that no
    // shared day changed.
    if (!job->old.empty() && merged.size() == job->old.size() && sameOverlap(job->old, merged)) job->nothingNew = true;
    else job->bars = std::move(merged);
    finish(job);
}

void UpstreamCache::finish(const std::shared_ptr<Job>& job) {
    if (std::exchange(job->finished, true)) return;
    const std::string& key = job->key;
    bool written = false;
    if (job->bars) {
        files::WriteResult result = files::writeFileAtomic(fileOf(key), priceFileText(*job->bars));
        if (result) {
            written = true;
            // The mark is set only after the prices are written; a mark failure is logged, but the
            // file still counts as written.
            if (const std::string failed = markAdjusted(fileOf(key), job->adjusted); !failed.empty())
                log("upstream: " + key + ": the mark of adjusted prices: " + failed);
            log("upstream: " + key + ": " + std::to_string(job->bars->size()) + " bars through " +
                formatIso(job->bars->back().date) + " from " + source_.name);
        } else {
            job->reason = result.message();
        }
    } else if (job->nothingNew) {
        log("upstream: " + key + ": no new days from " + source_.name);
    }
    if (!written && !job->nothingNew) log("upstream: " + key + ": " + job->reason + "; the cache is unchanged");

    std::vector<std::function<void()>> waiters;
    {
        std::lock_guard lock(mutex_);
        // The state of a fetch under way is never forgotten.
        State& state = states_[key];
        if (written || job->nothingNew) {
            state.checkedDay = job->tradingDay;
            state.failedAt.reset();
            state.problem.clear();
        } else {
            // checkedDay stays as it was, so the next needsFetch after the retry delay fetches
            // again.
            state.failedAt = std::chrono::steady_clock::now();
            state.problem = job->reason;
        }
        // Only a written file changes the stamp; "no new days" leaves the series as it was.
        if (written) state.stamp = ++nextStamp_;
        waiters = std::move(state.flight->waiters);
        state.flight.reset();
    }
    // Waiters run outside the lock, so they can call stamp, problem or refresh without blocking on
    // mutex_.
    for (auto& done : waiters) done();
    std::lock_guard lock(mutex_);
    // inFlight_ drops only after the waiters ran, so waitIdle returns after every callback.
    if (--inFlight_ == 0) idle_.notify_all();
}

void UpstreamCache::waitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return inFlight_ == 0; });
}

}  // namespace tavrix::dataserver
