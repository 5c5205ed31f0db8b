#pragma once
// Builds widgets from XML text for the tests.
#include "FAN_WidgetBuilder.h"

#include <QDomDocument>
#include <QWidget>

#include <memory>

inline QDomDocument ParseXml(const QString& text)
{
    QDomDocument document;
    document.setContent(text);
    return document;
}

// Builds the document element of `text` into `owner`; the widget is a child of the owner.
inline QWidget* BuildXml(const QString& text, QWidget* owner)
{
    const QDomDocument document = ParseXml(text);
    return FAN_BuilderFactory::getWidget(document.documentElement(), owner, owner);
}
