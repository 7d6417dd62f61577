#include "quotes/chain_lanes.h"

#include <emmintrin.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "quotes/number_text.h"

namespace tavrix {

namespace {

// A difference lane steps two rows behind the others: the difference it reads for a
// row is worked out while the next row of the other lanes is stepped, off its chain.
constexpr int kLag = 2;

// round5 of four floats at once, as round5(float) does it one at a time for values
// below 2^19: the product with 100000 is exact in double precision; adding and taking
// away 1.5 * 2^52 rounds it to a whole number with halves to even (the processor's
// rounding mode) for any sign below 2^51; the sign bit of the product is put back so
// that a negative value rounding to zero gives -0, as copysign does; the product
// with 1e-5 then rounds to float as round5's does. In vector types of the compiler:
// four doubles are one register where AVX is enabled, two otherwise.
using Floats4 = float __attribute__((vector_size(16)));
using Doubles4 = double __attribute__((vector_size(32)));
using Bits4 = std::uint64_t __attribute__((vector_size(32)));
[[gnu::always_inline]] inline __m128 round5x4(__m128 v) {
    constexpr double kShift = 6755399441055744.0;
    const Doubles4 d = __builtin_convertvector((Floats4)v, Doubles4) * 100000.0;
    const Bits4 sign = (Bits4)d & 0x8000000000000000ull;
    const Doubles4 whole = (Doubles4)((Bits4)((d + kShift) - kShift) | sign);
    return (__m128)__builtin_convertvector(whole * 1e-5, Floats4);
}

[[gnu::always_inline]] inline __m128 select(__m128 mask, __m128 yes, __m128 no) {
    return _mm_or_ps(_mm_and_ps(mask, yes), _mm_andnot_ps(mask, no));
}

// Registers hold lanes of one kind: Ema lanes; Wilder lanes, rounded or not; running sums.
enum class Kind : std::uint8_t { Ema, Wilder, RunningSum };
constexpr Kind kindOf(ChainStep step) {
    return step == ChainStep::Ema ? Kind::Ema : step == ChainStep::RunningSum ? Kind::RunningSum : Kind::Wilder;
}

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
    std::array<const float*, ChainLanes::kLanes> leaving;    // running sums' leaving x, rows up to bars
    std::array<float*, ChainLanes::kLanes> out;
    const Difference* differences;
    int differenceCount;
    int bars, last;
};

[[gnu::always_inline]] inline __m128 gather(const float* const* x, int i) { return _mm_setr_ps(x[0][i], x[1][i], x[2][i], x[3][i]); }

[[gnu::always_inline]] inline void scatter(float* const* out, int i, __m128 v) {
    _mm_store_ss(&out[0][i], v);
    _mm_store_ss(&out[1][i], _mm_shuffle_ps(v, v, 1));
    _mm_store_ss(&out[2][i], _mm_shuffle_ps(v, v, 2));
    _mm_store_ss(&out[3][i], _mm_shuffle_ps(v, v, 3));
}

template <int G>
[[gnu::always_inline]] inline void stepRow(const Pass& p, const std::array<const float*, ChainLanes::kLanes>& xs, __m128 (&y)[G], int i) {
    const int leavingRow = i <= p.bars ? i : 0;  // after the last bar running sums step on zeros
    const __m128i row = _mm_set1_epi32(i);
    // Unrolled, so that each register's value stays in a register from bar to bar.
#pragma GCC unroll 6
    for (int g = 0; g < G; ++g) {
        const Group& group = p.groups[g];
        const __m128 x = gather(&xs[static_cast<std::size_t>(4 * g)], i);
        __m128 r;
        if (group.kind == Kind::Wilder) {
            r = _mm_div_ps(_mm_add_ps(_mm_mul_ps(y[g], group.a), x), group.b);
            if (group.roundsAny) r = select(group.rounded, round5x4(r), r);
        } else if (group.kind == Kind::RunningSum) {
            r = _mm_add_ps(_mm_sub_ps(y[g], gather(&p.leaving[static_cast<std::size_t>(4 * g)], leavingRow)), x);
        } else {
            r = round5x4(_mm_add_ps(_mm_mul_ps(group.k, _mm_sub_ps(x, y[g])), y[g]));
        }
        const __m128 active = _mm_castsi128_ps(_mm_cmpgt_epi32(row, group.lastIdle));
        y[g] = select(active, r, y[g]);
        scatter(&p.out[static_cast<std::size_t>(4 * g)], i, y[g]);
    }
    for (int d = 0; d < p.differenceCount; ++d) {
        const Difference& diff = p.differences[d];
        diff.values[i] = i >= diff.from ? round5(diff.minuend[i] - diff.subtrahend[i]) : 0.0f;
    }
}

template <int G>
[[gnu::always_inline]] inline void stepGroupsIn(const Pass& p) {
    __m128 y[G];
    for (int g = 0; g < G; ++g) y[g] = p.groups[g].seed;
    for (int i = 2; i <= p.bars; ++i) stepRow<G>(p, p.x, y, i);
    for (int i = p.bars + 1; i <= p.last; ++i) stepRow<G>(p, p.tailX, y, i);
}

template <int G>
void stepGroups(const Pass& p) {
    stepGroupsIn<G>(p);
}

// The same instructions in their three-operand AVX forms (no fused multiply-add: AVX2
// alone does not allow the compiler to contract a product and a sum).
template <int G>
__attribute__((target("avx2"))) void stepGroupsAvx2(const Pass& p) {
    stepGroupsIn<G>(p);
}

const bool kHasAvx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
std::atomic<bool> avx2Allowed{true};

}  // namespace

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

void ChainLanes::allowAvx2(bool allowed) { avx2Allowed.store(allowed, std::memory_order_relaxed); }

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
    static constexpr Step kPlain[] = {stepGroups<1>, stepGroups<2>, stepGroups<3>,
                                      stepGroups<4>, stepGroups<5>, stepGroups<6>};
    static constexpr Step kAvx2[] = {stepGroupsAvx2<1>, stepGroupsAvx2<2>, stepGroupsAvx2<3>,
                                     stepGroupsAvx2<4>, stepGroupsAvx2<5>, stepGroupsAvx2<6>};
    if (groupCount >= 1 && groupCount <= kGroups)
        (kHasAvx2 && avx2Allowed.load(std::memory_order_relaxed) ? kAvx2 : kPlain)[groupCount - 1](pass);
    // The row before the first step holds the seed (the loop writes it only from row 2 on).
    for (int l = 0; l < count_; ++l) {
        const ChainLane& lane = lanes_[static_cast<std::size_t>(l)];
        Store::row0(s.values[static_cast<std::size_t>(l)])[lane.first - 1] = lane.seed;
    }
}

const float* ChainLanes::values(int lane) const {
    return Store::row0(store_->values[static_cast<std::size_t>(lane)]);
}

const float* ChainLanes::differences(int lane) const {
    return Store::row0(store_->differences[static_cast<std::size_t>(store_->difference[static_cast<std::size_t>(lane)])]);
}

}  // namespace tavrix
