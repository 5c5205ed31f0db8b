#pragma once
// Reading of the service's XML: files and replies are read with a size bound and parsed without namespace
// processing; nothing in them is fetched or expanded from outside.
#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QString>

// False when the file does not open, cannot be read or is larger than maxBytes.
bool WM_ReadSmallFile(QString const& path, qint64 maxBytes, QByteArray& bytes);
// False, with an empty document, when the bytes are not well-formed XML.
bool WM_ParseXml(QByteArray const& bytes, QDomDocument& document);
// The attribute's value, or a null text when the element does not carry it.
QString WM_NullableAttribute(QDomElement const& element, QString const& name);
