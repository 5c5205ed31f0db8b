#pragma once
// Opening web addresses with the desktop's browser or mail program. Addresses may come from outside the
// program (the web-message server), so only web pages and mail addresses are handed on: an address with any
// other scheme ("file:", "javascript:", a custom handler) could open local files or start programs.
#include <QString>

class QUrl;

namespace ZVS_WebAddress
{
// True for http, https and mailto addresses.
bool IsAllowed(QUrl const& url);
// Opens an allowed address with the desktop's opener; refuses any other, logging why. False when refused or
// when no opener could start. `what` names what the address shows, for the user's report ("the web site").
bool Open(QString const& address, QString const& what = QString());
} // namespace ZVS_WebAddress
