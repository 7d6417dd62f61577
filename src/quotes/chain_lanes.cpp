#include "quotes/chain_lanes.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "quotes/number_text.h"

namespace tavrix {

namespace {

// A difference lane steps two rows behind the others: the difference it reads for a
// row is worked out while the next row of the other lanes is stepped, off its chain.
constexpr int kLag = 2;
constexpr int kStoreRows = kTableRows + kLag;

// round5 of four floats at once, as round5(float) does it one at a time for values
// below 2^19: the product with 100000 is exact in double precision; adding and taking
// away 1.5 * 2^52 rounds it to a whole number with halves to even (the processor's
// rounding mode) for any sign below 2^51; the sign bit of the product is put back so
// that a negative value rounding to zero gives -0, as copysign does; the product
// with 1e-5 then rounds to float as round5's does.
inline __m128 round5x4(__m128 v) {
    const __m128d scale = _mm_set1_pd(100000.0), inverse = _mm_set1_pd(1e-5);
    const __m128d shift = _mm_set1_pd(6755399441055744.0), sign = _mm_set1_pd(-0.0);
    auto half = [&](__m128d d) {
        d = _mm_mul_pd(d, scale);
        __m128d r = _mm_sub_pd(_mm_add_pd(d, shift), shift);
        r = _mm_or_pd(r, _mm_and_pd(d, sign));
        return _mm_cvtpd_ps(_mm_mul_pd(r, inverse));
    };
    return _mm_movelh_ps(half(_mm_cvtps_pd(v)), half(_mm_cvtps_pd(_mm_movehl_ps(v, v))));
}

inline __m128 select(__m128 mask, __m128 yes, __m128 no) {
    return _mm_or_ps(_mm_and_ps(mask, yes), _mm_andnot_ps(mask, no));
}

struct Group {
    __m128 seed, k, a, b, rounded;  // rounded: all ones in lanes that round
    __m128i lastIdle;               // a lane steps from iteration lastIdle + 1 on
    bool wilder, roundsAny;
};

struct Difference {
    int lane, minuend, subtrahend, from;
    float* values;
};

struct Pass {
    float (*in)[ChainLanes::kLanes];
    float (*out)[ChainLanes::kLanes];
    const Group* groups;
    const Difference* differences;
    int differenceCount;
    int bars, last;
};

template <int G>
void stepGroups(const Pass& p) {
    __m128 y[G];
    for (int g = 0; g < G; ++g) y[g] = p.groups[g].seed;
    for (int i = 2; i <= p.last; ++i) {
        const __m128i row = _mm_set1_epi32(i);
        for (int g = 0; g < G; ++g) {
            const Group& group = p.groups[g];
            const __m128 x = _mm_load_ps(&p.in[i][4 * g]);
            __m128 r;
            if (group.wilder) {
                r = _mm_div_ps(_mm_add_ps(_mm_mul_ps(y[g], group.a), x), group.b);
                if (group.roundsAny) r = select(group.rounded, round5x4(r), r);
            } else {
                r = round5x4(_mm_add_ps(_mm_mul_ps(group.k, _mm_sub_ps(x, y[g])), y[g]));
            }
            const __m128 active = _mm_castsi128_ps(_mm_cmpgt_epi32(row, group.lastIdle));
            y[g] = select(active, r, y[g]);
            _mm_store_ps(&p.out[i][4 * g], y[g]);
        }
        for (int d = 0; d < p.differenceCount; ++d) {
            const Difference& diff = p.differences[d];
            const float v = i >= diff.from ? round5(p.out[i][diff.minuend] - p.out[i][diff.subtrahend]) : 0.0f;
            p.in[i + kLag][diff.lane] = v;
            if (i <= p.bars) diff.values[i] = v;
        }
    }
}

}  // namespace

struct ChainLanes::Store {
    alignas(16) float in[kStoreRows + kLag][kLanes];
    alignas(16) float out[kStoreRows][kLanes];
    std::array<std::array<float, kTableRows>, kLanes> values;
    std::array<std::array<float, kTableRows>, kDifferences> differences;
    std::array<std::array<float, kTableRows>, kBuffers> buffers;
    std::array<int, kLanes> column;      // a lane's place in the registers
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
    count_ = emaCount_ = wilderCount_ = differenceCount_ = buffersUsed_ = bars_ = nextChecked_ = 0;
    checked_.fill({});
}

bool ChainLanes::room(int ema, int wilder, int differences) const {
    const int groups = (emaCount_ + ema + 3) / 4 + (wilderCount_ + wilder + 3) / 4;
    return groups <= kGroups && differenceCount_ + differences <= kDifferences;
}

int ChainLanes::add(const ChainLane& lane) {
    const bool ema = lane.step == ChainStep::Ema, difference = lane.input == nullptr;
    if (!room(ema ? 1 : 0, ema ? 0 : 1, difference ? 1 : 0)) return -1;
    lanes_[static_cast<std::size_t>(count_)] = lane;
    (ema ? emaCount_ : wilderCount_)++;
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
    bars_ = bars;
    if (count_ == 0 || bars < 2) return;
    // Ema lanes fill the first registers, Wilder lanes the next ones.
    const int emaGroups = (emaCount_ + 3) / 4, groupCount = emaGroups + (wilderCount_ + 3) / 4;
    std::array<Group, kGroups> groups;
    alignas(16) float seed[kLanes], k[kLanes], a[kLanes], b[kLanes], rounded[kLanes];
    alignas(16) std::int32_t lastIdle[kLanes];
    for (int c = 0; c < kLanes; ++c) {  // unused places step nothing
        seed[c] = k[c] = a[c] = 0.0f;
        b[c] = 1.0f;
        rounded[c] = 0.0f;
        lastIdle[c] = kStoreRows;
    }
    const int last = bars + (differenceCount_ > 0 ? kLag : 0);
    int nextEma = 0, nextWilder = 4 * emaGroups;
    std::array<Difference, kDifferences> differences;
    for (int l = 0; l < count_; ++l) {
        const ChainLane& lane = lanes_[static_cast<std::size_t>(l)];
        const int c = lane.step == ChainStep::Ema ? nextEma++ : nextWilder++;
        s.column[static_cast<std::size_t>(l)] = c;
        seed[c] = lane.seed;
        k[c] = lane.k;
        a[c] = lane.a;
        b[c] = lane.b;
        std::uint32_t all = ~0u;
        if (lane.step != ChainStep::Wilder) std::memcpy(&rounded[c], &all, sizeof all);
        lastIdle[c] = lane.first - 1 + (lane.input ? 0 : kLag);
        // x of rows first..bars; 0 elsewhere, where the lane idles or its results are not kept.
        const int from = lane.input ? std::min(lane.first, bars + 1) : last + kLag + 1;
        for (int i = 2; i < from; ++i) s.in[i][c] = 0.0f;
        for (int i = from; i <= bars; ++i) s.in[i][c] = lane.input[i];
        for (int i = std::max(from, bars + 1); i <= last + kLag; ++i) s.in[i][c] = 0.0f;
    }
    for (int c = nextEma; c < 4 * emaGroups; ++c)
        for (int i = 2; i <= last; ++i) s.in[i][c] = 0.0f;
    for (int c = nextWilder; c < 4 * groupCount; ++c)
        for (int i = 2; i <= last; ++i) s.in[i][c] = 0.0f;
    for (int l = 0; l < count_; ++l) {
        const ChainLane& lane = lanes_[static_cast<std::size_t>(l)];
        if (lane.input) continue;
        const int d = s.difference[static_cast<std::size_t>(l)];
        auto& values = s.differences[static_cast<std::size_t>(d)];
        values.fill(0.0f);
        differences[static_cast<std::size_t>(d)] = {s.column[static_cast<std::size_t>(l)],
                                                    s.column[static_cast<std::size_t>(lane.minuend)],
                                                    s.column[static_cast<std::size_t>(lane.subtrahend)], lane.from,
                                                    values.data()};
    }
    for (int g = 0; g < groupCount; ++g) {
        Group& group = groups[static_cast<std::size_t>(g)];
        group.seed = _mm_load_ps(&seed[4 * g]);
        group.k = _mm_load_ps(&k[4 * g]);
        group.a = _mm_load_ps(&a[4 * g]);
        group.b = _mm_load_ps(&b[4 * g]);
        group.rounded = _mm_load_ps(&rounded[4 * g]);
        group.lastIdle = _mm_load_si128(reinterpret_cast<const __m128i*>(&lastIdle[4 * g]));
        group.wilder = g >= emaGroups;
        group.roundsAny = _mm_movemask_ps(group.rounded) != 0;
    }
    const Pass pass{s.in, s.out, groups.data(), differences.data(), differenceCount_, bars, last};
    switch (groupCount) {
    case 1: stepGroups<1>(pass); break;
    case 2: stepGroups<2>(pass); break;
    case 3: stepGroups<3>(pass); break;
    case 4: stepGroups<4>(pass); break;
    case 5: stepGroups<5>(pass); break;
    case 6: stepGroups<6>(pass); break;
    }
    // Each lane's values into its own row array.
    for (int l = 0; l < count_; ++l) {
        const ChainLane& lane = lanes_[static_cast<std::size_t>(l)];
        const int c = s.column[static_cast<std::size_t>(l)], lag = lane.input ? 0 : kLag;
        float* values = s.values[static_cast<std::size_t>(l)].data();
        values[lane.first - 1] = lane.seed;
        for (int i = lane.first; i <= bars; ++i) values[i] = s.out[i + lag][c];
    }
}

const float* ChainLanes::values(int lane) const { return store_->values[static_cast<std::size_t>(lane)].data(); }

const float* ChainLanes::differences(int lane) const {
    return store_->differences[static_cast<std::size_t>(store_->difference[static_cast<std::size_t>(lane)])].data();
}

}  // namespace tavrix
