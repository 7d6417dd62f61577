#pragma once
// The map's order: a quicksort of the three arrays together with a random
// pivot and a partition that moves a hole.
#include "marketmap/map_list.h"

namespace tavrix {

class Random;

// The positions of the "Sort by:" list, which is also the stored "SortBy".
enum class MapSortKey { Symbol = 0, Change = 1, ChangePct = 2 };

// "Symbol" ascending by byte comparison; "Change" and "Chagne %" descending.
// Equal keys keep no particular order; the pivot of each range is a uniform
// random index between its bounds.
void sortMap(MapList& list, MapSortKey key, Random& random);

}  // namespace tavrix
