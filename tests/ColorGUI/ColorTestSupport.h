#pragma once
// What the colour panel tests share: recorded user messages, the source resource folder set for a test, a
// document around a project, and the comparison of a grabbed picture with a reference PNG.
#include "CAnimationSetObj.h"
#include "SPO_SettingsMgr.h"
#include "UT_MessageHandler.h"
#include "WUI_DocumentInterface.h"

#include <QImage>
#include <QString>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

class QWidget;

namespace color_test
{
class MessageRecorder : public UT_MessageHandler
{
public:
    int HandleMessage(MessageType type, UT_String const& title, UT_String const& text,
                      UT_String const& button1, UT_String const& button2, UT_String const& button3) override;
    std::vector<QString> m_messages;
    // What the next questions answer, first to last; 1 when none is left.
    std::vector<int> m_answers;
};

class ProjectDocument : public WUI_DocumentInterface
{
public:
    ProjectDocument();
    void InitDocument() override {}
    void InitDocument(PL_FileSpec const&) override {}
    CAnimationSetObj* GetAnimationSet() override { return &m_project; }
    CAnimationSetObj const* GetAnimationSet() const override { return &m_project; }
    SPO_SettingsMgr* GetSPOSettingMgr() override { return m_settings.get(); }
    bool DoFileSave(bool, bool, bool) override { return true; }
    bool CanCloseDocument(bool) override { return true; }
    bool IsDocumentDirty() const override { return false; }

    CAnimationSetObj m_project;
    std::unique_ptr<SPO_SettingsMgr> m_settings;
};

// The configuration, the resource folder and the message recorder of one test.
class ColorFixture
{
public:
    ColorFixture();
    ~ColorFixture();
    MessageRecorder m_messages;

private:
    UT_MsgHandlerSetter m_setter;
};

// The form's top widget with its FinishCreate run; null when the form cannot be built.
QWidget* LoadForm(char const* form);

// Whether the picture matches tests/ColorGUI/data/<name> within a per-channel tolerance and a share of
// differing pixels. On a mismatch the picture and a difference image are written beside the test's output;
// a missing reference is written there too, so that a reviewer can check it in.
::testing::AssertionResult MatchesReference(QImage const& actual, char const* name, int tolerance = 8,
                                            double share = 0.01);
} // namespace color_test
