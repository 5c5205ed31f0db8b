#pragma once

#include <QCoreApplication>

// The translation contexts of this library's texts, each named after the class whose texts it holds:
// ScenePanelsTr::C1DValuesDlg::tr("text") translates in the context "C1DValuesDlg". lupdate reads the
// contexts from Q_DECLARE_TR_FUNCTIONS, so every literal passed to one of these tr() functions reaches the
// catalogue under its context (tools/translations/update).
namespace ScenePanelsTr
{
struct C1DValuesDlg
{
    Q_DECLARE_TR_FUNCTIONS(C1DValuesDlg)
};
struct CBoneTabDlg
{
    Q_DECLARE_TR_FUNCTIONS(CBoneTabDlg)
};
struct CCameraTabDlg
{
    Q_DECLARE_TR_FUNCTIONS(CCameraTabDlg)
};
struct CCurvePickerDlg
{
    Q_DECLARE_TR_FUNCTIONS(CCurvePickerDlg)
};
struct CElementTabDlg
{
    Q_DECLARE_TR_FUNCTIONS(CElementTabDlg)
};
struct CFunctionEditor2
{
    Q_DECLARE_TR_FUNCTIONS(CFunctionEditor2)
};
struct CPegTabDlg
{
    Q_DECLARE_TR_FUNCTIONS(CPegTabDlg)
};
struct CProjectionDlg
{
    Q_DECLARE_TR_FUNCTIONS(CProjectionDlg)
};
struct CReshapeDlg
{
    Q_DECLARE_TR_FUNCTIONS(CReshapeDlg)
};
struct CSkeletonTabDlg
{
    Q_DECLARE_TR_FUNCTIONS(CSkeletonTabDlg)
};
struct CSplineTabDlg
{
    Q_DECLARE_TR_FUNCTIONS(CSplineTabDlg)
};
struct CToolsDlg
{
    Q_DECLARE_TR_FUNCTIONS(CToolsDlg)
};
struct CValuesDlg
{
    Q_DECLARE_TR_FUNCTIONS(CValuesDlg)
};
struct SQ_SceneListDlg
{
    Q_DECLARE_TR_FUNCTIONS(SQ_SceneListDlg)
};
struct SUI_FunctionEditorWnd
{
    Q_DECLARE_TR_FUNCTIONS(SUI_FunctionEditorWnd)
};
struct SU_FctEditorStatusBar
{
    Q_DECLARE_TR_FUNCTIONS(SU_FctEditorStatusBar)
};
} // namespace ScenePanelsTr
