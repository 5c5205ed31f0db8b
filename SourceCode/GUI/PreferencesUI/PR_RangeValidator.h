#pragma once
// Whole numbers from a bottom to a top: typing that cannot lead to an accepted number (letters, or a number
// already above the top, which more digits only make larger) is refused, while text on the way to one, such
// as an empty field or 0, is let through.
#include <QValidator>

class PR_RangeValidator : public QValidator
{
public:
    PR_RangeValidator(int bottom, int top, QObject* parent);
    State validate(QString& input, int& position) const override;

private:
    int m_bottom;
    int m_top;
};
