#include "DocumentTestSupport.h"

#include "BM_System.h"
#include "GUT_ConfigGUI.h"
#include "PR_Preferences.h"
#include "RM_CoreResource.h"
#include "TB_TemplateMgr.h"
#include "UT_Config.h"
#include "UserSettings.h"
#include "ZVSCoreConfig.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace doc_test
{
namespace
{
// The switches of this product the document reads: Save is not always Save As, and the template
// libraries are opened one by one.
class ProductGuiConfig : public GUT_ConfigGUI
{
public:
    void Init(std::map<BoolConfig_t, bool>& bools, std::map<IntConfig_t, int>& ints,
              std::map<StringConfig_t, UT_String>& strings) override
    {
        GUT_ConfigGUI::Init(bools, ints, strings);
        bools[static_cast<BoolConfig_t>(27)] = false;
        bools[static_cast<BoolConfig_t>(31)] = false;
    }
};
} // namespace

int ScriptedHandler::HandleMessage(MessageType type, UT_String const& title, UT_String const& text,
                                   UT_String const&, UT_String const&, UT_String const&)
{
    messages.push_back({type, title.ToQString(), text.ToQString()});
    if (answers.empty())
        return 1;
    int const answer = answers.front();
    answers.pop_front();
    return answer;
}

int ScriptedHandler::AskSaveChange(bool, UT_String const&, UT_String const& text)
{
    saveQuestions.push_back(text.ToQString());
    if (saveAnswers.empty())
        return 0;
    int const answer = saveAnswers.front();
    saveAnswers.pop_front();
    return answer;
}

bool ScriptedHandler::Saw(QString const& part) const
{
    return std::any_of(messages.begin(), messages.end(),
                       [&part](Message const& m) { return m.text.contains(part); });
}

TestHost::TestHost()
    : recent(std::make_unique<ZVS_RecentFileList>(UT_String("Recent Files List"), UT_String("File%d"), 10))
{
}

void ShellTest::SetUp()
{
    UT_Config<UT_ConfigCore>::Register(new ZVSCoreConfig());
    UT_Config<GUT_ConfigGUI>::Register(new ProductGuiConfig());
    BM_System::InstallDefault();
    RM_CoreResource::SetResourceFolder(UT_String(ZVS_SOURCE_RESOURCES));
    m_temp = std::make_unique<test_support::ScopedTempRoot>();
    ASSERT_TRUE(m_temp->IsValid());
    QDir().mkpath(m_temp->Outside());
    UserSettings::SetStoreFiles(m_temp->Outside() + QStringLiteral("/user.conf"),
                                m_temp->Outside() + QStringLiteral("/system.conf"));
    PR_Preferences::GetInstance()->ResetToDefaults();
    PR_Preferences::StoreUserPathPref(UT_String("Template"), UT_String("globaltemplatepath"),
                                      Path(QStringLiteral("prefs-global"), true));
    m_setter = std::make_unique<UT_MsgHandlerSetter>(&m_handler);
    TB_TemplateMgr::Clear();
    m_host = std::make_unique<TestHost>();
}

void ShellTest::TearDown()
{
    m_host.reset();
    TB_TemplateMgr::Clear();
    m_setter.reset();
    m_temp.reset();
    RM_CoreResource::SetResourceFolder(UT_String(""));
}

PL_FileSpec ShellTest::Path(QString const& relative, bool create) const
{
    QString const path = m_temp->Outside() + QLatin1Char('/') + relative;
    if (create)
        QDir().mkpath(path);
    return PL_FileSpec(UT_String(path));
}

void ShellTest::WriteFile(PL_FileSpec const& file, QByteArray const& bytes)
{
    QFile out(file.GetFilePath().ToQString());
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes);
}

QByteArray ShellTest::ReadFile(PL_FileSpec const& file)
{
    QFile in(file.GetFilePath().ToQString());
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

std::vector<QString> ShellTest::Names(PL_FileSpec const& folder)
{
    QStringList list = QDir(folder.GetFilePath().ToQString())
                           .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    list.sort();
    return std::vector<QString>(list.begin(), list.end());
}
} // namespace doc_test
