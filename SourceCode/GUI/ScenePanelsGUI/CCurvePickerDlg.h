#pragma once
// The two combo boxes of the function-curve editor's tool bars: which function of the level is edited and
// which kind of curve its segments use. Each keeps the kind of every item beside the item.
#include "CFunctionBase.h"
#include "SUI_FECommon.h"

#include <QComboBox>
#include <vector>

class CCurvePickerDlg : public QComboBox
{
    Q_OBJECT
public:
    enum enCurveSet : int
    {
        eCamera = 1,
        ePeg = 2,
        eElement = 3,
        eBone = 4
    };

    CCurvePickerDlg(QWidget* parent, char const* name);

    // Refills the items for the set; a proportional level has no vertical scale of its own.
    void EnableCurvePicker(bool enabled, int set, bool proportional);
    void SelectCurve(enSPFunctionType kind);
    enSPFunctionType GetCurve(int index) const;
    // The item text of a kind.
    static QString KindName(enSPFunctionType kind);

signals:
    void CurveSelected(enSPFunctionType kind);

public slots:
    void OnComboChanged(int index);

private:
    void Add(enSPFunctionType kind);

    std::vector<enSPFunctionType> m_kinds;
};

class CCurveTypeDlg : public QComboBox
{
    Q_OBJECT
public:
    CCurveTypeDlg(CFunctionBase::enSPCurveType type, QWidget* parent, char const* name);

    void EnableCurveType(bool enabled, bool interpolation, bool spline, bool velocityBased);
    void SelectCurveType(CFunctionBase::enSPCurveType type);
    CFunctionBase::enSPCurveType GetCurveType(int index) const;

private:
    std::vector<CFunctionBase::enSPCurveType> m_types;
};
