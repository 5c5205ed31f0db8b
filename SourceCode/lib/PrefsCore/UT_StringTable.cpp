#include "UT_StringTable.h"

#include "PrefsCoreLogging.h"
#include "RM_CoreResource.h"

#include <QDebug>
#include <QFile>
#include <QStringDecoder>

#include <map>
#include <mutex>

namespace
{

class Parser
{
public:
    explicit Parser(QString const& text) : m_text(text) {}

    bool Run(std::unordered_map<UT_String, UT_String>& entries)
    {
        for (;;)
        {
            if (!SkipSpace())
                return false;
            if (AtEnd())
                return true;
            QString key;
            if (!ReadToken(key))
                return false;
            if (!SkipSpace())
                return false;
            QString value = key;
            if (Peek() == QLatin1Char('='))
            {
                ++m_pos;
                if (!SkipSpace() || !ReadToken(value) || !SkipSpace())
                    return false;
            }
            if (Peek() != QLatin1Char(';'))
                return Fail("\";\" expected");
            ++m_pos;
            // As in every such table, a later entry of a key wins.
            entries[UT_String(key)] = UT_String(value);
        }
    }

    QString Error() const { return m_error; }

private:
    bool AtEnd() const { return m_pos >= m_text.size(); }
    QChar Peek() const { return AtEnd() ? QChar() : m_text.at(m_pos); }

    bool Fail(char const* why)
    {
        m_error = QStringLiteral("at unit %1: %2").arg(m_pos).arg(QLatin1String(why));
        return false;
    }

    bool SkipSpace()
    {
        while (!AtEnd())
        {
            QChar const c = m_text.at(m_pos);
            if (c.isSpace())
            {
                ++m_pos;
            }
            else if (c == QLatin1Char('/') && m_pos + 1 < m_text.size() &&
                     m_text.at(m_pos + 1) == QLatin1Char('*'))
            {
                qsizetype const end = m_text.indexOf(QLatin1String("*/"), m_pos + 2);
                if (end < 0)
                    return Fail("unterminated comment");
                m_pos = end + 2;
            }
            else if (c == QLatin1Char('/') && m_pos + 1 < m_text.size() &&
                     m_text.at(m_pos + 1) == QLatin1Char('/'))
            {
                qsizetype const end = m_text.indexOf(QLatin1Char('\n'), m_pos + 2);
                m_pos = end < 0 ? m_text.size() : end + 1;
            }
            else
            {
                break;
            }
        }
        return true;
    }

    static bool IsBareChar(QChar c)
    {
        return (c.unicode() < 0x80 && c.isLetterOrNumber()) || c == QLatin1Char('_') ||
               c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char(':') ||
               c == QLatin1Char('/') || c == QLatin1Char('$');
    }

    bool ReadToken(QString& out)
    {
        if (Peek() == QLatin1Char('"'))
            return ReadQuoted(out);
        qsizetype const start = m_pos;
        while (!AtEnd() && IsBareChar(m_text.at(m_pos)))
            ++m_pos;
        if (m_pos == start)
            return Fail("key or text expected");
        out = m_text.mid(start, m_pos - start);
        return true;
    }

    static int DigitValue(QChar c)
    {
        char16_t const u = c.unicode();
        if (u >= '0' && u <= '9')
            return u - '0';
        if (u >= 'a' && u <= 'f')
            return u - 'a' + 10;
        if (u >= 'A' && u <= 'F')
            return u - 'A' + 10;
        return 99;
    }

    // Reads up to `most` digits of the base; false when fewer than `least`.
    bool ReadDigits(int base, int least, int most, char32_t& value)
    {
        value = 0;
        int count = 0;
        while (count < most && !AtEnd())
        {
            int const digit = DigitValue(m_text.at(m_pos));
            if (digit >= base)
                break;
            value = value * static_cast<char32_t>(base) + static_cast<char32_t>(digit);
            ++m_pos;
            ++count;
        }
        return count >= least;
    }

    bool ReadQuoted(QString& out)
    {
        ++m_pos; // the opening quote
        out.clear();
        while (!AtEnd())
        {
            QChar const c = m_text.at(m_pos++);
            if (c == QLatin1Char('"'))
                return true;
            if (c != QLatin1Char('\\'))
            {
                out += c;
                continue;
            }
            if (AtEnd())
                break;
            QChar const e = m_text.at(m_pos++);
            switch (e.unicode())
            {
            case 'n':
                out += QLatin1Char('\n');
                break;
            case 't':
                out += QLatin1Char('\t');
                break;
            case 'r':
                out += QLatin1Char('\r');
                break;
            case 'a':
                out += QChar(0x07);
                break;
            case 'b':
                out += QChar(0x08);
                break;
            case 'f':
                out += QChar(0x0C);
                break;
            case 'v':
                out += QChar(0x0B);
                break;
            case 'U':
            case 'u':
            {
                char32_t unit = 0;
                if (!ReadDigits(16, 4, 4, unit))
                    return Fail("four hexadecimal digits expected");
                out += QChar(static_cast<char16_t>(unit));
                break;
            }
            case '0':
            case '1':
            case '2':
            case '3':
            case '4':
            case '5':
            case '6':
            case '7':
            {
                --m_pos;
                char32_t unit = 0;
                ReadDigits(8, 1, 3, unit);
                out += QChar(static_cast<char16_t>(unit));
                break;
            }
            default:
                // \" \\ \' and any other character stand for themselves.
                out += e;
                break;
            }
        }
        return Fail("unterminated text");
    }

    QString const& m_text;
    qsizetype m_pos = 0;
    QString m_error;
};

// Decodes by the byte-order mark; UTF-8 without one. False on bytes that are
// not valid in the encoding.
bool Decode(QByteArray const& bytes, QString& text)
{
    QStringConverter::Encoding encoding = QStringConverter::Utf8;
    qsizetype skip = 0;
    if (bytes.startsWith("\xFF\xFE"))
    {
        encoding = QStringConverter::Utf16LE;
        skip = 2;
    }
    else if (bytes.startsWith("\xFE\xFF"))
    {
        encoding = QStringConverter::Utf16BE;
        skip = 2;
    }
    else if (bytes.startsWith("\xEF\xBB\xBF"))
    {
        skip = 3;
    }
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    text = decoder.decode(QByteArrayView(bytes.constData() + skip, bytes.size() - skip));
    return !decoder.hasError();
}

struct Cache
{
    std::mutex mutex;
    // By resolved path; a null entry remembers a file that could not be read.
    std::map<UT_String, std::shared_ptr<UT_StringTable const>> tables;
    // Where each name was found (empty: nowhere), by resource folder, localisations and name: every text of
    // every command is looked up in two tables at start-up, and each look-up in the folders asks the file
    // system several times.
    std::map<UT_String, UT_String> paths;
};

// The key of a name's place: the resource folder and the localisations it was looked up in, and the name.
UT_String PlaceKey(UT_String const& file)
{
    UT_String key = RM_CoreResource::RM_GetResourceFolderPath();
    for (UT_String const& localization : RM_CoreResource::RM_GetPreferredLocalizations())
        key = key + UT_String("\n") + localization;
    return key + UT_String("\n") + file;
}

Cache& TheCache()
{
    static Cache cache;
    return cache;
}

} // namespace

bool UT_StringTable::Parse(QByteArray const& bytes, QString* error)
{
    m_entries.clear();
    QString text;
    if (!Decode(bytes, text))
    {
        if (error)
            *error = QStringLiteral("not valid text in its encoding");
        return false;
    }
    std::unordered_map<UT_String, UT_String> entries;
    Parser parser(text);
    if (!parser.Run(entries))
    {
        if (error)
            *error = parser.Error();
        return false;
    }
    m_entries = std::move(entries);
    return true;
}

bool UT_StringTable::Load(UT_String const& path, QString* error)
{
    m_entries.clear();
    QFile file(path.ToQString());
    if (!file.open(QIODevice::ReadOnly))
    {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (file.size() > kMaxFileSize)
    {
        if (error)
            *error = QStringLiteral("file too large");
        return false;
    }
    // As many bytes as the file holds, and one more to see it did not grow meanwhile: a read of the largest
    // size allowed would take a buffer of that size for every table.
    QByteArray const bytes = file.read(file.size() + 1);
    if (bytes.size() > kMaxFileSize)
    {
        if (error)
            *error = QStringLiteral("file too large");
        return false;
    }
    return Parse(bytes, error);
}

bool UT_StringTable::Lookup(UT_String const& key, UT_String& text) const
{
    auto const found = m_entries.find(key);
    if (found == m_entries.end())
        return false;
    text = found->second;
    return true;
}

std::shared_ptr<UT_StringTable const> UT_StringTable::Find(UT_String const& name)
{
    UT_String const file = name + UT_String(".strings");
    UT_String const key = PlaceKey(file);
    Cache& cache = TheCache();
    UT_String path;
    bool placed = false;
    {
        std::lock_guard<std::mutex> lock(cache.mutex);
        auto const known = cache.paths.find(key);
        if (known != cache.paths.end())
        {
            path = known->second;
            placed = true;
        }
    }
    if (!placed)
    {
        path = RM_CoreResource::RM_GetResourcePath(file);
        std::lock_guard<std::mutex> lock(cache.mutex);
        cache.paths[key] = path;
    }
    if (path.empty())
        return nullptr;
    {
        std::lock_guard<std::mutex> lock(cache.mutex);
        auto const found = cache.tables.find(path);
        if (found != cache.tables.end())
            return found->second;
    }
    auto table = std::make_shared<UT_StringTable>();
    QString error;
    std::shared_ptr<UT_StringTable const> result;
    if (table->Load(path, &error))
        result = table;
    else
        qCWarning(lcPrefsCore).noquote() << "String table" << path.ToQString() << "not read:" << error;
    std::lock_guard<std::mutex> lock(cache.mutex);
    cache.tables[path] = result;
    return result;
}

void UT_StringTable::FlushCache()
{
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    cache.tables.clear();
    cache.paths.clear();
}
