#include "PanelTestSupport.h"

#include "CPenStyle.h"
#include "CPenStyleList.h"
#include "GR_PenStyleManager.h"
#include "GUT_BasePanelDlg.h"
#include "GUT_ConfigGUI.h"
#include "RM_CoreResource.h"
#include "UI_WidgetFactory.h"
#include "UT_Config.h"

#include <QFile>

namespace panel_test
{
int MessageRecorder::HandleMessage(MessageType, UT_String const&, UT_String const& text, UT_String const&,
                                   UT_String const&, UT_String const&)
{
    m_messages.push_back(text.ToQString());
    return 1;
}

ProjectDocument::ProjectDocument(std::vector<char const*> const& penNames)
{
    CPenStyleList& pens = *m_project.GetPenStyles();
    pens.Clear();
    unsigned int i = 0;
    for (char const* name : penNames)
    {
        pens.AddPen(CPenStyle(2, 10 + 10 * i, i, CPenStyle::eRound, UT_String(name)), i);
        ++i;
    }
}

PenNotifications::PenNotifications()
{
    GR_GlobalPenStyleObservable::Instance().AddObserver(this);
}

PenNotifications::~PenNotifications()
{
    GR_GlobalPenStyleObservable::Instance().RemoveObserver(this);
}

QString ResourceFolder()
{
    return QStringLiteral(ZVS_SOURCE_DIR "/Resources");
}

PanelFixture::PanelFixture() : m_setter(&m_messages)
{
    UT_Config<GUT_ConfigGUI>::Register(new GUT_ConfigGUI());
    RM_CoreResource::SetResourceFolder(UT_String(ResourceFolder()));
    GR_GlobalPenStyleManager::Instance().InitPenStyles();
}

PanelFixture::~PanelFixture()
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
} // namespace panel_test
