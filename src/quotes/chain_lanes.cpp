#include "quotes/chain_lanes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "quotes/kernel_set.h"
#include "quotes/number_text.h"

namespace tavrix {

namespace {

// A difference lane steps two rows behind the others: the difference it reads for a
// row is worked out while the next row of the other lanes is stepped, off its chain.
constexpr int kLag = 2;

// Registers hold lanes of one kind: Ema lanes; Wilder lanes, rounded or not; running sums.
enum class Kind : std::uint8_t { Ema, Wilder, RunningSum };
constexpr Kind kindOf(ChainStep step) {
    return step == ChainStep::Ema ? Kind::Ema : step == ChainStep::RunningSum ? Kind::RunningSum : Kind::Wilder;
}

#if defined(__x86_64__)
struct Group {
    __m128 seed, k, a, b, rounded;  // rounded: all ones in lanes that round
    __m128i lastIdle;               // a lane steps from iteration lastIdle + 1 on
    Kind kind;
    bool roundsAny;
};

// The MACD line under a signal line: written for row i while row i is stepped,
// read by its lane two iterations later.
struct Difference {
    const float *minuend, *subtrahend;
    float* values;
    int from;
};

// Lane c of the registers reads its x for iteration i at x[c][i] and writes its
// value to out[c][i]; a difference lane's pointers are shifted back by kLag rows.
struct Pass {
    const Group* groups;
    std::array<const float*, ChainLanes::kLanes> x, tailX;  // tailX: after the last bar
    std::array<const float*, ChainLanes::kLanes> leaving;   // running sums' leaving x, rows up to bars
    std::array<float*, ChainLanes::kLanes> out;
    const Difference* differences;
    int differenceCount;
    int bars, last;
};
#endif

}  // namespace

#if defined(__x86_64__)

// The steps, compiled twice: with the baseline instructions, and in AVX2's forms (three
// operands, four doubles to a register; AVX2 alone lets the compiler fuse no product
// with a sum, so the values are the same). The AVX2 copy carries the target attribute
// on each of its functions (kernel_set.h).
namespace chain_baseline {
namespace {
#define TAVRIX_CHAIN_STEPS_TARGET
#include "quotes/chain_steps.inc"
#undef TAVRIX_CHAIN_STEPS_TARGET
}  // namespace
}  // namespace chain_baseline

namespace chain_avx2 {
namespace {
#define TAVRIX_CHAIN_STEPS_AVX2 1
#define TAVRIX_CHAIN_STEPS_TARGET TAVRIX_AVX2
#include "quotes/chain_steps.inc"
#undef TAVRIX_CHAIN_STEPS_TARGET
#undef TAVRIX_CHAIN_STEPS_AVX2
}  // namespace
}  // namespace chain_avx2
#endif

struct ChainLanes::Store {
    // Rows 0..530, with kLag more on each side: a difference lane's pointers are
    // shifted back by kLag, and it steps kLag rows after the last bar.
    using Rows = std::array<float, kLag + kTableRows + kLag>;
    static float* row0(Rows& rows) { return rows.data() + kLag; }
    static const float* row0(const Rows& rows) { return rows.data() + kLag; }
    std::array<Rows, kLanes> values;
    std::array<Rows, kDifferences> differences;
    std::array<std::array<float, kTableRows>, kBuffers> buffers;
    Rows zeros{}, unused{};
    std::array<int, kLanes> difference;  // a difference lane's row of `differences`
};

ChainLanes::ChainLanes() : store_(std::make_unique<Store>()) {}
ChainLanes::~ChainLanes() = default;

bool ChainLanes::withinBound(const ColumnValues& column, int bars) {
    for (const Checked& c : checked_)
        if (c.values == column.value && c.bars == bars) return c.within;
    unsigned within = bars >= 1 && column.allHaveValues(1, bars) ? 1u : 0u;
    for (int r = 1; r <= bars; ++r) within &= std::fabs(column.value[r]) <= kInputBound ? 1u : 0u;  // 0 for NaN
    checked_[static_cast<std::size_t>(nextChecked_++ % kChecked)] = {column.value, bars, within != 0};
    return within != 0;
}

void ChainLanes::clear() {
    count_ = differenceCount_ = buffersUsed_ = nextChecked_ = 0;
    kindCount_.fill(0);
    checked_.fill({});
}

int ChainLanes::groupsWith(ChainStep step, int lanes) const {
    int groups = 0;
    for (std::size_t kind = 0; kind < kindCount_.size(); ++kind)
        groups += (kindCount_[kind] + (kind == static_cast<std::size_t>(kindOf(step)) ? lanes : 0) + 3) / 4;
    return groups;
}

bool ChainLanes::room(ChainStep step, int lanes, int differences) const {
    return groupsWith(step, lanes) <= kGroups && differenceCount_ + differences <= kDifferences;
}

int ChainLanes::add(const ChainLane& lane) {
    const bool difference = lane.input == nullptr;
    if (!room(lane.step, 1, difference ? 1 : 0)) return -1;
    lanes_[static_cast<std::size_t>(count_)] = lane;
    ++kindCount_[static_cast<std::size_t>(kindOf(lane.step))];
    if (difference) store_->difference[static_cast<std::size_t>(count_)] = differenceCount_++;
    return count_++;
}

float* ChainLanes::buffer() {
    if (buffersUsed_ >= kBuffers) return nullptr;
    auto& b = store_->buffers[static_cast<std::size_t>(buffersUsed_++)];
    b.fill(0.0f);
    return b.data();
}

#if defined(__x86_64__)
void ChainLanes::run(int bars) {
    Store& s = *store_;
    if (count_ == 0 || bars < 2) return;
    // Registers of Ema lanes first, then of Wilder lanes, then of running sums.
    std::array<Group, kGroups> groups;
    std::array<int, 3> nextPlace{};
    int groupCount = 0;
    for (std::size_t kind = 0; kind < kindCount_.size(); ++kind) {
        nextPlace[kind] = 4 * groupCount;
        for (int g = 0; g < (kindCount_[kind] + 3) / 4; ++g)
            groups[static_cast<std::size_t>(groupCount++)].kind = static_cast<Kind>(kind);
    }
    alignas(16) float seed[kLanes], k[kLanes], a[kLanes], b[kLanes], rounded[kLanes];
    alignas(16) std::int32_t lastIdle[kLanes];
    Pass pass{};
    for (int c = 0; c < kLanes; ++c) {  // unused places step nothing
        seed[c] = k[c] = a[c] = 0.0f;
        b[c] = 1.0f;
        rounded[c] = 0.0f;
        lastIdle[c] = kTableRows + kLag;
        pass.x[static_cast<std::size_t>(c)] = pass.tailX[static_cast<std::size_t>(c)] = Store::row0(s.zeros);
        pass.leaving[static_cast<std::size_t>(c)] = Store::row0(s.zeros);
        pass.out[static_cast<std::size_t>(c)] = Store::row0(s.unused);
    }
    std::array<Difference, kDifferences> differences;
    for (int l = 0; l < count_; ++l) {
        const ChainLane& lane = lanes_[static_cast<std::size_t>(l)];
        const int c = nextPlace[static_cast<std::size_t>(kindOf(lane.step))]++;
        const std::size_t place = static_cast<std::size_t>(c);
        seed[c] = lane.seed;
        k[c] = lane.k;
        a[c] = lane.a;
        b[c] = lane.b;
        const std::uint32_t all = ~0u;
        if (lane.step == ChainStep::WilderRounded) std::memcpy(&rounded[c], &all, sizeof all);
        if (lane.leaving) pass.leaving[place] = lane.leaving;
        float* values = Store::row0(s.values[static_cast<std::size_t>(l)]);
        if (lane.input) {
            lastIdle[c] = lane.first - 1;
            pass.x[place] = lane.input;
            pass.out[place] = values;
        } else {
            // Iteration i steps row i - kLag over the difference written at iteration i - kLag.
            const int d = s.difference[static_cast<std::size_t>(l)];
            float* x = Store::row0(s.differences[static_cast<std::size_t>(d)]);
            const auto index = [&](int lane) { return static_cast<std::size_t>(lane); };
            differences[static_cast<std::size_t>(d)] = {Store::row0(s.values[index(lane.minuend)]),
                                                        Store::row0(s.values[index(lane.subtrahend)]), x, lane.from};
            x[0] = x[1] = 0.0f;  // rows before any bar: the lane idles there
            lastIdle[c] = lane.first - 1 + kLag;
            pass.x[place] = pass.tailX[place] = x - kLag;
            pass.out[place] = values - kLag;
        }
    }
    for (int g = 0; g < groupCount; ++g) {
        Group& group = groups[static_cast<std::size_t>(g)];
        group.seed = _mm_load_ps(&seed[4 * g]);
        group.k = _mm_load_ps(&k[4 * g]);
        group.a = _mm_load_ps(&a[4 * g]);
        group.b = _mm_load_ps(&b[4 * g]);
        group.rounded = _mm_load_ps(&rounded[4 * g]);
        group.lastIdle = _mm_load_si128(reinterpret_cast<const __m128i*>(&lastIdle[4 * g]));
        group.roundsAny = _mm_movemask_ps(group.rounded) != 0;
    }
    pass.groups = groups.data();
    pass.differences = differences.data();
    pass.differenceCount = differenceCount_;
    pass.bars = bars;
    pass.last = bars + (differenceCount_ > 0 ? kLag : 0);
    using Step = void (*)(const Pass&);
    static constexpr Step kPlain[] = {chain_baseline::stepGroups<1>, chain_baseline::stepGroups<2>,
                                      chain_baseline::stepGroups<3>, chain_baseline::stepGroups<4>,
                                      chain_baseline::stepGroups<5>, chain_baseline::stepGroups<6>};
    static constexpr Step kAvx2[] = {chain_avx2::stepGroups<1>, chain_avx2::stepGroups<2>, chain_avx2::stepGroups<3>,
                                     chain_avx2::stepGroups<4>, chain_avx2::stepGroups<5>, chain_avx2::stepGroups<6>};
    if (groupCount >= 1 && groupCount <= kGroups) (kernels::avx2() ? kAvx2 : kPlain)[groupCount - 1](pass);
    // The row before the first step holds the seed (the loop writes it only from row 2 on).
    for (int l = 0; l < count_; ++l) {
        const ChainLane& lane = lanes_[static_cast<std::size_t>(l)];
        Store::row0(s.values[static_cast<std::size_t>(l)])[lane.first - 1] = lane.seed;
    }
}

#endif

const float* ChainLanes::values(int lane) const { return Store::row0(store_->values[static_cast<std::size_t>(lane)]); }

const float* ChainLanes::differences(int lane) const {
    return Store::row0(
        store_->differences[static_cast<std::size_t>(store_->difference[static_cast<std::size_t>(lane)])]);
}

}  // namespace tavrix
