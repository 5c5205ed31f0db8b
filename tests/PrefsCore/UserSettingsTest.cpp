#include "UserSettings.h"

#include "PL_FileSpec.h"
#include "PrefsTestStore.h"
#include "UnprivilegedUser.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

namespace user_settings_test
{

namespace
{

constexpr int kUser = UserSettings::kUserScope;
constexpr int kSystem = UserSettings::kSystemScope;

// What a fresh reader of a settings file finds under a top-level entry.
QVariant RawEntry(QString const& file, QString const& entry)
{
    QSettings const settings(file, QSettings::NativeFormat);
    return settings.value(entry);
}

UT_String U(char const* text)
{
    return UT_String(text);
}

class UserSettingsTest : public ::testing::Test
{
protected:
    PrefsTestStore m_store;
};

TEST_F(UserSettingsTest, KeyedValueLivesInSectionDictionary)
{
    EXPECT_TRUE(UserSettings::PL_WriteUserSetting(kUser, U("NewSection"), U("count"), 5));
    EXPECT_EQ(UserSettings::PL_ReadUserSetting(kUser, U("NewSection"), U("count"), -1), 5);
    EXPECT_EQ(UserSettings::PL_ReadUserSetting(kUser, U("NewSection"), U("count"), 99), 5);

    QVariant const raw = RawEntry(m_store.UserFile(), "NewSection");
    ASSERT_EQ(raw.typeId(), QMetaType::QVariantMap);
    QVariantMap const dictionary = raw.toMap();
    ASSERT_EQ(dictionary.size(), 1);
    EXPECT_EQ(dictionary.value("count").typeId(), QMetaType::Int);
    EXPECT_EQ(dictionary.value("count").toInt(), 5);
}

TEST_F(UserSettingsTest, KeysOfOneSectionDoNotDisturbEachOther)
{
    ASSERT_TRUE(UserSettings::PL_WriteUserSetting(kUser, U("General"), U("a"), 1));
    ASSERT_TRUE(UserSettings::PL_WriteUserSetting(kUser, U("General"), U("b"), U("two")));
    ASSERT_TRUE(UserSettings::PL_WriteUserSetting(kUser, U("General"), U("a"), 3));
    EXPECT_EQ(UserSettings::PL_ReadUserSetting(kUser, U("General"), U("a"), 0), 3);
    EXPECT_EQ(UserSettings::PL_ReadUserSetting(kUser, U("General"), U("b"), U("")), U("two"));
}

TEST_F(UserSettingsTest, TopLevelValueAndKeyedReads)
{
    ASSERT_TRUE(UserSettings::PL_WriteUserSetting(kUser, U("lang"), U(""), U("fr")));
    EXPECT_EQ(UserSettings::PL_ReadUserSetting(kUser, U("lang"), U(""), U("en")), U("fr"));
    // The section holds no dictionary: a keyed read finds nothing.
    EXPECT_EQ(UserSettings::PL_ReadUserSetting(kUser, U("lang"), U("x"), U("dflt")), U("dflt"));

    // A keyed write replaces the plain value by a dictionary of that key only.
    ASSERT_TRUE(UserSettings::PL_WriteUserSetting(kUser, U("lang"), U("k"), 7));
    QVariant const raw = RawEntry(m_store.UserFile(), "lang");
    ASSERT_EQ(raw.typeId(), QMetaType::QVariantMap);
    EXPECT_EQ(raw.toMap().keys(), QStringList{"k"});
    EXPECT_EQ(UserSettings::PL_ReadUserSetting(kUser, U("lang"), U(""), U("en")), U("en"));
}

// The settings file is text; numbers and texts at the top level must still
// come back as what they were.
TEST_F(UserSettingsTest, TopLevelValuesKeepTheirKind)
{
    ASSERT_TRUE(UserSettings::PL_WriteUserSetting(kUser, U("PageFormat"), U(""), 2));
    ASSERT_TRUE(UserSettings::PL_WriteUserSetting(kUser, U("Digits"), U(""), U("12")));
    EXPECT_EQ(UserSettings::PL_ReadUserSetting(kUser, U("PageFormat"), U(""), 1), 2);
    EXPECT_EQ(UserSettings::PL_ReadUserSetting(kUser, U("PageFormat"), U(""), U("none")), U("none"));
    EXPECT_EQ(UserSettings::PL_ReadUserSetting(kUser, U("Digits"), U(""), -1), -1);
    EXPECT_EQ(UserSettings::PL_ReadUserSetting(kUser, U("Digits"), U(""), U("")), U("12"));
}

TEST_F(UserSettingsTest, PlainTextEntryOfEditedFileReadsAsString)
{
    {
        QSettings edited(m_store.UserFile(), QSettings::NativeFormat);
        edited.setValue("skin", "Dark");
    }
    EXPECT_EQ(UserSettings::PL_ReadUserSetting(kUser, U("skin"), U(""), U("Default_mac")), U("Dark"));
}

// Values of one kind read through another give the default.
TEST_F(UserSettingsTest, ReadsOfAnotherKindGiveTheDefault)
{
    struct Case
    {
        char const* key;
        QVariant stored;
        int asInt;          // -7 means the default
        char const* asText; // "dflt" means the default
        bool asData;
    };
    Case const cases[] = {
        {"int", QVariant(5), 5, "dflt", false},
        {"text", QVariant(QString("5")), -7, "5", false},
        {"bytes", QVariant(QByteArray("ab")), -7, "dflt", true},
        {"exactDouble", QVariant(5.0), 5, "dflt", false},
        {"fraction", QVariant(5.5), -7, "dflt", false},
        {"wide", QVariant(qlonglong(1) << 40), -7, "dflt", false},
        {"negativeWide", QVariant(-(qlonglong(1) << 40)), -7, "dflt", false},
        {"intMin", QVariant(qlonglong(INT_MIN)), INT_MIN, "dflt", false},
        {"unsignedBig", QVariant(qulonglong(0x80000000u)), -7, "dflt", false},
        {"bool", QVariant(true), -7, "dflt", false},
    };
    for (Case const& c : cases)
        ASSERT_TRUE(UserSettings::CFPrefWriteObjectRef(kUser, U("Kinds"), U(c.key), c.stored, false))
            << c.key;
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(UserSettings::PL_ReadUserSetting(kUser, U("Kinds"), U(c.key), -7), c.asInt);
        EXPECT_EQ(UserSettings::PL_ReadUserSetting(kUser, U("Kinds"), U(c.key), U("dflt")), U(c.asText));
        char* data = nullptr;
        int length = -1;
        UserSettings::PL_ReadUserBinaryDataSetting(kUser, U("Kinds"), U(c.key), data, length);
        EXPECT_EQ(data != nullptr, c.asData);
        std::free(data);
        PL_FileSpec const fallback(U("/fallback"));
        EXPECT_EQ(UserSettings::PL_ReadUserPathSetting(kUser, U("Kinds"), U(c.key), fallback) == fallback,
                  !c.asData);
    }
}

TEST_F(UserSettingsTest, MissingSectionsAndKeysGiveTheDefault)
{
    ASSERT_TRUE(UserSettings::PL_WriteUserSetting(kUser, U("Present"), U("a"), 1));
    EXPECT_EQ(UserSettings::PL_ReadUserSetting(kUser, U("Absent"), U("a"), 42), 42);
    EXPECT_EQ(UserSettings::PL_ReadUserSetting(kUser, U("Present"), U("b"), 42), 42);
    EXPECT_EQ(UserSettings::PL_ReadUserSetting(kUser, U(""), U("a"), 42), 42);
    EXPECT_EQ(UserSettings::PL_ReadUserBinarySetting(kUser, U("Present"), U("b"), "keep"), "keep");
    char* data = reinterpret_cast<char*>(0x1);
    int length = 17;
    UserSettings::PL_ReadUserBinaryDataSetting(kUser, U("Present"), U("b"), data, length);
    EXPECT_EQ(data, reinterpret_cast<char*>(0x1));
    EXPECT_EQ(length, 17);
}

// Messages become keys: any text, slashes and line breaks included, is one key.
TEST_F(UserSettingsTest, KeysAndSectionsOfAnyTextRoundTrip)
{
    UT_String surrogates;
    surrogates.push_back(0xD83D); // a lone high surrogate
    surrogates.push_back(u'x');
    surrogates.push_back(0xDC00); // a lone low surrogate
    UT_String const keys[] = {U("a/b"),         U("a//b"),    U("/lead"),  U("trail/"),   U("two\nlines\r\n"),
                              U("back\\slash"), U("50% off"), U("=;#[x]"), U(" spaced "), surrogates};
    int value = 1;
    for (UT_String const& key : keys)
        ASSERT_TRUE(UserSettings::PL_WriteUserSetting(kUser, U("AnnoyingMessage"), key, value++));
    value = 1;
    for (UT_String const& key : keys)
        EXPECT_EQ(UserSettings::PL_ReadUserSetting(kUser, U("AnnoyingMessage"), key, 0), value++)
            << key.utf8();

    // Section names too stay apart, whatever they hold.
    UT_String const sections[] = {U("s/t"), U("s//t"), U("s%2Ft"), U("s\\t"), U("s"), U("S")};
    value = 100;
    for (UT_String const& section : sections)
        ASSERT_TRUE(UserSettings::PL_WriteUserSetting(kUser, section, U("k"), value++));
    value = 100;
    for (UT_String const& section : sections)
        EXPECT_EQ(UserSettings::PL_ReadUserSetting(kUser, section, U("k"), 0), value++) << section.utf8();
}

TEST_F(UserSettingsTest, StringsKeepTheirUnits)
{
    UT_String text = U("caf\xC3\xA9 \xF0\x9F\x8E\xA8 ");
    text.push_back(0xDFFF); // lone surrogate
    text.push_back(0);      // embedded zero unit
    text += U("end");
    ASSERT_TRUE(UserSettings::PL_WriteUserSetting(kUser, U("Texts"), U("k"), text));
    ASSERT_TRUE(UserSettings::PL_WriteUserSetting(kUser, U("TopText"), U(""), text));
    EXPECT_EQ(UserSettings::PL_ReadUserSetting(kUser, U("Texts"), U("k"), U("")), text);
    EXPECT_EQ(UserSettings::PL_ReadUserSetting(kUser, U("TopText"), U(""), U("")), text);
}

TEST(HexTextTest, ConversionsBothWays)
{
    EXPECT_EQ(ToHex(std::string("\x00\xAB\x7F", 3)), U("00AB7F"));
    EXPECT_EQ(ToHex(std::string()), U(""));
    EXPECT_EQ(ToHex(std::string("\xFF\x10", 2)), U("FF10"));

    struct Case
    {
        char const* text;
        std::string bytes;
    };
    Case const cases[] = {
        {"00ab7", std::string("\x00\xAB", 2)}, // odd last unit ignored, lower case accepted
        {"", std::string()},
        {"7", std::string()},
        {"00AB7F", std::string("\x00\xAB\x7F", 3)},
        {"fF", std::string("\xFF", 1)},
        // Nothing is validated: "G" stands for 16 and " " for -16, kept to 8 bits.
        {"1G", std::string("\x20", 1)},
        {" 0", std::string("\x00", 1)},
    };
    for (Case const& c : cases)
        EXPECT_EQ(FromHex(U(c.text)), c.bytes) << c.text;
}

TEST_F(UserSettingsTest, BinaryValuesRoundTripByteForByte)
{
    std::string all;
    for (int i = 0; i < 256; ++i)
        all.push_back(static_cast<char>(i));
    ASSERT_TRUE(UserSettings::PL_WriteUserBinarySetting(kUser, U("Bin"), U("hex"), all));
    EXPECT_EQ(UserSettings::PL_ReadUserBinarySetting(kUser, U("Bin"), U("hex"), "x"), all);
    // The hexadecimal form is a string value.
    EXPECT_EQ(UserSettings::PL_ReadUserSetting(kUser, U("Bin"), U("hex"), U("")), ToHex(all));

    ASSERT_TRUE(UserSettings::PL_WriteUserBinarySetting(kUser, U("Bin"), U("data"), all.data(), all.size()));
    char* data = nullptr;
    int length = 0;
    UserSettings::PL_ReadUserBinaryDataSetting(kUser, U("Bin"), U("data"), data, length);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(data, length), all);
    std::free(data);

    // Empty data is a value too.
    ASSERT_TRUE(UserSettings::PL_WriteUserBinarySetting(kUser, U("Bin"), U("empty"), "", 0UL));
    data = nullptr;
    length = -1;
    UserSettings::PL_ReadUserBinaryDataSetting(kUser, U("Bin"), U("empty"), data, length);
    EXPECT_NE(data, nullptr);
    EXPECT_EQ(length, 0);
    std::free(data);

    EXPECT_FALSE(UserSettings::PL_WriteUserBinarySetting(kUser, U("Bin"), U("null"), nullptr, 4UL));
    EXPECT_FALSE(
        UserSettings::PL_WriteUserBinarySetting(kUser, U("Bin"), U("huge"), all.data(), 0x80000000UL));
}

TEST_F(UserSettingsTest, PathsRoundTripAndUnresolvedPathsReadInvalid)
{
    QDir(m_store.Folder()).mkpath("docs/inner");
    PL_FileSpec const folder(UT_String(m_store.Folder() + "/docs/inner"));
    PL_FileSpec const fallback(U("/fallback"));
    ASSERT_TRUE(UserSettings::PL_WriteUserPathSetting(kUser, U("Template"), U("ExportDir"), folder));
    EXPECT_EQ(UserSettings::PL_ReadUserPathSetting(kUser, U("Template"), U("ExportDir"), fallback), folder);

    // A path to nothing is not written and the earlier value stays.
    PL_FileSpec const missing(UT_String(m_store.Folder() + "/nothing"));
    EXPECT_FALSE(UserSettings::PL_WriteUserPathSetting(kUser, U("Template"), U("ExportDir"), missing));
    EXPECT_FALSE(UserSettings::PL_WriteUserPathSetting(kUser, U("Template"), U("ExportDir"), PL_FileSpec()));
    EXPECT_EQ(UserSettings::PL_ReadUserPathSetting(kUser, U("Template"), U("ExportDir"), fallback), folder);

    // Once the item has gone, the stored reference reads as an invalid path,
    // not as the default.
    ASSERT_TRUE(QDir(m_store.Folder() + "/docs").removeRecursively());
    PL_FileSpec const read =
        UserSettings::PL_ReadUserPathSetting(kUser, U("Template"), U("ExportDir"), fallback);
    EXPECT_FALSE(read.IsValid());
}

TEST_F(UserSettingsTest, StoredPathBytesWithZeroReadInvalid)
{
    ASSERT_TRUE(UserSettings::CFPrefWriteObjectRef(kUser, U("Template"), U("ProjectDir"),
                                                   QVariant(QByteArray("/tmp\0/x", 7)), false));
    PL_FileSpec const read =
        UserSettings::PL_ReadUserPathSetting(kUser, U("Template"), U("ProjectDir"), PL_FileSpec(U("/d")));
    EXPECT_FALSE(read.IsValid());
}

TEST_F(UserSettingsTest, DeletingKeysSectionsAndEverything)
{
    ASSERT_TRUE(UserSettings::PL_WriteUserSetting(kUser, U("A"), U("x"), 1));
    ASSERT_TRUE(UserSettings::PL_WriteUserSetting(kUser, U("A"), U("y"), 2));
    ASSERT_TRUE(UserSettings::PL_WriteUserSetting(kUser, U("B"), U("x"), 3));
    ASSERT_TRUE(UserSettings::PL_WriteUserSetting(kUser, U("Plain"), U(""), U("text")));

    EXPECT_TRUE(UserSettings::PL_DeleteUserSetting(kUser, U("A"), U("x")));
    EXPECT_EQ(UserSettings::PL_ReadUserSetting(kUser, U("A"), U("x"), 0), 0);
    EXPECT_EQ(UserSettings::PL_ReadUserSetting(kUser, U("A"), U("y"), 0), 2);

    // Absent keys and sections without a dictionary change nothing.
    EXPECT_TRUE(UserSettings::PL_DeleteUserSetting(kUser, U("A"), U("absent")));
    EXPECT_TRUE(UserSettings::PL_DeleteUserSetting(kUser, U("Plain"), U("x")));
    EXPECT_EQ(UserSettings::PL_ReadUserSetting(kUser, U("Plain"), U(""), U("")), U("text"));
    EXPECT_EQ(UserSettings::PL_ReadUserSetting(kUser, U("A"), U("y"), 0), 2);

    EXPECT_TRUE(UserSettings::PL_DeleteUserSetting(kUser, U("A"), U("")));
    EXPECT_EQ(UserSettings::PL_ReadUserSetting(kUser, U("A"), U("y"), 0), 0);
    EXPECT_EQ(UserSettings::PL_ReadUserSetting(kUser, U("B"), U("x"), 0), 3);

    EXPECT_TRUE(UserSettings::PL_DeleteUserSetting(kUser, U(""), U("")));
    EXPECT_TRUE(QSettings(m_store.UserFile(), QSettings::NativeFormat).allKeys().isEmpty());
}

TEST_F(UserSettingsTest, UserScopeFallsBackOnTheMachineWideFile)
{
    ASSERT_TRUE(UserSettings::CFPrefWriteObjectRef(kSystem, U("Shared"), U("k"), QVariant(1), true));
    ASSERT_TRUE(UserSettings::CFPrefWriteObjectRef(kSystem, U("SystemOnly"), U("k"), QVariant(2), true));
    EXPECT_EQ(RawEntry(m_store.UserFile(), "Shared"), QVariant());

    EXPECT_EQ(UserSettings::PL_ReadUserSetting(kUser, U("SystemOnly"), U("k"), 0), 2);
    ASSERT_TRUE(UserSettings::PL_WriteUserSetting(kUser, U("Shared"), U("k"), 10));
    EXPECT_EQ(UserSettings::PL_ReadUserSetting(kUser, U("Shared"), U("k"), 0), 10);
    // Asked for the machine-wide value first, the system scope finds it.
    EXPECT_EQ(UserSettings::CFPrefGetObjectRef(kSystem, U("Shared"), U("k"), true).toInt(), 1);
    EXPECT_EQ(UserSettings::CFPrefGetObjectRef(kSystem, U("Shared"), U("k"), false).toInt(), 10);

    // A user write into a section known only machine-wide starts from that
    // section's dictionary and leaves the machine-wide file alone.
    ASSERT_TRUE(UserSettings::PL_WriteUserSetting(kUser, U("SystemOnly"), U("mine"), 3));
    EXPECT_EQ(UserSettings::PL_ReadUserSetting(kUser, U("SystemOnly"), U("k"), 0), 2);
    EXPECT_EQ(RawEntry(m_store.SystemFile(), "SystemOnly").toMap().size(), 1);

    // Deleting works on the user's file only.
    EXPECT_TRUE(UserSettings::PL_DeleteUserSetting(kSystem, U("Shared"), U("")));
    EXPECT_EQ(UserSettings::PL_ReadUserSetting(kUser, U("Shared"), U("k"), 0), 1);
}

TEST_F(UserSettingsTest, SystemScopeWritesLandInUserFileWhenFolderIsNotWritable)
{
    EXPECT_TRUE(UserSettings::CanAccessToSystemPref());
    ASSERT_TRUE(UserSettings::PL_WriteUserSetting(kSystem, U("Machine"), U("k"), 4));
    EXPECT_EQ(RawEntry(m_store.SystemFile(), "Machine").toMap().value("k").toInt(), 4);

    // A machine-wide file whose folder does not exist cannot be written.
    UserSettings::SetStoreFiles(m_store.UserFile(), m_store.Folder() + "/absent/system.conf");
    EXPECT_FALSE(UserSettings::CanAccessToSystemPref());
    ASSERT_TRUE(UserSettings::PL_WriteUserSetting(kSystem, U("Machine"), U("k"), 5));
    EXPECT_EQ(RawEntry(m_store.UserFile(), "Machine").toMap().value("k").toInt(), 5);
}

// A write that did not reach the disk says so.
TEST_F(UserSettingsTest, WritesReportFailureWhenTheFileCannotBeWritten)
{
    // A file where the settings folder should be: no one, root included, can
    // create the settings file below it.
    QString const blocker = m_store.Folder() + "/blocker";
    {
        QFile file(blocker);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    UserSettings::SetStoreFiles(blocker + "/prefs/user.conf", m_store.SystemFile());
    EXPECT_FALSE(UserSettings::PL_WriteUserSetting(kUser, U("General"), U("k"), 1));
    EXPECT_FALSE(UserSettings::PL_WriteUserSetting(kUser, U("lang"), U(""), U("fr")));
    EXPECT_FALSE(UserSettings::PL_WriteUserBinarySetting(kUser, U("General"), U("b"), std::string("x")));
    // Nothing there to delete is no failure.
    EXPECT_TRUE(UserSettings::PL_DeleteUserSetting(kUser, U("General"), U("")));
    EXPECT_EQ(UserSettings::PL_ReadUserSetting(kUser, U("General"), U("k"), 0), 0);
    EXPECT_FALSE(UserSettings::PL_WriteUserSetting(kUser, U(""), U("k"), 1));
}

TEST_F(UserSettingsTest, WritesReportFailureOnReadOnlyFile)
{
    // File permissions do not bind the super-user: the case runs as a user whom they bind.
    test_support::UnprivilegedUser user;
    ASSERT_TRUE(user.IsValid()) << user.Error().toStdString();
    QString const file = user.Folder() + "/user.conf";
    UserSettings::SetStoreFiles(file, m_store.SystemFile());
    bool const ran = user.Run(
        [&]
        {
            ASSERT_TRUE(UserSettings::PL_WriteUserSetting(kUser, U("General"), U("k"), 1));
            ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadUser));
            EXPECT_FALSE(UserSettings::PL_WriteUserSetting(kUser, U("General"), U("k"), 2));
            EXPECT_FALSE(UserSettings::PL_DeleteUserSetting(kUser, U("General"), U("k")));
            EXPECT_FALSE(UserSettings::PL_DeleteUserSetting(kUser, U(""), U("")));
        });
    EXPECT_TRUE(ran) << user.Error().toStdString();
    UserSettings::SetStoreFiles(m_store.UserFile(), m_store.SystemFile());
}

TEST_F(UserSettingsTest, DefaultFilesBelongToTheApplication)
{
    UserSettings::SetStoreFiles(QString(), QString());
    QString const user = UserSettings::UserStoreFile();
    QString const system = UserSettings::SystemStoreFile();
    UserSettings::SetStoreFiles(m_store.UserFile(), m_store.SystemFile());
    EXPECT_TRUE(user.contains("/Zorvane Animation/")) << user.toStdString();
    EXPECT_TRUE(user.endsWith("Zorvane Studio 6.0.conf")) << user.toStdString();
    EXPECT_NE(user, system);
}

} // namespace

namespace
{

TEST_F(UserSettingsTest, BatchedWritesReachTheFileTogether)
{
    UserSettings::BeginBatch();
    EXPECT_TRUE(UserSettings::PL_WriteUserSetting(kUser, U("General"), U("a"), 1));
    EXPECT_TRUE(UserSettings::PL_WriteUserSetting(kUser, U("General"), U("b"), 2));
    EXPECT_TRUE(UserSettings::PL_WriteUserSetting(kUser, U("lang"), U(""), U("de")));
    // Reads in the batch see the writes, and keys of one section add up.
    EXPECT_EQ(UserSettings::PL_ReadUserSetting(kUser, U("General"), U("a"), 0), 1);
    EXPECT_FALSE(QFile::exists(m_store.UserFile()));
    EXPECT_TRUE(UserSettings::EndBatch());
    EXPECT_EQ(RawEntry(m_store.UserFile(), "General").toMap().size(), 2);
    EXPECT_EQ(UserSettings::PL_ReadUserSetting(kUser, U("lang"), U(""), U("")), U("de"));

    // A batch that cannot reach its file says so at its end.
    QString const blocker = m_store.Folder() + "/blocker";
    QFile(blocker).open(QIODevice::WriteOnly);
    UserSettings::SetStoreFiles(blocker + "/user.conf", m_store.SystemFile());
    UserSettings::BeginBatch();
    UserSettings::BeginBatch();
    UserSettings::PL_WriteUserSetting(kUser, U("General"), U("a"), 1);
    EXPECT_TRUE(UserSettings::EndBatch()); // inner end: nothing written yet
    EXPECT_FALSE(UserSettings::EndBatch());
}

} // namespace

} // namespace user_settings_test
