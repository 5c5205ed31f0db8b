#include "ColorTestSupport.h"

#include "GUT_BasePanelDlg.h"
#include "GUT_ConfigGUI.h"
#include "RM_CoreResource.h"
#include "UI_WidgetFactory.h"
#include "UT_Config.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdlib>

namespace color_test
{
namespace
{
QString ResourceFolder()
{
    return QStringLiteral(ZVS_SOURCE_DIR "/Resources");
}
} // namespace

int MessageRecorder::HandleMessage(MessageType, UT_String const&, UT_String const& text, UT_String const&,
                                   UT_String const&, UT_String const&)
{
    m_messages.push_back(text.ToQString());
    if (m_answers.empty())
        return 1;
    int const answer = m_answers.front();
    m_answers.erase(m_answers.begin());
    return answer;
}

ProjectDocument::ProjectDocument() : m_settings(std::make_unique<SPO_SettingsMgr>(&m_project)) {}

ColorFixture::ColorFixture() : m_setter(&m_messages)
{
    UT_Config<GUT_ConfigGUI>::Register(new GUT_ConfigGUI());
    RM_CoreResource::SetResourceFolder(UT_String(ResourceFolder()));
}

ColorFixture::~ColorFixture()
{
    RM_CoreResource::SetResourceFolder(UT_String(""));
}

QWidget* LoadForm(char const* form)
{
    QFile file(ResourceFolder() + QLatin1Char('/') + QLatin1String(form));
    UI_WidgetFactory factory;
    QWidget* widget = factory.load(&file);
    if (auto* panel = qobject_cast<GUT_BasePanelDlg*>(widget))
        panel->FinishCreate();
    return widget;
}

::testing::AssertionResult MatchesReference(QImage const& actualImage, char const* name, int tolerance,
                                            double share)
{
    QImage const actual = actualImage.convertToFormat(QImage::Format_ARGB32);
    QString const referencePath = QStringLiteral(ZVS_COLORGUI_DATA "/") + QLatin1String(name);
    QDir const output(QStringLiteral(ZVS_COLORGUI_OUTPUT));
    QString const base = QFileInfo(QLatin1String(name)).completeBaseName();
    QImage const reference = QImage(referencePath).convertToFormat(QImage::Format_ARGB32);
    if (reference.isNull())
    {
        actual.save(output.filePath(base + QStringLiteral("-actual.png")));
        return ::testing::AssertionFailure() << "no reference " << referencePath.toStdString();
    }
    if (reference.size() != actual.size())
    {
        actual.save(output.filePath(base + QStringLiteral("-actual.png")));
        return ::testing::AssertionFailure() << "size " << actual.width() << "x" << actual.height()
                                             << " against " << reference.width() << "x" << reference.height();
    }
    QImage difference(actual.size(), QImage::Format_RGB32);
    difference.fill(Qt::black);
    long differing = 0;
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
        {
            QRgb const a = actual.pixel(x, y);
            QRgb const r = reference.pixel(x, y);
            int const d = std::max({std::abs(qRed(a) - qRed(r)), std::abs(qGreen(a) - qGreen(r)),
                                    std::abs(qBlue(a) - qBlue(r)), std::abs(qAlpha(a) - qAlpha(r))});
            if (d > tolerance)
            {
                ++differing;
                difference.setPixel(x, y, qRgb(255, 0, 0));
            }
        }
    double const measured = static_cast<double>(differing) / (actual.width() * actual.height());
    if (measured <= share)
        return ::testing::AssertionSuccess();
    actual.save(output.filePath(base + QStringLiteral("-actual.png")));
    difference.save(output.filePath(base + QStringLiteral("-difference.png")));
    return ::testing::AssertionFailure() << differing << " pixels differ from " << name;
}
} // namespace color_test
