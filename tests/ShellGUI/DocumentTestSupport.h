#pragma once
// Shared set-up of the document, recent-file and new-project tests: a private temporary folder, the product
// configuration with the switches this product sets, fresh preferences, a message handler that records what
// the user would see and answers as scripted, and an application stand-in holding a recent-file list.

#include "GUT_MenuHandlerHost.h"
#include "PL_FileSpec.h"
#include "ScopedTempRoot.h"
#include "UT_MessageHandler.h"
#include "UT_String.h"
#include "ZVS_DocumentHost.h"
#include "ZVS_RecentFileList.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

namespace doc_test
{
struct Message
{
    UT_MessageHandler::MessageType type;
    QString title;
    QString text;
};

class ScriptedHandler : public UT_MessageHandler
{
public:
    int HandleMessage(MessageType type, UT_String const& title, UT_String const& text, UT_String const&,
                      UT_String const&, UT_String const&) override;
    int AskSaveChange(bool quitting, UT_String const& name, UT_String const& text) override;

    std::vector<Message> messages;
    std::vector<QString> saveQuestions;
    // Answers given in order; 1 once they run out.
    std::deque<int> answers;
    std::deque<int> saveAnswers;

    bool Saw(QString const& part) const;
};

// The application as the document and the menu handlers see it.
class TestHost : public QObject, public ZVS_DocumentHost, public GUT_MenuHandlerHost
{
public:
    TestHost();
    void OnNewDocument() override { ++newDocuments; }
    void OnCloseDocument() override { ++closedDocuments; }
    bool HasTemplateBrowser() const override { return templateBrowser; }
    void SetupMainWindowTitle() override { ++titleUpdates; }
    ZVS_RecentFileList* GetRecentFileList() const override { return recent.get(); }
    QWidget* GetMainWindowWidget() const override { return nullptr; }
    void ShowURL(UT_String const& address, bool) override { urls.push_back(address.ToQString()); }
    void OpenExternFile(PL_FileSpec const& file) override { files.push_back(file.GetFilePath().ToQString()); }
    void resetPageFormat() override { ++pageFormatResets; }
    void ApplyStyleSheet(UT_String const& file) override { styleSheets.push_back(file.ToQString()); }

    int newDocuments = 0;
    int closedDocuments = 0;
    int titleUpdates = 0;
    int pageFormatResets = 0;
    bool templateBrowser = true;
    std::vector<QString> urls;
    std::vector<QString> files;
    std::vector<QString> styleSheets;
    std::unique_ptr<ZVS_RecentFileList> recent;
};

class ShellTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A folder path of the test, outside anything the program manages; created when asked.
    PL_FileSpec Path(QString const& relative, bool create = false) const;
    static void WriteFile(PL_FileSpec const& file, QByteArray const& bytes);
    static QByteArray ReadFile(PL_FileSpec const& file);
    // The names in a folder, sorted.
    static std::vector<QString> Names(PL_FileSpec const& folder);

    std::unique_ptr<test_support::ScopedTempRoot> m_temp;
    ScriptedHandler m_handler;
    std::unique_ptr<UT_MsgHandlerSetter> m_setter;
    std::unique_ptr<TestHost> m_host;
};
} // namespace doc_test
