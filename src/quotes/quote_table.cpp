/*
 * Keeps a grid of kTableRows rows by width_ columns, row 0 being the header, stored column by
 * column in parallel arrays: a kind byte, a double, a float, a presence byte and a string per
 * cell. setHeader comes first: it sizes the arrays from a comma-separated header, adds the
 * appended name columns and lets rebuildMap find each column's role by name. setRow then fills bar
 * rows from comma-separated lines. setSingles, setDoubles and setMarks fill row ranges of one
 * column, with vector loops chosen by the kernel set that write the same bytes as the scalar
 * loops.
 */
#include "quotes/quote_table.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/text_util.h"
#include "quotes/kernel_set.h"
#include "quotes/number_text.h"

namespace tavrix {

namespace {

// Names of the columns appended after a header's own fields, in the order fillRow places them; a
// Name cell keeps its index here in number_, and cellText turns it back into the text.
constexpr std::array<std::string_view, kAppendedColumns> kAppended = {
    "TEMP1", "TEMP2", "TREND", "SIGNAL", "IND00", "IND01", "IND02", "IND03", "IND04", "IND05",
    "IND06", "IND07", "IND10", "IND11",  "IND12", "IND13", "IND14", "IND15", "IND16", "IND17",
    "IND20", "IND21", "IND22", "IND23",  "IND24", "IND25", "IND26", "IND27"};

// A case-insensitive match only when upperName is already upper case: each character of text is
// upper-cased and compared with it, and different lengths never match.
bool equalsUpper(std::string_view text, std::string_view upperName) {
    if (text.size() != upperName.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text::upperChar(text[i]) != upperName[i]) return false;
    }
    return true;
}

// Calls f(position, field) for the fields of a line split at commas; stops after `limit` fields.
template <typename F>
int forEachField(std::string_view line, int limit, F&& f) {
    // Quotes get no special treatment, and an empty line still gives one empty field. "a,b,,c"
    // with limit 10 calls f four times (a, b, empty, c) and returns 4; with limit 2 it stops after
    // b and ignores the rest.
    int count = 0;
    std::size_t start = 0;
    while (count < limit) {
        std::size_t comma = line.find(',', start);
        std::string_view field =
            comma == std::string_view::npos ? line.substr(start) : line.substr(start, comma - start);
        f(count, field);
        ++count;
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return count;
}

}  // namespace

const std::array<std::string_view, kAppendedColumns>& appendedColumnNames() { return kAppended; }

QuoteTable::QuoteTable() = default;

void QuoteTable::putText(std::size_t at, std::string_view text) {
    // An empty field becomes an Empty cell; the string left in text_ is only read for Text and
    // TextNumber cells.
    if (text.empty()) {
        put(at, Kind::Empty);
        return;
    }
    text_[at].assign(text.data(), text.size());
    // A text that starts with a letter is no number (marks such as "U" or "XB", names):
    // parseNumber says the same after trimming blanks, which leave a letter in front.
    const char front = text.front();
    if ((front >= 'A' && front <= 'Z') || (front >= 'a' && front <= 'z')) {
        put(at, Kind::Text);
        return;
    }
    // The text is kept as well as the number, so cellText returns the file's own spelling for a
    // TextNumber cell.
    if (auto v = parseNumber(text)) put(at, Kind::TextNumber, *v);
    else put(at, Kind::Text);
}

void QuoteTable::setHeader(std::string_view headerLine, bool lookUpTime) {
    ++revision_;
    // Fields are counted by commas, so "Date,Open,High,Low,Close" gives 5, and the table is 5 plus
    // the appended columns wide.
    int fields = 1 + static_cast<int>(std::count(headerLine.begin(), headerLine.end(), ','));
    sourceFields_ = std::min(fields, kMaxSourceFields);
    width_ = sourceFields_ + kAppendedColumns;
    std::size_t cells = static_cast<std::size_t>(width_) * kTableRows;
    // Every cell is reset to Empty with zero numbers and no presence flag; text_ only grows, so
    // strings from an earlier header may remain, unread while their cell is not text.
    kind_.assign(cells, Kind::Empty);
    number_.assign(cells, 0.0);
    value_.assign(cells, 0.0f);
    has_.assign(cells, 0);
    if (text_.size() < cells) text_.resize(cells);
    // names_ copies every column's text from row 0, so loadedName keeps the loaded names after
    // later writes to the header row.
    fillRow(0, headerLine);
    names_.assign(static_cast<std::size_t>(width_), std::string());
    for (int c = 0; c < width_; ++c) names_[static_cast<std::size_t>(c)] = cellText(0, c);
    rebuildMap(lookUpTime);
}

void QuoteTable::fillRow(int row, std::string_view line) {
    // At most min(width_, kMaxSourceFields) fields are placed, and the appended names start right
    // after the line's own fields, not at sourceFields_: in a table 5 + A wide, a 3-field line
    // gets names in columns 3..A+2 and empties in the last two.
    int placed = forEachField(line, std::min(width_, kMaxSourceFields),
                              [&](int pos, std::string_view field) { putText(index(row, pos), field); });
    // The appended names follow the line's own fields.
    for (int k = 0; k < kAppendedColumns && placed + k < width_; ++k) {
        put(index(row, placed + k), Kind::Name, k);
    }
    for (int pos = placed + kAppendedColumns; pos < width_; ++pos) put(index(row, pos), Kind::Empty);
}

void QuoteTable::setRow(int row, std::string_view line) {
    // Row 0, the header, is refused here, and so is any row before setHeader has given the table a
    // width.
    if (row < 1 || row >= kTableRows || width_ == 0) return;
    ++revision_;
    fillRow(row, line);
}

void QuoteTable::setFreshRow(int row) {
    if (row < 1 || row >= kTableRows || width_ == 0) return;
    ++revision_;
    // Source columns become Empty and each appended column holds its own name index, which
    // tableToCsv writes as an empty cell and cellNumber reads as no number.
    for (int pos = 0; pos < width_; ++pos) {
        int k = pos - sourceFields_;
        if (k >= 0) put(index(row, pos), Kind::Name, k);
        else put(index(row, pos), Kind::Empty);
    }
}

void QuoteTable::rebuildMap(bool lookUpTime) {
    map_ = ColumnMap{};
    struct Named {
        std::string_view name;
        std::int16_t* slot;
    };
    // TIME gets a null slot unless lookUpTime is set, so its column keeps ColumnMap's default.
    std::array<Named, 11> fixed = {{{"DATE", &map_.date},
                                    {"TIME", lookUpTime ? &map_.time : nullptr},
                                    {"OPEN", &map_.open},
                                    {"HIGH", &map_.high},
                                    {"LOW", &map_.low},
                                    {"CLOSE", &map_.close},
                                    {"VOLUME", &map_.volume},
                                    {"TEMP1", &map_.temp1},
                                    {"TEMP2", &map_.temp2},
                                    {"TREND", &map_.trend},
                                    {"SIGNAL", &map_.signal}}};
    // Columns are scanned left to right, and a later match overwrites an earlier one, so an
    // appended TEMP1 or IND name wins over a source column with the same name.
    for (int c = 0; c < width_; ++c) {
        std::string_view name = names_[static_cast<std::size_t>(c)];
        for (auto& f : fixed)
            if (f.slot && equalsUpper(name, f.name)) *f.slot = static_cast<std::int16_t>(c);
        // An IND name takes its line from the first digit (0..2) and its slot from the second
        // (0..7): IND12 goes to lines[1][2].
        if (name.size() == 5 && equalsUpper(name.substr(0, 3), "IND") && name[3] >= '0' && name[3] <= '2' &&
            name[4] >= '0' && name[4] <= '7')
            map_.lines[static_cast<std::size_t>(name[3] - '0')][static_cast<std::size_t>(name[4] - '0')] =
                static_cast<std::int16_t>(c);
    }
}

bool QuoteTable::hasRequiredColumns() const {
    return map_.date >= 0 && map_.open >= 0 && map_.high >= 0 && map_.low >= 0;
}

std::string_view QuoteTable::loadedName(int column) const {
    if (column < 0 || column >= width_) return {};
    return names_[static_cast<std::size_t>(column)];
}

std::string QuoteTable::cellText(int row, int column) const {
    if (!inside(row, column)) return {};
    std::size_t at = index(row, column);
    switch (kind_[at]) {
        case Kind::Empty:
            return {};
        case Kind::Name:
            return std::string(kAppended[static_cast<std::size_t>(number_[at])]);
        case Kind::Text:
        case Kind::TextNumber:
            return text_[at];
        case Kind::Single:
            return shortestText(value_[at]);
        case Kind::Double:
            return shortestText(number_[at]);
        default:
            return std::string(markText(kind_[at]));
    }
}

ColumnValues QuoteTable::columnValues(int column) const {
    // An out-of-range column gets shared all-zero arrays of kTableRows entries, so callers can
    // read a full column either way; a column's rows lie contiguously from index(0, column).
    static const float kNoValues[kTableRows] = {};
    static const std::uint8_t kNone[kTableRows] = {};
    if (column < 0 || column >= width_) return {kNoValues, kNone};
    const std::size_t at = index(0, column);
    return {value_.data() + at, has_.data() + at};
}

std::optional<double> QuoteTable::cellNumber(int row, int column) const {
    if (!inside(row, column)) return std::nullopt;
    std::size_t at = index(row, column);
    Kind k = kind_[at];
    // Single cells keep their number only in value_, Double and TextNumber cells in number_; Text,
    // Name, mark and Empty cells give no number.
    if (k == Kind::Single) return static_cast<double>(value_[at]);
    if (k == Kind::TextNumber || k == Kind::Double) return number_[at];
    return std::nullopt;
}

bool QuoteTable::isFreshName(int row, int column) const {
    return inside(row, column) && kind_[index(row, column)] == Kind::Name;
}

void QuoteTable::setCell(int row, int column, double value) {
    if (!inside(row, column)) return;
    if (std::isfinite(value)) put(index(row, column), Kind::Double, value);
    else put(index(row, column), Kind::Empty);
}

void QuoteTable::setCell(int row, int column, std::string_view text) {
    if (!inside(row, column)) return;
    putText(index(row, column), text);
}

namespace {

// Whether a float or double is finite, from its exponent bits (loops over
// columns of numbers vectorise this where std::isfinite would not).
inline bool finiteBits(float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    // All exponent bits set means infinity or NaN under IEEE 754.
    return (bits & 0x7f800000u) != 0x7f800000u;
}
inline bool finiteBits(double d) {
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return (bits & 0x7ff0000000000000ull) != 0x7ff0000000000000ull;
}

}  // namespace

std::optional<QuoteTable::ColumnCells> QuoteTable::columnCells(int column, int fromRow, std::size_t count) {
    if (column < 0 || column >= width_) return std::nullopt;
    const std::size_t base = index(0, column);
    // The row range is clipped to the table: fromRow -2 with count 5 gives rows 0..2, read from
    // input indices 2..4 as r - fromRow. Count 0 puts last below first, so the callers' loops do
    // nothing.
    return ColumnCells{kind_.data() + base,  number_.data() + base,
                       value_.data() + base, has_.data() + base,
                       std::max(fromRow, 0), std::min(fromRow + static_cast<int>(count) - 1, kTableRows - 1)};
}

#if defined(__x86_64__)
namespace {

// setSingles eight cells at a time, for processors with AVX2: the same cells as the
// four-at-a-time loop below. Returns the first row left.
TAVRIX_AVX2 int setSinglesAvx2(std::uint8_t* __restrict kind, float* __restrict value, std::uint8_t* __restrict has,
                               const float* __restrict in, int fromRow, int r, int last) {
    // A lane whose exponent bits are all set compares equal, and xor with ones turns that into
    // finite = 0, so ANDing the bits with finite stores such a value as 0.0f.
    const __m256i exponent = _mm256_set1_epi32(0x7f800000), ones = _mm256_set1_epi32(-1);
    // Runs while eight rows remain; the returned r is where the narrower loops continue.
    for (; r + 7 <= last; r += 8) {
        const __m256i bits = _mm256_castps_si256(_mm256_loadu_ps(in + (r - fromRow)));
        const __m256i finite = _mm256_xor_si256(_mm256_cmpeq_epi32(_mm256_and_si256(bits, exponent), exponent), ones);
        const __m256 kept = _mm256_castsi256_ps(_mm256_and_si256(bits, finite));
        _mm256_storeu_ps(value + r, kept);
        // One byte a cell: 0xff where finite.
        const __m128i words = _mm_packs_epi32(_mm256_castsi256_si128(finite), _mm256_extracti128_si256(finite, 1));
        // Signed saturation keeps -1 and 0, so the packed bytes are 0xff or 0x00 for rows r..r+7
        // in order; masking each byte with 4 and with 1 gives Kind::Single or Empty and the
        // presence flag.
        const auto mask = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_packs_epi16(words, words)));
        const std::uint64_t kinds = mask & 0x0404040404040404ull, flags = mask & 0x0101010101010101ull;
        std::memcpy(kind + r, &kinds, sizeof kinds);
        std::memcpy(has + r, &flags, sizeof flags);
    }
    return r;
}

// setDoubles four cells at a time: the same cells as the loop in setDoubles. Returns the
// first row left.
TAVRIX_AVX2 int setDoublesAvx2(std::uint8_t* __restrict kind, double* __restrict number, float* __restrict value,
                               std::uint8_t* __restrict has, const double* __restrict in, int fromRow, int r,
                               int last) {
    const __m256i exponent = _mm256_set1_epi64x(0x7ff0000000000000LL);
    const __m128i floatExponent = _mm_set1_epi32(0x7f800000);
    // Bit b of a four-bit mask to byte b, as 0 or 1.
    auto bytes = [](int mask) {
        // Bit 1 moves 7 places to bit 8, bit 2 moves 14 places to bit 16 and bit 3 moves 21 places
        // to bit 24.
        return static_cast<std::uint32_t>((mask & 1) | ((mask & 2) << 7) | ((mask & 4) << 14) | ((mask & 8) << 21));
    };
    for (; r + 3 <= last; r += 4) {
        const __m256d d = _mm256_loadu_pd(in + (r - fromRow));
        const __m256i bits = _mm256_castpd_si256(d);
        const __m256d notFinite = _mm256_castsi256_pd(_mm256_cmpeq_epi64(_mm256_and_si256(bits, exponent), exponent));
        const __m256d kept = _mm256_andnot_pd(notFinite, d);
        _mm256_storeu_pd(number + r, kept);
        // kept is 0.0 in the non-finite lanes, and a finite double can still convert to a
        // non-finite float, so presence needs both masks.
        const __m128 f = _mm256_cvtpd_ps(kept);
        _mm_storeu_ps(value + r, f);
        const int finite = ~_mm256_movemask_pd(notFinite) & 15;
        const int floatFinite = ~_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(
                                    _mm_and_si128(_mm_castps_si128(f), floatExponent), floatExponent))) &
                                15;
        // Mask 0b1011 gives 0x01000101 and, times 5 (Kind::Double), kinds 0x05000505: rows r, r+1
        // and r+3 become Double and r+2 Empty, since memcpy puts the low byte at row r.
        const std::uint32_t kinds = bytes(finite) * 5u, flags = bytes(finite & floatFinite);
        std::memcpy(kind + r, &kinds, sizeof kinds);
        std::memcpy(has + r, &flags, sizeof flags);
    }
    return r;
}

}  // namespace
#endif

void QuoteTable::setSingles(int column, int fromRow, std::span<const float> values) {
    const auto cells = columnCells(column, fromRow, values.size());
    if (!cells) return;
    // A single-precision cell keeps its number in value_ alone (number_ is not read for it).
    Kind* __restrict kind = cells->kind;
    float* __restrict value = cells->value;
    std::uint8_t* __restrict has = cells->has;
    const float* __restrict in = values.data();
    const int last = cells->last;
    int r = cells->first;
#if defined(__x86_64__)
    // The AVX2 routine takes eight rows at a time, this loop then takes fours unless the Reference
    // set is chosen, and the scalar loop finishes the rest, or every row off x86.
    const kernels::KernelSet set = kernels::current();
    static_assert(sizeof(Kind) == 1);
    if (set == kernels::KernelSet::Avx2)
        r = setSinglesAvx2(reinterpret_cast<std::uint8_t*>(kind), value, has, in, fromRow, r, last);
    // Four cells at a time: a cell whose number is not finite becomes empty (kind Empty,
    // value 0), any other one a single-precision number.
    static_assert(static_cast<int>(Kind::Empty) == 0 && static_cast<int>(Kind::Single) == 4 && sizeof(Kind) == 1);
    const __m128i exponent = _mm_set1_epi32(0x7f800000), ones = _mm_set1_epi32(-1);
    for (; set != kernels::KernelSet::Reference && r + 3 <= last; r += 4) {
        const __m128i bits = _mm_castps_si128(_mm_loadu_ps(in + (r - fromRow)));
        const __m128i finite = _mm_xor_si128(_mm_cmpeq_epi32(_mm_and_si128(bits, exponent), exponent), ones);
        const __m128 kept = _mm_castsi128_ps(_mm_and_si128(bits, finite));
        _mm_storeu_ps(value + r, kept);
        const __m128i narrow = _mm_packs_epi16(_mm_packs_epi32(finite, finite), ones);  // one byte a cell
        // The low four bytes hold the four rows' 0xff or 0x00.
        const auto mask = static_cast<std::uint32_t>(_mm_cvtsi128_si32(narrow));
        const std::uint32_t kinds = mask & 0x04040404u, flags = mask & 0x01010101u;
        std::memcpy(kind + r, &kinds, sizeof kinds);
        std::memcpy(has + r, &flags, sizeof flags);
    }
#endif
    for (; r <= last; ++r) {
        const float f = in[r - fromRow];
        const bool finite = finiteBits(f);
        kind[r] = finite ? Kind::Single : Kind::Empty;
        value[r] = finite ? f : 0.0f;
        has[r] = finite;
    }
}

void QuoteTable::setDoubles(int column, int fromRow, std::span<const double> values) {
    const auto cells = columnCells(column, fromRow, values.size());
    if (!cells) return;
    int first = cells->first;
    static_assert(static_cast<int>(Kind::Double) == 5);
#if defined(__x86_64__)
    // This checks kernels::avx2() and has no four-at-a-time SSE step; the scalar loop takes
    // whatever rows it leaves.
    if (kernels::avx2())
        first = setDoublesAvx2(reinterpret_cast<std::uint8_t*>(cells->kind), cells->number, cells->value, cells->has,
                               values.data(), fromRow, first, cells->last);
#endif
    for (int r = first; r <= cells->last; ++r) {
        const double d = values[static_cast<std::size_t>(r - fromRow)];
        const bool finite = finiteBits(d);
        const float f = static_cast<float>(finite ? d : 0.0);
        cells->kind[r] = finite ? Kind::Double : Kind::Empty;
        cells->number[r] = finite ? d : 0.0;
        cells->value[r] = f;
        // A double beyond float range keeps its number in number_ but gets no has_ flag, so
        // readers of value_ through columnValues pass it over.
        cells->has[r] = finite && finiteBits(f);
    }
}

void QuoteTable::setMarks(int column, int fromRow, std::span<const CellMark> marks) {
    const auto cells = columnCells(column, fromRow, marks.size());
    if (!cells) return;
    // CellMark m (1 and up) becomes the kind byte m + MarkUp - 1, so the first mark after None
    // maps to MarkUp and None empties the cell; marks carry no number, so has_ is cleared and
    // number_ and value_ are left as they were.
    constexpr auto kMarkBase = static_cast<std::uint8_t>(static_cast<int>(Kind::MarkUp) - 1);
    auto* __restrict kind = reinterpret_cast<std::uint8_t*>(cells->kind);
    std::uint8_t* __restrict has = cells->has;
    const auto* __restrict in = reinterpret_cast<const std::uint8_t*>(marks.data());
    static_assert(sizeof(Kind) == 1 && sizeof(CellMark) == 1 && static_cast<int>(CellMark::None) == 0);
    for (int r = cells->first; r <= cells->last; ++r) {
        const std::uint8_t m = in[r - fromRow];
        kind[r] = m != 0 ? static_cast<std::uint8_t>(m + kMarkBase) : 0;  // None: Empty
        has[r] = 0;
    }
}

void QuoteTable::copyCell(int fromRow, int fromColumn, int toRow, int toColumn) {
    if (!inside(toRow, toColumn)) return;
    std::size_t to = index(toRow, toColumn);
    if (!inside(fromRow, fromColumn)) {
        put(to, Kind::Empty);
        return;
    }
    std::size_t from = index(fromRow, fromColumn);
    // A cell copied onto itself is left alone. Other copies take the text for text kinds and the
    // number from value_ for Single or from number_ otherwise, so a Name cell keeps its name
    // index.
    if (from == to) return;
    if (kind_[from] == Kind::Text || kind_[from] == Kind::TextNumber) text_[to] = text_[from];
    put(to, kind_[from], kind_[from] == Kind::Single ? static_cast<double>(value_[from]) : number_[from]);
}

int QuoteTable::columnOf(std::string_view name) const {
    struct Entry {
        std::string_view name;
        std::int16_t ColumnMap::*member;
    };
    static constexpr Entry kFixed[] = {
        {"DATE", &ColumnMap::date},     {"TIME", &ColumnMap::time},    {"OPEN", &ColumnMap::open},
        {"HIGH", &ColumnMap::high},     {"LOW", &ColumnMap::low},      {"CLOSE", &ColumnMap::close},
        {"VOLUME", &ColumnMap::volume}, {"TEMP1", &ColumnMap::temp1},  {"TEMP2", &ColumnMap::temp2},
        {"TREND", &ColumnMap::trend},   {"SIGNAL", &ColumnMap::signal}};
    // Fixed names match case-insensitively and return whatever the map holds, which for TIME stays
    // at its default when rebuildMap was not asked to look it up.
    for (const auto& e : kFixed)
        if (equalsUpper(name, e.name)) return map_.*(e.member);
    if (name.size() == 5 && equalsUpper(name.substr(0, 3), "IND") && name[3] >= '0' && name[3] <= '2' &&
        name[4] >= '0' && name[4] <= '7')
        return slotColumn(name[4] - '0', name[3] - '0' + 1);
    return -1;
}

int QuoteTable::slotColumn(int slot, int line) const {
    // Lines are 1-based here (1..3); a slot or line outside its range gives -1.
    if (slot < 0 || slot >= kSlotCount || line < 1 || line > 3) return -1;
    return map_.lines[static_cast<std::size_t>(line - 1)][static_cast<std::size_t>(slot)];
}

namespace {

#if defined(__x86_64__)
// zeroBytes 32 bytes a store (count >= 32).
TAVRIX_AVX2 void zeroBytesAvx2(std::uint8_t* p, std::size_t count) {
    __m256i zero = _mm256_setzero_si256();
    asm("" : "+x"(zero));  // hidden from the compiler, or it makes the loop a fill again
    // Full 32-byte stores, then one last store ending at count that may overlap them: count 40
    // stores at 0 and at 8.
    for (std::size_t i = 0; i + 32 <= count; i += 32) _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + i), zero);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + count - 32), zero);
}
#endif

// Sets `count` bytes to zero. A fill of a few hundred bytes is compiled as `rep stos`,
// whose start costs more than the stores; here they are plain stores, the last ones
// overlapping the ones before.
void zeroBytes(std::uint8_t* p, std::size_t count) {
    const std::uint64_t zero8 = 0;
    const std::uint32_t zero4 = 0;
#if defined(__x86_64__)
    const kernels::KernelSet set = kernels::current();
    if (count >= 32 && set == kernels::KernelSet::Avx2) {
        zeroBytesAvx2(p, count);
        return;
    }
    // With 16 to 31 bytes on AVX2, or at least 16 on a non-Reference set without AVX2, 16-byte
    // stores are used in the same overlapping way.
    if (count >= 16 && set != kernels::KernelSet::Reference) {
        __m128i zero = _mm_setzero_si128();
        asm("" : "+x"(zero));
        for (std::size_t i = 0; i + 16 <= count; i += 16) _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), zero);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + count - 16), zero);
        return;
    }
#endif
    // Count 13 stores at 0 and at 5, covering bytes 0..12; count 6 makes two 4-byte stores at 0
    // and 2; fewer than 4 bytes go one at a time, and 0 writes nothing.
    if (count >= 8) {
        for (std::size_t i = 0; i + 8 <= count; i += 8) std::memcpy(p + i, &zero8, 8);
        std::memcpy(p + count - 8, &zero8, 8);
    } else if (count >= 4) {
        std::memcpy(p, &zero4, 4);
        std::memcpy(p + count - 4, &zero4, 4);
    } else {
        for (std::size_t i = 0; i < count; ++i) p[i] = 0;
    }
}

}  // namespace

void QuoteTable::clearLeadingRows(int count, int column) {
    if (column < 0 || column >= width_) return;
    // Rows 1..min(count, kMaxBars) are cleared; the header row is not touched, and a count below 1
    // does nothing.
    int last = std::min(count, kMaxBars);
    if (last < 1) return;
    const std::size_t from = index(1, column), rows = static_cast<std::size_t>(last);
    static_assert(sizeof(Kind) == 1 && static_cast<int>(Kind::Empty) == 0);
    // Only kind_ and has_ are zeroed, making each cell Empty and not present; number_, value_ and
    // text_ keep their old contents, which Empty cells and unflagged values do not expose.
    zeroBytes(reinterpret_cast<std::uint8_t*>(kind_.data() + from), rows);
    zeroBytes(has_.data() + from, rows);
}

void QuoteTable::clearIndicatorHeaders() {
    for (const auto& line : map_.lines)
        for (std::int16_t c : line) clearCell(0, c);
}

void QuoteTable::clearIndicatorColumns() {
    // A slot outside the table's columns, such as a negative one, is skipped by clearLeadingRows'
    // bounds check.
    for (const auto& line : map_.lines)
        for (std::int16_t c : line) clearLeadingRows(kMaxBars, c);
}

}  // namespace tavrix
