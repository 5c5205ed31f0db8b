#pragma once
// Maps the eight mouth shapes the lip-sync recogniser finds in a sound (A to G and X) to drawing names, and
// chooses the drawing element that receives them. The caller builds the lip-sync command from the results.

#include "UI_DialogController.h"
#include "UT_String.h"

#include <array>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;

class LipSyncMappingDlg : public UI_DialogController
{
    Q_OBJECT
public:
    // The results are written on acceptance only: chosen (an index of destinations) and mapping (eight
    // names, A to G then X).
    LipSyncMappingDlg(UT_String const& soundName, std::vector<UT_String> const& destinations,
                      unsigned long& chosen, std::vector<UT_String>& mapping, QWidget* parent);

    static constexpr int kMouthCount = 8;

public slots:
    void Accept() override;

private:
    UT_String const& m_soundName;
    std::vector<UT_String> const& m_destinations;
    std::vector<UT_String>& m_mapping;
    unsigned long& m_chosen;
    QLabel* m_soundPixmapLabel = nullptr;
    QLineEdit* m_soundEdit = nullptr;
    QLabel* m_destinationPixmapLabel = nullptr;
    QComboBox* m_destinationComboBox = nullptr;
    std::array<QLabel*, kMouthCount> m_mouthLabels{};
    std::array<QLineEdit*, kMouthCount> m_mouthEdits{};
};
