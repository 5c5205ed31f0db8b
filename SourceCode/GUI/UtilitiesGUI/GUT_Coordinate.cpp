#include "GUT_Coordinate.h"

#include "GUT_Angle.h"
#include "UT_MessageHandler.h"

#include <QObject>
#include <cmath>

namespace
{
bool IsFieldUnit(UT_Coordinate::Units unit)
{
    return unit == UT_Coordinate::eFieldsEastWest || unit == UT_Coordinate::eFieldsNorthSouth ||
           unit == UT_Coordinate::eFieldsForwardBack;
}
} // namespace

GUT_Coordinate::GUT_Coordinate()
{
    m_unitNames[eCentimeters] = UT_String(QObject::tr("cm"));
    m_unitNames[eInches] = UT_String(QObject::tr("in"));
    m_unitNames[eWorldUnits] = UT_String(QObject::tr("wu"));
}

bool GUT_Coordinate::IsUnit(UT_String const& unitText, Units unit, bool& negative)
{
    negative = false;
    QString const typed = unitText.ToQString().toUpper();
    switch (unit)
    {
    case eCentimeters:
        return GUT_Angle::MatchesUnitWord(unitText, QObject::tr("CM"));
    case eInches:
        return GUT_Angle::MatchesUnitWord(unitText, QObject::tr("IN"));
    case eWorldUnits:
        return typed.size() == 2 && typed.contains(QObject::tr("WU"));
    case eFieldsEastWest:
    case eFieldsNorthSouth:
    {
        QString const keyword = QObject::tr(unit == eFieldsEastWest ? "EW" : "NS");
        if (typed.size() != 1 || keyword.size() < 2 || !keyword.contains(typed[0]))
            return false;
        negative = typed[0] == keyword[1];
        return true;
    }
    case eFieldsForwardBack:
    {
        QString const keyword = QObject::tr("FB");
        if (typed.isEmpty() || typed.size() > 2 || keyword.size() < 2 || !keyword.contains(typed[0]))
            return false;
        if (typed.size() == 1)
            negative = typed[0] == keyword[1];
        else if (keyword.size() == 4)
            negative = typed[0] == keyword[2] && typed[1] == keyword[3];
        return true;
    }
    }
    return false;
}

GUT_NumericalData& GUT_Coordinate::InputValue(UT_String const& text)
{
    UT_String unitText;
    GetUnitStringEntered(text, unitText);
    Units unit = GetUnit();
    double sign = 1.0;
    if (!unitText.empty())
    {
        bool negative = false;
        bool found = false;
        for (Units const candidate : {eCentimeters, eInches, eWorldUnits})
            if (IsUnit(unitText, candidate, negative))
            {
                unit = candidate;
                found = true;
                break;
            }
        // A field letter counts only on its own axis: a W in a north-south field is refused.
        if (!found && IsFieldUnit(GetUnit()) && IsUnit(unitText, GetUnit(), negative))
        {
            unit = GetUnit();
            sign = negative ? -1.0 : 1.0;
            found = true;
        }
        if (!found)
        {
            UT_WarningMessage(UT_String(QObject::tr("Unknown Format.\n[E1102]")));
            return *this;
        }
    }
    SetValue(sign * UT_W2Float(text), unit);
    return *this;
}

UT_String GUT_Coordinate::OutputValue(bool withUnit) const
{
    double const value = GetValue(GetUnit());
    if (!IsShowUnit() || !withUnit)
        return FormatFloatValue(value);
    if (!IsFieldUnit(GetUnit()))
        return FormatFloatValue(value) + UT_String(" ") + GetUnitString();

    static char const* const positive[] = {"E", "N", "F"};
    static char const* const negativeLetters[] = {"W", "S", "B"};
    int const axis = GetUnit() - eFieldsEastWest;
    bool const negative = GetValue(GetUnit()) < 0.0;
    double shown = value;
    // A tiny non-zero distance still shows which way it goes.
    if (shown != 0.0 && std::fabs(shown) < 0.01)
        shown = shown < 0.0 ? -0.01 : 0.01;
    return FormatFloatValue(std::fabs(shown)) + UT_String(" ") +
           UT_String(QObject::tr(negative ? negativeLetters[axis] : positive[axis]));
}

UT_String GUT_Coordinate::GetUnitString() const
{
    return IsFieldUnit(GetUnit()) ? UT_String() : m_unitNames[GetUnit()];
}
