#pragma once
// What the panel tests share: the product's GUI configuration, the source resource folder, recorded user
// messages, a document around a project with named pens, panels loaded from their forms, and a recorder of
// pen-style notifications.
#include "CAnimationSetObj.h"
#include "GR_GlobalPenStyleObservable.h"
#include "UT_MessageHandler.h"
#include "WUI_DocumentInterface.h"

#include <QString>
#include <memory>
#include <vector>

class QWidget;

namespace panel_test
{
class MessageRecorder : public UT_MessageHandler
{
public:
    int HandleMessage(MessageType type, UT_String const& title, UT_String const& text,
                      UT_String const& button1, UT_String const& button2, UT_String const& button3) override;
    std::vector<QString> m_messages;
};

class ProjectDocument : public WUI_DocumentInterface
{
public:
    // A project whose pen list holds pens named as given (minimum 2, maximum 10 + 10 i, smoothing i).
    explicit ProjectDocument(std::vector<char const*> const& penNames);
    void InitDocument() override {}
    void InitDocument(PL_FileSpec const&) override {}
    CAnimationSetObj* GetAnimationSet() override { return &m_project; }
    CAnimationSetObj const* GetAnimationSet() const override { return &m_project; }
    SPO_SettingsMgr* GetSPOSettingMgr() override { return nullptr; }
    bool DoFileSave(bool, bool, bool) override { return true; }
    bool CanCloseDocument(bool) override { return true; }
    bool IsDocumentDirty() const override { return false; }

    CAnimationSetObj m_project;
};

class PenNotifications : public GR_PenStyleObserverInterface
{
public:
    PenNotifications();
    ~PenNotifications() override;
    void OnUpdatePenstyleEditor(OB_PenStyleUpdateData const& data) override
    {
        m_kinds.push_back(data.m_kind);
    }
    std::vector<int> m_kinds;
};

// Sets up the configuration, the resource folder, the message recorder and the current pen for a test.
class PanelFixture
{
public:
    PanelFixture();
    ~PanelFixture();
    MessageRecorder m_messages;

private:
    UT_MsgHandlerSetter m_setter;
};

// The form's top widget, its FinishCreate run; null when the form cannot be built.
QWidget* LoadForm(char const* form);
template <class Panel> std::unique_ptr<Panel> LoadPanel(char const* form)
{
    return std::unique_ptr<Panel>(qobject_cast<Panel*>(LoadForm(form)));
}

QString ResourceFolder();
} // namespace panel_test
