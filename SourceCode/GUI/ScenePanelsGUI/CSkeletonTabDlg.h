#pragma once
// The property page of a skeleton. A skeleton is a peg: the peg part of the page is the peg page's, acting
// on the skeleton through its peg commands; the skeleton part shows and edits the skeleton's own attributes
// (colour, vector quality, deformation and what is shown), each edit one skeleton update command.

#include "CPegTabDlg.h"
#ifndef Q_MOC_RUN
#include "DC_UpdateBoneCommand.h"
#endif

#include <QColor>

class QCheckBox;
class QComboBox;
class UI_ColorLabel;

class CSkeletonTabDlg : public CPegTabDlg
{
    Q_OBJECT
public:
    CSkeletonTabDlg(QWidget* parent, char const* name);
    ~CSkeletonTabDlg() override;

    void FinishCreate() override;
    void Refresh() override;

public slots:
    void OnColorChanged(QColor const& colour);
    void OnVectorQualityChanged(int index);
    void OnDisableDeformation(bool checked);
    void OnHideSkeleton(bool checked);
    void OnHideCatmullCurves(bool checked);
    void OnHideSkeletonRoot(bool checked);
    void OnShowInfluence(bool checked);

private:
    void RunSkeleton(int type, DC_UpdateSkeletonCommand::stSkeletonData_t const& record);

    UI_ColorLabel* m_color = nullptr;
    QComboBox* m_vectorQuality = nullptr;
    QCheckBox* m_disableDeformation = nullptr;
    QCheckBox* m_hideSkeleton = nullptr;
    QCheckBox* m_hideCatmullCurves = nullptr;
    QCheckBox* m_hideSkeletonRoot = nullptr;
    QCheckBox* m_showInfluence = nullptr;
};
