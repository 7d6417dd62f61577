/*
 * Decides which kernel set runs. The processor's own choice is computed on the first call to
 * current() and kept in a function-local static. A choice made by force() lives in one atomic int
 * and overrides it until unforce() puts the sentinel back.
 */
#include "quotes/kernel_set.h"

#include <atomic>

namespace tavrix::kernels {

namespace {

#if defined(__x86_64__)
bool hasAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}
KernelSet processorChoice() { return hasAvx2() ? KernelSet::Avx2 : KernelSet::Baseline; }
#else
bool hasAvx2() { return false; }
KernelSet processorChoice() { return KernelSet::Reference; }  // no fast form is built here
#endif

// -1 lies outside the enum's values, so the same int can hold either a forced KernelSet or
// "nothing forced".
constexpr int kNotForced = -1;
std::atomic<int> forced{kNotForced};

}  // namespace

KernelSet current() {
    static const KernelSet chosen = processorChoice();
    const int f = forced.load(std::memory_order_relaxed);
    return f == kNotForced ? chosen : static_cast<KernelSet>(f);
}

bool available(KernelSet set) {
    switch (set) {
        case KernelSet::Reference:
            return true;
        case KernelSet::Baseline:
            return processorChoice() != KernelSet::Reference;
        case KernelSet::Avx2:
            return hasAvx2();
    }
    return false;
}

bool force(KernelSet set) {
    if (!available(set)) return false;
    forced.store(static_cast<int>(set), std::memory_order_relaxed);
    return true;
}

void unforce() { forced.store(kNotForced, std::memory_order_relaxed); }

}  // namespace tavrix::kernels
