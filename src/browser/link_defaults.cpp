/*
 * Builds the factory link tables: the link library, the quick-link entry numbers per tab button,
 * and the tab titles. A static table of default entries gives each entry number its group, name,
 * attribute string, site and path. defaultLinkLibrary joins site and path into the URL, putting
 * the server base where the site is null, and fills the last five entries from chart URLs passed
 * in. serverLinks lists the server-based entries with their bare paths, so a caller can join them
 * to a base of its own.
 */
#include "browser/link_defaults.h"

namespace tavrix {

namespace {

// Public sites of the default links.
constexpr const char* kBigCharts = "https://bigcharts.marketwatch.com";
constexpr const char* kStockCharts = "https://stockcharts.com";
constexpr const char* kClearStation = "https://www.clearstation.com";
constexpr const char* kSiliconInvestor = "https://www.siliconinvestor.com";
constexpr const char* kEasyStock = "https://www.easystock.com";
constexpr const char* kWallStreetCity = "https://www.wallstreetcity.com";
constexpr const char* kMsn = "https://moneycentral.msn.com";
constexpr const char* kYahooQuote = "https://finance.yahoo.com";
constexpr const char* kYahooScreen = "https://screen.yahoo.com";
constexpr const char* kYahooBiz = "https://biz.yahoo.com";
constexpr const char* kMarketWatch = "https://www.marketwatch.com";
constexpr const char* kPcQuote = "https://www.pcquote.com";
constexpr const char* kQuicken = "https://www.quicken.com";
constexpr const char* kStockScreener = "https://www.stockscreener.com";
constexpr const char* kChartPatterns = "https://www.chartpatterns.com";
constexpr const char* kEquis = "https://www.equis.com";
constexpr const char* kCnnMoney = "https://money.cnn.com";
constexpr const char* kInvestFaq = "https://www.invest-faq.com";
constexpr const char* kBriefing = "https://www.briefing.com";
constexpr const char* kTheStreet = "https://www.thestreet.com";
constexpr const char* kIsland = "https://www.island.com";
constexpr const char* kAskCharts = "https://gif.askresearch.com";
constexpr const char* kAskResearch = "https://www.askresearch.com";
// Null marks an entry on the maker's server: defaultLinkLibrary prefixes such paths with its
// serverBase argument, and serverLinks lists them.
constexpr const char* kMakerServer = nullptr;  // the maker's server base address

// kAskQuery1, kAskQuery2 and kAskDaily are defined before kDefaultLinks, which reads them while it
// is initialised; globals of one file initialise in order of definition, so they must stay above
// it.
const std::string kAskQuery1 =
    "interval_day=6&cus=0&indexSymbol=&securityType=1&symbol=MSFT&country=USA&size=1&interval_min=";
const std::string kAskQuery2 =
    "&moving1=0&moving2=20&moving3=50&bollinger=0&in_vol_check=on&in_rsi_check=on&in_rsi_choice=8&in_rsi=8"
    "&in_sto_check=on&in_sto_choice=1&in_sto1=15&in_sto2=5&in_sto3=5&in_wil_choice=12&in_wil=12"
    "&in_macd_check=on&in_macd_choice=1&in_macd1=12&in_macd2=25&in_macd3=9&in_roc_check=on&in_roc_choice=1"
    "&in_roc1=16&in_roc2=8&in_mfi_check=on&in_mfi_choice=14&in_mfi=14&refreshrate=0";
// Joins the two query halves around the given minutes and type values: askIntraday("15", "1") puts
// "15&type=1" between them, after the DLL path.
std::string askIntraday(const char* minutes, const char* type) {
    return "/GifChartEngine.dll?" + kAskQuery1 + minutes + "&type=" + type + kAskQuery2;
}
const std::string kAskDaily =
    "/StockChart_ImageOnly.dll?cus=&co=ask&i_chart=0&inm=5&ind=2&idx_sym=&sb=MSFT&cn=us&size=1&ind2=-6&inm2=-1"
    "&ty=1&sca=1&chk_mov=on&mov1=20&mov2=50&mov3=100&boll=0&lin=0&chk_vol=on&chk_rsi=on&rsi=8&sto1=15&sto2=5"
    "&sto3=5&wil=12&chk_macd=on&macd1=12&macd2=25&macd3=9&chk_roc=on&roc1=16&roc2=8&chk_mfi=on&mfi=14"
    "&rsc_sym=INX&ref_rate=180";
// Only the time and freq values differ between the three callers; the rest of the query is fixed.
std::string bigIntraday(const char* time, const char* freq) {
    return std::string("/intchart/frames/frmMain.asp?time=") + time + "&freq=" + freq +
           "&compidx=aaaaa%3A0&comp=NO_SYMBOL_CHOSEN&ma=5&maval=20%2C50&uf=0&lf=268435456&lf2=2&lf3=4&type=4"
           "&style=320&size=2&startdate=&enddate=&show=true&symb=MSFT";
}

// One default entry. number is its library index and must be below kLinkCount; the table gives
// each of 0-41 once. site null means the server base, and path is appended to the site as is, so
// every path starts with a slash.
struct DefaultLink {
    int number;
    const char* group;
    const char* name;
    const char* attributes;
    const char* site;
    // A std::string so that computed paths such as askIntraday's fit; the table is therefore
    // filled at dynamic initialisation, not at compile time.
    std::string path;
};

// clang-format off
const DefaultLink kDefaultLinks[] = {
    {0, "CHART", "BigCharts", "0|$|", kBigCharts, "/intchart/frames/frames.asp?symb=MSFT"},
    {1, "CHART", "StockCharts", "0|$|", kStockCharts, "/def/servlet/SC.web?c=MSFT"},
    {2, "CHART", "ClearStation", "0||", kClearStation, "/cgi-bin/details?Symbol=MSFT"},
    {3, "CHART", "SC-Investor", "0||.X", kSiliconInvestor, "/research/chart.gsp?s=MSFT"},
    {4, "CHART", "EasyStock", "0||", kEasyStock, "/tkchart/tkchart.asp?stkname=MSFT&cht=Tech+Chart&px=&wt=0"},
    {5, "CHART", "WS-City", "0||", kWallStreetCity, "/wsc2/chart.html?template=tanalyss.htm&Symbol=MSFT"},
    {6, "Quote && News", "msnQuote", "0||", kMsn, "/scripts/webquote.dll?ipage=qd&Symbol=MSFT"},
    {7, "Quote && News", "Y!Option", "0|^|", kYahooQuote, "/q/op?s=MSFT"},
    {8, "Quote && News", "Yahoo!", "0|^|", kYahooQuote, "/q?d=v2&s=MSFT"},
    {9, "Quote && News", "Y!RealTime", "0|^|", kYahooQuote, "/q/ecn?s=MSFT"},
    {10, "Quote && News", "MktWatch", "0||", kMarketWatch, "/tools/quotes/quotes.asp?symb=MSFT&siteid=mktw&dist=mktwqn"},
    {11, "Quote && News", "PcQuote", "0||", kPcQuote, "/stocks/quote.php?symbol=MSFT"},
    {12, "Quote && News", "Quicken", "0||", kQuicken, "/investments/quotes/?defview=OVERVIEW&p=MSFT"},
    {13, "Stock Screen", "Stockscreener.com", "0||", kStockScreener, "/apps/companysearch/"},
    {14, "Stock Screen", "MarketWatch", "0||", kMarketWatch, "/tools/stockresearch/screener/default.asp?siteid=mktw"},
    {15, "Stock Screen", "QuickenPopular", "0||", kQuicken, "/investments/stocks/search/popular/"},
    {16, "Stock Screen", "QuickenFull", "0||", kQuicken, "/investments/stocks/search/full/"},
    {17, "Stock Screen", "Yahoo!Screen", "0||", kYahooScreen, "/stocks.html"},
    {18, "Stock Screen", "WS-City", "0||", kWallStreetCity, "/wsc2/general_free_search.html?template=freesch.htm"},
    {19, "Help && Education", "ChartSchool", "0||", kStockCharts, "/education/index.html"},
    {20, "Help && Education", "C-Station", "0||", kClearStation, "/education/cover.shtml"},
    {21, "Help && Education", "ChartPatterns", "0||", kChartPatterns, "/"},
    {22, "Stock Screen", "Sample-Scan-Watchlist", "0||", kYahooScreen, "/cd?av=10000000/&b=1&z=av&db=stocks&vw=2"},
    {23, "Help && Education", "TA a-z", "0||", kEquis, "/Education/TAAZ/"},
    {24, "Help && Education", "Money 101", "0||", kCnnMoney, "/pf/101/"},
    {25, "Help && Education", "Invest FAQ", "0||", kInvestFaq, "/"},
    {26, "Market", "Briefing", "0||", kBriefing, "/FreeServices/fs_inplay.htm"},
    {27, "Market", "Yahoo", "0||", kYahooQuote, "/mt?u"},
    {28, "Market", "MktWatch", "0||", kMarketWatch, "/news/markets/default.asp?siteid=mktw"},
    {29, "Market", "TheStreet", "0||", kTheStreet, "/markets/"},
    {30, "Market", "Up/Down", "0||", kYahooQuote, "/mru?u"},
    {31, "Market", "Calendar", "0||", kYahooBiz, "/c/e.html"},
    {32, "Market", "Top20", "0||", kIsland,
     "/ds/data/toplist/toplist.jsp?rows=20&tabs=true&links=true&sort=tradedshares&order=asc&filter=all&html=true"
     "&ah=false&html=true"},
    {33, "CHART", "Ask15", "0||", kAskCharts, askIntraday("15", "1")},
    {34, "CHART", "ASk60", "0||", kAskCharts, askIntraday("60", "2")},
    {35, "CHART", "AskDaily", "0||", kAskResearch, kAskDaily},
    {36, "CHART", "Big15", "0|$|", kBigCharts, bigIntraday("3", "7")},
    {37, "CHART", "Big60", "0|$|", kBigCharts, bigIntraday("18", "8")},
    {38, "CHART", "BigDaily", "0|$|", kBigCharts, bigIntraday("7", "1")},
    {39, "CHART", "SC-Daily", "1|$|", kStockCharts, "/def/servlet/SharpChartv05.ServletDriver?chart=MSFT,d"},
    {40, "CHART", "SC-weekly", "1|$|", kStockCharts, "/def/servlet/SharpChartv05.ServletDriver?chart=MSFT,w"},
    {41, "Help && Education", "Online Store", "0||", kMakerServer,
     "/cgi-bin/store.pl?name=kelvane&action=directory&categ=money.investment&results="},
};
// clang-format on

constexpr const char* kChartLinkNames[5] = {"Detail Chart - 01", "Detail Chart - 02", "Detail Chart - 03",
                                            "Glance Chart (98)", "Glance Chart (99)"};

// Entry numbers per tab and button; -1 for none.
// clang-format off
constexpr int kDefaultQuickLinks[kTabCount][kQuickLinkButtons] = {
    {27, 26, 28, 29, 30, 31, 32, -1},
    {8, 7, 9, 6, 10, 11, 12, -1},
    {0, 1, 2, 3, 4, 5, -1, -1},
    {33, 34, 35, 36, 37, 38, 39, 40},
    {14, 15, 16, 17, 13, 18, -1, -1},
    {23, 19, 20, 21, 24, 41, -1, -1},
    {-1, -1, -1, -1, -1, -1, -1, -1},
};
// clang-format on

}  // namespace

std::array<LinkEntry, kLinkCount> defaultLinkLibrary(const std::string& serverBase,
                                                     const std::array<std::string, 5>& chartLinkUrls) {
    // Value-initialised: every entry starts with an empty group, so it reads as unused, and with
    // the default attributes; entries 42-94 stay so.
    std::array<LinkEntry, kLinkCount> library{};
    for (const auto& d : kDefaultLinks)
        library[d.number] = {d.group, d.name, d.attributes, (d.site ? std::string(d.site) : serverBase) + d.path};
    // Entries 95-99 take the caller's chart URLs in order, all with the chart attributes;
    // kFirstChartLink + 4 is 99, the last index below kLinkCount.
    for (int i = 0; i < 5; ++i)
        library[kFirstChartLink + i] = {"Advanced Charting", kChartLinkNames[i], kChartLinkAttributes,
                                        chartLinkUrls[i]};
    return library;
}

// With the table as shown this returns one element, entry 41 with its path; the path carries no
// base, so the caller joins it to its own.
std::vector<ServerLink> serverLinks() {
    std::vector<ServerLink> links;
    for (const auto& d : kDefaultLinks)
        if (!d.site) links.push_back({d.number, std::string(d.path)});
    return links;
}

// Each cell holds an entry number as text: tab 0 button 0 becomes "27", and a -1 leaves the cell
// empty, as it does for every button of the last tab.
std::array<std::array<std::string, kQuickLinkButtons>, kTabCount> defaultQuickLinks() {
    std::array<std::array<std::string, kQuickLinkButtons>, kTabCount>
        cells;  // empty texts; clang 14 crashes on "{}" here
    for (int t = 0; t < kTabCount; ++t)
        for (int b = 0; b < kQuickLinkButtons; ++b)
            if (kDefaultQuickLinks[t][b] >= 0) cells[t][b] = std::to_string(kDefaultQuickLinks[t][b]);
    return cells;
}

// Titles in stored form, with "&&" for "&": seven, one per tab, the last being the tab that
// kAdvancedChartingTab indexes.
std::array<std::string, kTabCount> defaultTabTitles() {
    return {"Today's Market", "Quote && News", "Charts", "More Chart", "Screen", "Education", "Advanced Charting"};
}

}  // namespace tavrix
