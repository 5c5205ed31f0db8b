#pragma once
// Handing a page or a document to the desktop's opener (xdg-open) and telling the user what became of it.
// The opener runs detached, so that a browser it starts outlives the program; its exit status comes back
// through a file in a private temporary folder. The user is told in plain words that the address is being
// opened or, when no opener is there or it finds nothing to show the address with, that no web browser (for
// a web page or a PDF document) or viewer (for another file) could be started, with the file or address to
// open by hand.
#include <QString>

#include <functional>

class QUrl;

namespace ZVS_DesktopOpener
{
using Reporter = std::function<void(QString const&)>;

// Where the outcomes go (the main window's status bar); none by default.
void SetReporter(Reporter reporter);

// The opener's full path as found on the PATH now, or empty.
QString OpenerPath();

// Starts the opener on the address; `shown` is how the reports name it (a file's path, a web address) and
// `what` what it shows ("the help"; empty: "the page" or "the file"). False when no opener is found or it
// cannot start, after reporting why. True once it started: the report says so, and says again when the
// opener ends in failure.
bool Open(QUrl const& url, QString const& shown, QString const& what = QString());
// Stops waiting for the openers still running and removes their status folders, as the program quits.
void EndWatches();
} // namespace ZVS_DesktopOpener
