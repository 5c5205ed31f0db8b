#include "UserSettings.h"

#include "PL_FileSpec.h"
#include "PrefsCoreLogging.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QSettings>

#include <atomic>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

namespace
{

QString const kOrganisation = QStringLiteral("Zorvane Animation");

QString& UserFileOverride()
{
    static QString file;
    return file;
}

QString& SystemFileOverride()
{
    static QString file;
    return file;
}

QString ApplicationName()
{
    UT_String const configured = UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::ApplicationName);
    if (!configured.empty())
        return configured.ToQString();
    QString const running = QCoreApplication::applicationName();
    return running.isEmpty() ? QStringLiteral("Zorvane Studio") : running;
}

// Asked of Qt once per application name: every settings object made on a file
// also writes out what other objects on that file left pending.
QString DefaultStoreFile(QSettings::Scope scope)
{
    static std::map<std::pair<int, QString>, QString> files;
    std::pair<int, QString> const id(static_cast<int>(scope), ApplicationName());
    auto found = files.find(id);
    if (found == files.end())
    {
        QSettings const settings(QSettings::NativeFormat, scope, kOrganisation, id.second);
        found = files.emplace(id, settings.fileName()).first;
    }
    return found->second;
}

// QSettings reads "/" as a group separator and drops repeated or outer ones, so
// a section name is escaped to stay one top-level entry whatever it holds.
QString SectionEntry(UT_String const& section)
{
    QString entry = section.ToQString();
    entry.replace(QLatin1Char('%'), QLatin1String("%25"));
    entry.replace(QLatin1Char('/'), QLatin1String("%2F"));
    entry.replace(QLatin1Char('\\'), QLatin1String("%5C"));
    return entry;
}

// The text form of the settings file keeps the kind of a dictionary but turns
// numbers into text. A top-level value other than a dictionary is therefore
// written inside a one-entry hash under the empty name, which the file keeps
// with its kind. A plain value found there (an edited file) is taken as it is.
QVariant BoxTopLevel(QVariant const& value)
{
    if (value.typeId() == QMetaType::QVariantMap)
        return value;
    QVariantHash box;
    box.insert(QString(), value);
    return box;
}

QVariant UnboxTopLevel(QVariant const& stored)
{
    if (stored.typeId() == QMetaType::QVariantHash)
    {
        QVariantHash const box = stored.toHash();
        if (box.size() == 1 && box.contains(QString()))
            return box.value(QString());
    }
    return stored;
}

bool IsDictionary(QVariant const& value)
{
    return value.typeId() == QMetaType::QVariantMap;
}

// Every write synchronises to disk; a batch of writes keeps one settings
// object per file open, reads and writes through it, and synchronises each
// once at its end.
struct WriteBatch
{
    int depth = 0;
    std::map<QString, std::unique_ptr<QSettings>> open;
};

std::atomic<std::uint64_t> g_revision{0};

void Changed()
{
    g_revision.fetch_add(1, std::memory_order_relaxed);
}

WriteBatch& CurrentBatch()
{
    static WriteBatch batch;
    return batch;
}

// The settings object to write a file through: the batch's, or `local`.
QSettings& Writer(QString const& file, std::unique_ptr<QSettings>& local)
{
    WriteBatch& batch = CurrentBatch();
    if (batch.depth == 0)
    {
        local = std::make_unique<QSettings>(file, QSettings::NativeFormat);
        return *local;
    }
    std::unique_ptr<QSettings>& shared = batch.open[file];
    if (!shared)
        shared = std::make_unique<QSettings>(file, QSettings::NativeFormat);
    return *shared;
}

QVariant ReadTopLevel(QString const& file, QString const& entry)
{
    // Inside a batch the file's open object answers: a new one would write
    // the pending values out.
    WriteBatch& batch = CurrentBatch();
    auto const open = batch.open.find(file);
    if (open != batch.open.end())
        return UnboxTopLevel(open->second->value(entry));
    QSettings const settings(file, QSettings::NativeFormat);
    return UnboxTopLevel(settings.value(entry));
}

// The value of a section as the application sees it: the user's own, else the
// machine-wide one.
QVariant ReadApplicationValue(QString const& entry)
{
    QVariant value = ReadTopLevel(UserSettings::UserStoreFile(), entry);
    if (!value.isValid())
        value = ReadTopLevel(UserSettings::SystemStoreFile(), entry);
    return value;
}

bool Synchronise(QSettings& settings)
{
    settings.sync();
    if (settings.status() == QSettings::NoError)
        return true;
    qCWarning(lcPrefsCore) << "Preferences could not be written to" << settings.fileName();
    return false;
}

bool Commit(QSettings& settings)
{
    if (CurrentBatch().depth > 0)
        return settings.status() == QSettings::NoError;
    return Synchronise(settings);
}

bool ToInt(QVariant const& value, int& out)
{
    switch (value.typeId())
    {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::LongLong:
    {
        qlonglong const number = value.toLongLong();
        if (number < INT_MIN || number > INT_MAX)
            return false;
        out = static_cast<int>(number);
        return true;
    }
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    {
        qulonglong const number = value.toULongLong();
        if (number > static_cast<qulonglong>(INT_MAX))
            return false;
        out = static_cast<int>(number);
        return true;
    }
    case QMetaType::Float:
    case QMetaType::Double:
    {
        // A number is read as an integer only when nothing is lost.
        double const number = value.toDouble();
        if (!std::isfinite(number) || number != std::trunc(number) || number < INT_MIN || number > INT_MAX)
            return false;
        out = static_cast<int>(number);
        return true;
    }
    default:
        return false;
    }
}

} // namespace

// ---------------------------------------------------------------- store files

void UserSettings::SetStoreFiles(QString const& userFile, QString const& systemFile)
{
    UserFileOverride() = userFile;
    SystemFileOverride() = systemFile;
    Changed();
}

std::uint64_t UserSettings::Revision()
{
    return g_revision.load(std::memory_order_relaxed);
}

QString UserSettings::UserStoreFile()
{
    QString const& file = UserFileOverride();
    return file.isEmpty() ? DefaultStoreFile(QSettings::UserScope) : file;
}

QString UserSettings::SystemStoreFile()
{
    QString const& file = SystemFileOverride();
    return file.isEmpty() ? DefaultStoreFile(QSettings::SystemScope) : file;
}

bool UserSettings::CanAccessToSystemPref()
{
    PL_FileSpec const folder(UT_String(QFileInfo(SystemStoreFile()).absolutePath()));
    return folder.IsValid() && folder.TestAccess(true) == 0;
}

// ---------------------------------------------------------------- lower layer

QVariant UserSettings::CFPrefGetObjectRef(int hKey, UT_String const& section, UT_String const& key,
                                          bool preferSystem)
{
    if (section.empty())
        return QVariant();
    QString const entry = SectionEntry(section);
    // The application's value already falls back on the machine-wide one.
    QVariant const top = hKey != kUserScope && preferSystem ? ReadTopLevel(SystemStoreFile(), entry)
                                                            : ReadApplicationValue(entry);
    if (!top.isValid() || key.empty())
        return top;
    if (!IsDictionary(top))
        return QVariant();
    QVariantMap const dictionary = top.toMap();
    auto const found = dictionary.constFind(key.ToQString());
    return found == dictionary.constEnd() ? QVariant() : found.value();
}

bool UserSettings::CFPrefRead(int hKey, UT_String const& section, UT_String const& key, int& out)
{
    return ToInt(CFPrefGetObjectRef(hKey, section, key, false), out);
}

bool UserSettings::CFPrefRead(int hKey, UT_String const& section, UT_String const& key, UT_String& out)
{
    QVariant const value = CFPrefGetObjectRef(hKey, section, key, false);
    if (value.typeId() != QMetaType::QString)
        return false;
    out = UT_String(value.toString());
    return true;
}

bool UserSettings::CFPrefRead(int hKey, UT_String const& section, UT_String const& key, PL_FileSpec& out)
{
    QVariant const value = CFPrefGetObjectRef(hKey, section, key, false);
    if (value.typeId() != QMetaType::QByteArray)
        return false;
    QByteArray const bytes = value.toByteArray();
    if (static_cast<unsigned long long>(bytes.size()) > UINT32_MAX)
        return false;
    PL_FileSpec::SavableID id;
    id.assign(bytes.constData(), static_cast<std::uint32_t>(bytes.size()));
    // A reference that no longer resolves still counts as read: the path is
    // then invalid and the caller decides what to fall back on.
    out.IFileSpec(id, nullptr);
    return true;
}

bool UserSettings::CFPrefRead(int hKey, UT_String const& section, UT_String const& key, PrefBinData& out)
{
    QVariant const value = CFPrefGetObjectRef(hKey, section, key, false);
    if (value.typeId() != QMetaType::QByteArray)
        return false;
    QByteArray const bytes = value.toByteArray();
    if (bytes.size() > INT_MAX)
        return false;
    // One byte more than asked so that an empty value still gets a buffer.
    auto* buffer = static_cast<char*>(std::malloc(static_cast<std::size_t>(bytes.size()) + 1));
    if (!buffer)
        return false;
    if (!bytes.isEmpty())
        std::memcpy(buffer, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    out.data = buffer;
    out.length = static_cast<int>(bytes.size());
    return true;
}

bool UserSettings::CFPrefWriteObjectRef(int hKey, UT_String const& section, UT_String const& key,
                                        QVariant const& value, bool forceSystem)
{
    if (section.empty())
        return false;
    bool system = forceSystem;
    if (!forceSystem && hKey != kUserScope)
        system = CanAccessToSystemPref();
    QString const entry = SectionEntry(section);
    std::unique_ptr<QSettings> local;
    QSettings& settings = Writer(system ? SystemStoreFile() : UserStoreFile(), local);
    if (key.empty())
        settings.setValue(entry, BoxTopLevel(value));
    else
    {
        // Keys of different owners share a section: change one entry and keep
        // the others. A section that holds no dictionary is replaced by one.
        QVariant const current =
            system ? ReadTopLevel(SystemStoreFile(), entry) : ReadApplicationValue(entry);
        QVariantMap dictionary = IsDictionary(current) ? current.toMap() : QVariantMap();
        dictionary.insert(key.ToQString(), value);
        settings.setValue(entry, dictionary);
    }
    Changed();
    return Commit(settings);
}

bool UserSettings::CFPrefWrite(int hKey, UT_String const& section, UT_String const& key, int const& value)
{
    return CFPrefWriteObjectRef(hKey, section, key, QVariant(value), false);
}

bool UserSettings::CFPrefWrite(int hKey, UT_String const& section, UT_String const& key,
                               UT_String const& value)
{
    return CFPrefWriteObjectRef(hKey, section, key, QVariant(value.ToQString()), false);
}

bool UserSettings::CFPrefWrite(int hKey, UT_String const& section, UT_String const& key,
                               PL_FileSpec const& value)
{
    PL_FileSpec::SavableID id;
    if (value.GetSavableID(id, nullptr) != 0)
        return false; // nothing to remember: the previous value stays
    QByteArray const bytes(reinterpret_cast<char const*>(id.data()), static_cast<qsizetype>(id.size()));
    return CFPrefWriteObjectRef(hKey, section, key, QVariant(bytes), false);
}

bool UserSettings::CFPrefWrite(int hKey, UT_String const& section, UT_String const& key,
                               PrefBinData const& value)
{
    if (value.length < 0 || (value.length > 0 && !value.data))
        return false;
    QByteArray const bytes(value.data, value.length);
    return CFPrefWriteObjectRef(hKey, section, key, QVariant(bytes), false);
}

// ---------------------------------------------------------------- typed functions

int UserSettings::PL_ReadUserSetting(int hKey, UT_String const& section, UT_String const& key,
                                     int defaultValue)
{
    int value = defaultValue;
    return CFPrefRead(hKey, section, key, value) ? value : defaultValue;
}

UT_String UserSettings::PL_ReadUserSetting(int hKey, UT_String const& section, UT_String const& key,
                                           UT_String const& defaultValue)
{
    UT_String value;
    return CFPrefRead(hKey, section, key, value) ? value : defaultValue;
}

PL_FileSpec UserSettings::PL_ReadUserPathSetting(int hKey, UT_String const& section, UT_String const& key,
                                                 PL_FileSpec const& defaultValue)
{
    PL_FileSpec value;
    return CFPrefRead(hKey, section, key, value) ? value : defaultValue;
}

void UserSettings::PL_ReadUserBinaryDataSetting(int hKey, UT_String const& section, UT_String const& key,
                                                char*& data, int& length)
{
    PrefBinData value;
    if (!CFPrefRead(hKey, section, key, value))
        return;
    data = value.data;
    length = value.length;
}

std::string UserSettings::PL_ReadUserBinarySetting(int hKey, UT_String const& section, UT_String const& key,
                                                   std::string const& defaultValue)
{
    UT_String text;
    return CFPrefRead(hKey, section, key, text) ? FromHex(text) : defaultValue;
}

bool UserSettings::PL_WriteUserSetting(int hKey, UT_String const& section, UT_String const& key, int value)
{
    return CFPrefWrite(hKey, section, key, value);
}

bool UserSettings::PL_WriteUserSetting(int hKey, UT_String const& section, UT_String const& key,
                                       UT_String const& value)
{
    return CFPrefWrite(hKey, section, key, value);
}

bool UserSettings::PL_WriteUserPathSetting(int hKey, UT_String const& section, UT_String const& key,
                                           PL_FileSpec const& path)
{
    return CFPrefWrite(hKey, section, key, path);
}

bool UserSettings::PL_WriteUserBinarySetting(int hKey, UT_String const& section, UT_String const& key,
                                             char const* data, unsigned long length)
{
    // A read hands the length back as an int: larger values could not return.
    if (length > static_cast<unsigned long>(INT_MAX))
        return false;
    PrefBinData value;
    value.data = const_cast<char*>(data);
    value.length = static_cast<int>(length);
    return CFPrefWrite(hKey, section, key, value);
}

bool UserSettings::PL_WriteUserBinarySetting(int hKey, UT_String const& section, UT_String const& key,
                                             std::string const& bytes)
{
    return CFPrefWrite(hKey, section, key, ToHex(bytes));
}

bool UserSettings::PL_DeleteUserSetting(int /*hKey*/, UT_String const& section, UT_String const& key)
{
    std::unique_ptr<QSettings> local;
    QSettings& settings = Writer(UserStoreFile(), local);
    if (section.empty())
        settings.clear();
    else if (key.empty())
        settings.remove(SectionEntry(section));
    else
    {
        QString const entry = SectionEntry(section);
        QVariant const current = UnboxTopLevel(settings.value(entry));
        if (IsDictionary(current))
        {
            QVariantMap dictionary = current.toMap();
            if (dictionary.remove(key.ToQString()) > 0)
                settings.setValue(entry, dictionary);
        }
    }
    Changed();
    return Commit(settings);
}

void UserSettings::BeginBatch()
{
    ++CurrentBatch().depth;
}

bool UserSettings::EndBatch()
{
    WriteBatch& batch = CurrentBatch();
    if (batch.depth == 0 || --batch.depth > 0)
        return true;
    bool written = true;
    for (auto& [file, settings] : batch.open)
        written = Synchronise(*settings) && written;
    batch.open.clear();
    return written;
}

// ---------------------------------------------------------------- hexadecimal text

UT_String ToHex(std::string const& bytes)
{
    static char const digits[] = "0123456789ABCDEF";
    UT_String text;
    text.reserve(bytes.size() * 2);
    for (char const byte : bytes)
    {
        auto const value = static_cast<unsigned char>(byte);
        text.push_back(static_cast<UT_Char>(digits[value >> 4]));
        text.push_back(static_cast<UT_Char>(digits[value & 0x0F]));
    }
    return text;
}

std::string FromHex(UT_String const& text)
{
    auto const digit = [](UT_Char unit) -> int
    {
        if (unit <= u'9')
            return static_cast<int>(unit) - static_cast<int>(u'0');
        UT_Char const upper = QChar(unit).toUpper().unicode();
        return static_cast<int>(upper) - static_cast<int>(u'A') + 10;
    };
    std::string bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        bytes.push_back(static_cast<char>((digit(text[i]) * 16 + digit(text[i + 1])) & 0xFF));
    return bytes;
}
