#pragma once
// A name made unique in a list that answers CheckNameExist (ignoring case): "Pen 1" in a list holding it
// becomes "Pen 2", then "Pen 3"; a bare "1" becomes the first free number; a name without a trailing
// number gets " 2", " 3" and so on.
#include "UT_String.h"

#include <QString>

template <class List> UT_String UT_MakeUnique(List const& list, UT_String const& name)
{
    if (!list.CheckNameExist(name))
        return name;
    QString const text = name.ToQString();
    auto const firstFree = [&list](QString const& prefix, int from)
    {
        for (int n = from;; ++n)
        {
            UT_String const candidate(prefix.isEmpty() ? QString::number(n)
                                                       : prefix + QLatin1Char(' ') + QString::number(n));
            if (!list.CheckNameExist(candidate))
                return candidate;
        }
    };
    int const blank = text.lastIndexOf(QLatin1Char(' '));
    if (blank < 0)
        return text == QLatin1String("1") ? firstFree(QString(), 1) : firstFree(text, 2);
    bool ok = false;
    int const k = text.mid(blank + 1).toInt(&ok);
    if (ok && k != 0)
        return firstFree(text.left(blank), k + 1);
    return firstFree(text, 2);
}
