#include "PR_RangeValidator.h"

PR_RangeValidator::PR_RangeValidator(int bottom, int top, QObject* parent)
    : QValidator(parent), m_bottom(bottom), m_top(top)
{
}

QValidator::State PR_RangeValidator::validate(QString& input, int&) const
{
    if (input.isEmpty())
        return Intermediate;
    for (QChar const c : input)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return Invalid;
    bool converted = false;
    qlonglong const value = input.toLongLong(&converted, 10);
    if (!converted || value > m_top)
        return Invalid;
    return value < m_bottom ? Intermediate : Acceptable;
}
