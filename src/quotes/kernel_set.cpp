#include "quotes/kernel_set.h"

#include <atomic>

namespace tavrix::kernels {

namespace {

KernelSet processorChoice() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? KernelSet::Avx2 : KernelSet::Baseline;
}

constexpr int kNotForced = -1;
std::atomic<int> forced{kNotForced};

}  // namespace

KernelSet current() {
    static const KernelSet chosen = processorChoice();
    const int f = forced.load(std::memory_order_relaxed);
    return f == kNotForced ? chosen : static_cast<KernelSet>(f);
}

bool available(KernelSet set) {
    __builtin_cpu_init();
    return set != KernelSet::Avx2 || __builtin_cpu_supports("avx2");
}

bool force(KernelSet set) {
    if (!available(set)) return false;
    forced.store(static_cast<int>(set), std::memory_order_relaxed);
    return true;
}

void unforce() { forced.store(kNotForced, std::memory_order_relaxed); }

}  // namespace tavrix::kernels
