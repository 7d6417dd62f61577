#pragma once
// The system watchlists of the tree filled from web pages: index component
// lists read from the exchanges' pages, market activity and scan-result lists
// read through ReadWeb, and new scan-result lists from the link library.
#include <functional>
#include <string>
#include <vector>

#include "browser/hub_services.h"
#include "watchlists/index_table.h"
#include "watchlists/read_web.h"

namespace tavrix {

class Clock;
class HubContext;

class SystemWatchlistService final : public SystemWatchlists {
public:
    // Shows the scan-link dialog (frmScanWatch) modally over these rows and
    // returns the chosen library entry, or -1 when none was chosen.
    using ChooseScanLink = std::function<int(const std::vector<std::string>& rows)>;

    SystemWatchlistService(HubContext& hub, ReadWebWindow& readWeb, const Clock& clock, ChooseScanLink choose);

    // The index table read at start-up, kept for the run; read from "Index.dat"
    // at the first index refresh when not set.
    void setIndexTable(std::vector<IndexEntry> table) { indexTable_ = std::move(table); }
    const std::vector<IndexEntry>& indexTable() const { return indexTable_; }

    // refreshSystemWatchlist on an item: an index list from its component
    // page; a market activity list ("VL0".."PL2") or a scan-result list (its
    // library entry's URL) through ReadWeb; anything else nothing.
    void refresh(TreeItem* item) override;
    void addScanWatchlist() override;

    // Loads the page in the current pane and opens ReadWeb aimed at the item.
    void openReadWebFor(const std::string& address, TreeItem* item);
    void readIndexComponents(TreeItem* item);

private:
    HubContext& hub_;
    ReadWebWindow& readWeb_;
    const Clock& clock_;
    ChooseScanLink choose_;
    std::vector<IndexEntry> indexTable_;
};

}  // namespace tavrix
