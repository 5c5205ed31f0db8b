#pragma once
// Shared set-up of the template library tests: a private temporary folder, the product configuration, a
// message handler that records what the user would see, fresh preferences, and an empty template manager.

#include "PL_FileSpec.h"
#include "ScopedTempRoot.h"
#include "UT_MessageHandler.h"
#include "UT_String.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace tb_test
{
class RecordingHandler : public UT_MessageHandler
{
public:
    int HandleMessage(MessageType type, UT_String const& title, UT_String const& text, UT_String const&,
                      UT_String const&, UT_String const&) override
    {
        messages.push_back(QString::fromStdString(text.utf8()));
        (void)type;
        (void)title;
        return answer;
    }
    std::vector<QString> messages;
    int answer = 0;
};

class LibraryTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A folder of the test (created), outside anything the program manages.
    PL_FileSpec Folder(QString const& name) const;
    static void WriteFile(PL_FileSpec const& file, QByteArray const& bytes);
    static QByteArray ReadFile(PL_FileSpec const& file);
    // Runs one save of the template libraries as the document does; true when it committed.
    static bool Save(bool onlyGlobals = false, bool onlyLocals = false);

    std::unique_ptr<test_support::ScopedTempRoot> m_temp;
    RecordingHandler m_handler;
    std::unique_ptr<UT_MsgHandlerSetter> m_setter;
};
} // namespace tb_test
