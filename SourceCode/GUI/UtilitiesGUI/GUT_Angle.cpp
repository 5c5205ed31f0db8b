#include "GUT_Angle.h"

#include <QCoreApplication>

GUT_Angle::GUT_Angle()
{
    m_unitNames[eDegrees] = UT_String(QCoreApplication::translate("QObject", "deg"));
    m_unitNames[eRadians] = UT_String(QCoreApplication::translate("QObject", "rad"));
}

bool GUT_Angle::MatchesUnitWord(UT_String const& unitText, QString const& keyword)
{
    QString const typed = unitText.ToQString().toUpper();
    return typed.contains(keyword.left(typed.size()));
}

bool GUT_Angle::IsUnit(UT_String const& unitText, Units unit)
{
    char const* const word = unit == eDegrees ? "DEG" : "RAD";
    return MatchesUnitWord(unitText, QCoreApplication::translate("QObject", word));
}

GUT_NumericalData& GUT_Angle::InputValue(UT_String const& text)
{
    UT_String unitText;
    GetUnitStringEntered(text, unitText);
    Units unit = GetUnit();
    if (!unitText.empty())
    {
        if (IsUnit(unitText, eDegrees))
            unit = eDegrees;
        else if (IsUnit(unitText, eRadians))
            unit = eRadians;
        else
            return *this;
    }
    SetValue(UT_W2Float(text), unit);
    return *this;
}

UT_String GUT_Angle::OutputValue(bool withUnit) const
{
    UT_String shown = FormatFloatValue(GetValue(GetUnit()));
    if (IsShowUnit() && withUnit)
        shown += UT_String(" ") + GetUnitString();
    return shown;
}

UT_String GUT_Angle::GetUnitString() const
{
    return GetUnit() == eRadians ? m_unitNames[eRadians] : m_unitNames[eDegrees];
}
