#include "chart/message_page.h"

#include "platform/files.h"

namespace tavrix {

std::vector<std::string> messagePageLines(std::string_view text) {
    return {"<html><body bgcolor=#DDDDDD>", "<p><center>" + std::string(text) + "</center>", "</body>"};
}

files::WriteResult displayMSG(BrowserPane& pane, std::string_view text, const std::string& programFolder,
                              EventPump& events, BrowserPane* focusPane) {
    const std::string path = files::programPath(programFolder, kMessagePage);
    files::WriteResult written = files::writeTextLines(path, messagePageLines(text));
    if (written) pane.navigate(path);
    if (focusPane) focusPane->setFocus();
    events.processEvents();
    return written;
}

}  // namespace tavrix
