#include "CCurvePickerDlg.h"
#include "ScenePanelsTr.h"

#include <QCoreApplication>

CCurvePickerDlg::CCurvePickerDlg(QWidget* parent, char const* name) : QComboBox(parent)
{
    setObjectName(QLatin1String(name ? name : "curvePicker"));
    setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
    connect(this, qOverload<int>(&QComboBox::activated), this, &CCurvePickerDlg::OnComboChanged);
}

QString CCurvePickerDlg::KindName(enSPFunctionType kind)
{
    static char const* const kNames[] = {QT_TRANSLATE_NOOP("CCurvePickerDlg", "None"),
                                         QT_TRANSLATE_NOOP("CCurvePickerDlg", "V-Scale"),
                                         QT_TRANSLATE_NOOP("CCurvePickerDlg", "H-Scale"),
                                         QT_TRANSLATE_NOOP("CCurvePickerDlg", "Rotation"),
                                         QT_TRANSLATE_NOOP("CCurvePickerDlg", "Skewing"),
                                         QT_TRANSLATE_NOOP("CCurvePickerDlg", "Velocity-based"),
                                         QT_TRANSLATE_NOOP("CCurvePickerDlg", "FOV"),
                                         QT_TRANSLATE_NOOP("CCurvePickerDlg", "Motion path"),
                                         QT_TRANSLATE_NOOP("CCurvePickerDlg", "Pivot path"),
                                         QT_TRANSLATE_NOOP("CCurvePickerDlg", "H-Position"),
                                         QT_TRANSLATE_NOOP("CCurvePickerDlg", "V-Position"),
                                         QT_TRANSLATE_NOOP("CCurvePickerDlg", "Length")};
    int const index = static_cast<int>(kind);
    return index >= 0 && index < 12 ? ScenePanelsTr::CCurvePickerDlg::tr(kNames[index]) : QString();
}

void CCurvePickerDlg::Add(enSPFunctionType kind)
{
    addItem(KindName(kind));
    m_kinds.push_back(kind);
}

void CCurvePickerDlg::EnableCurvePicker(bool enabled, int set, bool proportional)
{
    clear();
    m_kinds.clear();
    switch (set)
    {
    case eCamera:
        Add(SPFunctionFOV);
        break;
    case ePeg:
    case eElement:
        Add(SPFunctionMotionPath);
        if (set == ePeg)
            Add(SPFunctionPivot);
        Add(SPFunctionVelocity);
        Add(SPFunctionRotation);
        Add(SPFunctionSkew);
        Add(SPFunctionScaleEW);
        if (!proportional)
            Add(SPFunctionScaleNS);
        break;
    case eBone:
        Add(SPFunctionRotation);
        Add(SPFunctionLength);
        Add(SPFunctionPositionX);
        Add(SPFunctionPositionY);
        break;
    default:
        Add(SPFunctionNone);
        break;
    }
    setCurrentIndex(0);
    setEnabled(enabled);
}

void CCurvePickerDlg::SelectCurve(enSPFunctionType kind)
{
    for (std::size_t i = 0; i < m_kinds.size(); ++i)
        if (m_kinds[i] == kind)
        {
            setCurrentIndex(static_cast<int>(i));
            return;
        }
}

enSPFunctionType CCurvePickerDlg::GetCurve(int index) const
{
    return index >= 0 && index < static_cast<int>(m_kinds.size()) ? m_kinds[static_cast<std::size_t>(index)]
                                                                  : SPFunctionNone;
}

void CCurvePickerDlg::OnComboChanged(int index)
{
    if (index >= 0 && index < static_cast<int>(m_kinds.size()))
        emit CurveSelected(m_kinds[static_cast<std::size_t>(index)]);
}

CCurveTypeDlg::CCurveTypeDlg(CFunctionBase::enSPCurveType, QWidget* parent, char const* name)
    : QComboBox(parent)
{
    setObjectName(QLatin1String(name ? name : "curveType"));
    setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
}

void CCurveTypeDlg::EnableCurveType(bool enabled, bool interpolation, bool spline, bool velocityBased)
{
    setEnabled(enabled);
    clear();
    m_types.clear();
    auto const add = [this](bool wanted, CFunctionBase::enSPCurveType type, char const* text)
    {
        if (!wanted)
            return;
        addItem(QCoreApplication::translate("CCurveTypeDlg", text));
        m_types.push_back(type);
    };
    add(interpolation, CFunctionBase::SPCurveInterpolation, "Interpolation");
    add(spline, CFunctionBase::SPCurveSpline, "Spline");
    add(velocityBased, CFunctionBase::SPCurveVelocityBased, "Velocity-based");
}

void CCurveTypeDlg::SelectCurveType(CFunctionBase::enSPCurveType type)
{
    for (std::size_t i = 0; i < m_types.size(); ++i)
        if (m_types[i] == type)
        {
            setCurrentIndex(static_cast<int>(i));
            return;
        }
}

CFunctionBase::enSPCurveType CCurveTypeDlg::GetCurveType(int index) const
{
    return index >= 0 && index < static_cast<int>(m_types.size()) ? m_types[static_cast<std::size_t>(index)]
                                                                  : CFunctionBase::SPCurveSpline;
}
