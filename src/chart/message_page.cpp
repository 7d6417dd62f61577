#include "chart/message_page.h"

#include "platform/files.h"

namespace tavrix {

std::vector<std::string> messagePageLines(std::string_view text) {
    return {"<html><body bgcolor=#DDDDDD>", "<p><center>" + std::string(text) + "</center>", "</body>"};
}

files::WriteResult displayMSG(BrowserPane& pane, std::string_view text, const std::string& programFolder,
                              EventPump& events, BrowserPane* focusPane) {
    const std::string path = files::programPath(programFolder, kMessagePage);
    files::WriteResult written = files::writeTextLines(path, messagePageLines(text), files::Durability::Scratch);
    if (written) pane.navigate(path);
    if (focusPane) focusPane->setFocus();
    events.processEvents();
    // The message page is shown before the caller goes on: a navigation that
    // followed at once could lose to this one's late commit and leave the
    // message on screen in place of the chart.
    for (int waited = 0; waited < kMessageWaitMs && (pane.busy() || pane.readyState() != 4); waited += 10)
        events.waitForEvents(10);
    return written;
}

}  // namespace tavrix
