#include "marketmap/map_sort.h"

#include <utility>

#include "platform/random.h"

namespace tavrix {

namespace {

struct Entry {
    std::string symbol;
    float change;
    float changePct;
};

class Sorter {
public:
    Sorter(MapList& list, MapSortKey key, Random& random) : l_(list), key_(key), random_(random) {}

    void sort(int lo, int hi) {
        // Recursing into the smaller half only keeps the stack shallow on any input.
        while (lo < hi) {
            const int at = partition(lo, hi);
            if (at - lo < hi - at) {
                sort(lo, at - 1);
                lo = at + 1;
            } else {
                sort(at + 1, hi);
                hi = at - 1;
            }
        }
    }

private:
    // True when a belongs before b.
    bool before(const Entry& a, int b) const {
        const auto j = static_cast<std::size_t>(b);
        switch (key_) {
            case MapSortKey::Symbol:
                return a.symbol < l_.symbols[j];
            case MapSortKey::Change:
                return a.change > l_.change[j];
            case MapSortKey::ChangePct:
                return a.changePct > l_.changePct[j];
        }
        return false;
    }
    bool after(const Entry& a, int b) const {
        const auto j = static_cast<std::size_t>(b);
        switch (key_) {
            case MapSortKey::Symbol:
                return l_.symbols[j] < a.symbol;
            case MapSortKey::Change:
                return l_.change[j] > a.change;
            case MapSortKey::ChangePct:
                return l_.changePct[j] > a.changePct;
        }
        return false;
    }

    Entry take(int i) {
        const auto j = static_cast<std::size_t>(i);
        return {std::move(l_.symbols[j]), l_.change[j], l_.changePct[j]};
    }
    void put(int i, Entry e) {
        const auto j = static_cast<std::size_t>(i);
        l_.symbols[j] = std::move(e.symbol);
        l_.change[j] = e.change;
        l_.changePct[j] = e.changePct;
    }
    void move(int from, int to) { put(to, take(from)); }

    // Lifts the pivot out (its place taken by the entry at lo, so the hole is
    // at lo), fills the hole alternately from the right scan (an entry not
    // after the pivot) and the left scan (an entry not before it), and puts
    // the pivot back where the scans meet. Returns that index.
    int partition(int lo, int hi) {
        int p = lo + static_cast<int>(random_.next() * (hi - lo + 1));
        if (p > hi) p = hi;
        if (p < lo) p = lo;
        Entry pivot = take(p);
        if (p != lo) move(lo, p);
        int i = lo;
        int j = hi;
        while (i < j) {
            while (i < j && before(pivot, j)) --j;  // entries after the pivot stay right
            if (i < j) move(j, i++);
            while (i < j && after(pivot, i)) ++i;  // entries before the pivot stay left
            if (i < j) move(i, j--);
        }
        put(i, std::move(pivot));
        return i;
    }

    MapList& l_;
    MapSortKey key_;
    Random& random_;
};

}  // namespace

void sortMap(MapList& list, MapSortKey key, Random& random) { Sorter(list, key, random).sort(0, list.lastIndex()); }

}  // namespace tavrix
