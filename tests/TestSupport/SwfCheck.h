#pragma once
// The independent SWF reader (tools/swf-check, swf-parser on Node.js) run as a separate process: the tests of
// the SWF writers check with it that the movies they write parse to the expected structure.

#include <QJsonObject>
#include <QStringList>

#include <vector>

namespace test_support
{
// The reader's answer for each file (its header and tags, or the error), or an empty list when it cannot run
// here; why then says what is missing.
std::vector<QJsonObject> SwfCheck(QStringList const& files, QString& why);
} // namespace test_support
