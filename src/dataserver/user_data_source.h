#pragma once
// The data source the user chose in Setup › Data, as the options of a service
// started with --user-settings. The command line wins: with --upstream or
// --data given there the choice is not used, only its key (for the same
// source). A source whose key is missing does not stop the service: it starts
// without the source and answers "no data" with the reason (in ASCII: "›"
// becomes ">", as the reason travels in a header).
#include <functional>
#include <string>
#include <vector>

#include "config/data_source_settings.h"
#include "dataserver/service_options.h"

namespace tavrix::dataserver {

// The value of an environment variable; nullptr when it is not set.
using EnvironmentLookup = std::function<const char*(const char* name)>;

struct UserDataSource {
    bool fromSetup = false;        // the service takes its prices as Setup › Data says
    std::vector<std::string> log;  // what the service says about its source at start; never the key
};

// Fills `options` from the choice where the command line left them open. A
// key in the source's environment variable wins over the key file's.
UserDataSource applyUserDataSource(const DataSourceChoice& choice, DataServerOptions& options,
                                   const EnvironmentLookup& environment);

}  // namespace tavrix::dataserver
