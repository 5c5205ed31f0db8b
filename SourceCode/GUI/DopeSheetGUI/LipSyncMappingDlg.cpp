#include "LipSyncMappingDlg.h"

#include "DS_DialogSupport.h"
#include "RM_RenderResource.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>

#include <algorithm>

using ds_dialog::Find;

namespace
{

// How far the element icons are faded towards white.
constexpr RM_RenderResource::RM_Fade kIconFade = 50;

QPixmap FadedIcon(char const* name)
{
    return QPixmap::fromImage(
        RM_RenderResource::RM_LoadFadeWhiteImage(UT_String(name), kIconFade, 0xffffffu));
}

} // namespace

LipSyncMappingDlg::LipSyncMappingDlg(UT_String const& soundName, std::vector<UT_String> const& destinations,
                                     unsigned long& chosen, std::vector<UT_String>& mapping, QWidget* parent)
    : UI_DialogController(parent, "LipSync Mapping"), m_soundName(soundName), m_destinations(destinations),
      m_mapping(mapping), m_chosen(chosen)
{
    LoadDialog("forms/LS_MappingDlg.ui", parent, true);
    QDialog* const dialog = GetDialog();
    m_soundPixmapLabel = Find<QLabel>(dialog, "m_soundPixmapLabel");
    m_soundEdit = Find<QLineEdit>(dialog, "m_soundEdit");
    m_destinationPixmapLabel = Find<QLabel>(dialog, "m_destinationPixmapLabel");
    m_destinationComboBox = Find<QComboBox>(dialog, "m_destinationComboBox");
    static char const* const kLetters[kMouthCount] = {"a", "b", "c", "d", "e", "f", "g", "x"};
    for (int i = 0; i < kMouthCount; ++i)
    {
        QByteArray const letter(kLetters[i]);
        m_mouthLabels[i] = Find<QLabel>(dialog, ("m_" + letter + "PixmapLabel").constData());
        m_mouthEdits[i] = Find<QLineEdit>(dialog, ("m_" + letter + "Edit").constData());
        if (m_mouthLabels[i])
            m_mouthLabels[i]->setPixmap(RM_RenderResource::RM_LoadPixmap(
                UT_String(("icons/LipSyncLib/Mouth" + letter.toUpper() + "_small.png").constData())));
        if (m_mouthEdits[i])
            m_mouthEdits[i]->setText(QString::fromLatin1(letter.toUpper()));
    }
    if (m_soundPixmapLabel)
        m_soundPixmapLabel->setPixmap(FadedIcon("icons/element/sound_element.png"));
    if (m_destinationPixmapLabel)
        m_destinationPixmapLabel->setPixmap(FadedIcon("icons/element/vector_element.png"));
    if (m_soundEdit)
        m_soundEdit->setText(m_soundName.ToQString());
    if (m_destinationComboBox)
    {
        m_destinationComboBox->clear();
        for (UT_String const& name : m_destinations)
            m_destinationComboBox->addItem(name.ToQString());
        m_destinationComboBox->setCurrentIndex(m_destinations.empty() ? -1 : 0);
    }
    InstallOKCancelButtons(UT_String("m_OKCancelButtons"));
}

void LipSyncMappingDlg::Accept()
{
    if (m_destinationComboBox)
        m_chosen = static_cast<unsigned long>(std::max(m_destinationComboBox->currentIndex(), 0));
    m_mapping.clear();
    for (QLineEdit* const edit : m_mouthEdits)
        m_mapping.push_back(edit ? UT_String(edit->text()) : UT_String());
    UI_DialogController::Accept();
}
