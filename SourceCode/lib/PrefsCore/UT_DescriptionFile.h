#pragma once
// Small XML description files that come with the resources (a locale's, a
// skin's): read whole, with a bound on their size.

#include <QDomDocument>
#include <QDomElement>

class QString;

// The root element of the file at `path` when it is named `rootTag`; a null
// element when the file cannot be read, is far larger than a description, is
// not XML or has another root. `document` keeps the elements alive.
QDomElement UT_ReadDescriptionFile(QString const& path, QString const& rootTag, QDomDocument& document);
