// The table of stored types against the sources of every library: each stored class registers next to its id
// (CPersistentType.h), and only the test programs that link a library see its registrations at run time. A
// class added to a library that no test program links, or whose test program never checks the table, would
// otherwise be written with an id the table never gave. The sources are read as text: every definition of an
// id, written out or through a macro of its file, and the name its registration gives.

#include "DB_PersistentTypeTable.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace db_persistent_type_sources_test
{

// The folders that hold the libraries' sources; tests, benchmarks and tools register fixtures of their own.
QStringList const kLibraryRoots = {QStringLiteral("SourceCode"), QStringLiteral("FancyGUI"),
                                   QStringLiteral("Flash")};

struct Registration
{
    QString className;
    unsigned id = 0;
    // Empty optional: the registration gives no name (nullptr).
    std::optional<QString> name;
    QString file;
};

// The text without comments and with continued lines joined, string and character literals kept.
QString CodeOf(QString const& text)
{
    QString code;
    code.reserve(text.size());
    qsizetype i = 0;
    qsizetype const n = text.size();
    while (i < n)
    {
        QChar const c = text[i];
        QChar const next = i + 1 < n ? text[i + 1] : QChar();
        if (c == u'\\' && next == u'\n')
        {
            code += u' ';
            i += 2;
        }
        else if (c == u'/' && next == u'/')
        {
            while (i < n && !(text[i] == u'\n' && text[i - 1] != u'\\'))
                ++i;
        }
        else if (c == u'/' && next == u'*')
        {
            qsizetype const end = text.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            code += u' ';
        }
        else if (c == u'"' || c == u'\'')
        {
            code += c;
            ++i;
            while (i < n && text[i] != c && text[i] != u'\n')
            {
                if (text[i] == u'\\' && i + 1 < n)
                    code += text[i++];
                code += text[i++];
            }
            if (i < n)
                code += text[i++];
        }
        else
        {
            code += c;
            ++i;
        }
    }
    return code;
}

// The arguments of a call whose opening bracket is at `open`, split at its own commas.
QStringList ArgumentsAt(QString const& code, qsizetype open)
{
    QStringList arguments;
    QString current;
    int depth = 0;
    for (qsizetype i = open; i < code.size(); ++i)
    {
        QChar const c = code[i];
        if (c == u'"' || c == u'\'')
        {
            qsizetype j = i + 1;
            while (j < code.size() && code[j] != c)
                j += code[j] == u'\\' ? 2 : 1;
            current += code.mid(i, j - i + 1);
            i = j;
            continue;
        }
        if (c == u'(' && depth++ == 0)
            continue;
        if (c == u')' && --depth == 0)
        {
            arguments << current.trimmed();
            return arguments;
        }
        if (c == u',' && depth == 1)
        {
            arguments << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    return {};
}

// A registration's argument: a quoted name, or nullptr for none.
std::optional<QString> NameOf(QString const& argument)
{
    if (argument.size() >= 2 && argument.startsWith(u'"') && argument.endsWith(u'"'))
        return argument.mid(1, argument.size() - 2);
    return std::nullopt;
}

QString const kClass = QStringLiteral(R"(([A-Za-z_][\w:]*))");

QRegularExpression IdDefinition(QString const& cls, QString const& value)
{
    return QRegularExpression(
        QStringLiteral(R"(template\s*<\s*>\s*unsigned\s+short\s+const\s+CPersistentType\s*<\s*)") + cls +
        QStringLiteral(R"(\s*>\s*::\s*s_id\s*=\s*)") + value + QStringLiteral(R"(\s*;)"));
}

QRegularExpression RegistrationOf(QString const& cls)
{
    return QRegularExpression(QStringLiteral(R"(CPersistentType\s*<\s*)") + QRegularExpression::escape(cls) +
                              QStringLiteral(R"(\s*>\s+\w+(?:\s*##\s*\w+)*\s*\(([^()]*)\))"));
}

// The registrations of one file: those written out, and those made by the file's own macros where it
// calls them.
std::vector<Registration> RegistrationsIn(QString const& path, QString const& code, QStringList& problems)
{
    std::vector<Registration> found;
    QRegularExpression const written = IdDefinition(kClass, QStringLiteral("([0-9]+)"));
    for (auto match = written.globalMatch(code); match.hasNext();)
    {
        QRegularExpressionMatch const m = match.next();
        Registration r{m.captured(1), m.captured(2).toUInt(), std::nullopt, path};
        QRegularExpressionMatch const named = RegistrationOf(r.className).match(code);
        if (!named.hasMatch())
        {
            problems << path + ": " + r.className + " has an id but no registration";
            continue;
        }
        r.name = NameOf(named.captured(1).trimmed());
        found.push_back(r);
    }

    // A macro whose parameters give the class and the id, and the registration's name.
    QRegularExpression const define(QStringLiteral(R"(#\s*define\s+(\w+)\s*\(([^)]*)\)([^\n]*))"));
    for (auto match = define.globalMatch(code); match.hasNext();)
    {
        QRegularExpressionMatch const m = match.next();
        QString const macro = m.captured(1);
        QStringList parameters = m.captured(2).split(u',');
        for (QString& p : parameters)
            p = p.trimmed();
        QString const body = m.captured(3);
        QRegularExpressionMatch const id =
            IdDefinition(QStringLiteral(R"((\w+))"), QStringLiteral(R"((\w+))")).match(body);
        if (!id.hasMatch())
            continue;
        qsizetype const classIndex = parameters.indexOf(id.captured(1));
        qsizetype const idIndex = parameters.indexOf(id.captured(2));
        QRegularExpressionMatch const named = RegistrationOf(id.captured(1)).match(body);
        if (classIndex < 0 || idIndex < 0 || !named.hasMatch())
        {
            problems << path + ": the macro " + macro + " defines an id this test cannot read";
            continue;
        }
        QString const nameArgument = named.captured(1).trimmed();
        qsizetype const nameIndex = parameters.indexOf(nameArgument);
        QRegularExpression const call(QStringLiteral(R"((?<![\w#])\b)") + macro + QStringLiteral(R"(\s*\()"));
        for (auto calls = call.globalMatch(code); calls.hasNext();)
        {
            QRegularExpressionMatch const c = calls.next();
            if (c.capturedStart() == m.capturedStart(1))
                continue; // the definition itself
            QStringList const arguments = ArgumentsAt(code, c.capturedEnd() - 1);
            if (arguments.size() != parameters.size())
            {
                problems << path + ": a call of " + macro + " this test cannot read";
                continue;
            }
            Registration r;
            r.className = arguments[classIndex];
            bool number = false;
            r.id = arguments[idIndex].toUInt(&number);
            if (!number)
            {
                problems << path + ": " + r.className + " takes an id that is no number";
                continue;
            }
            r.name = NameOf(nameIndex >= 0 ? arguments[nameIndex] : nameArgument);
            r.file = path;
            found.push_back(r);
        }
    }
    return found;
}

struct Scan
{
    std::vector<Registration> registrations;
    QStringList problems;
    int files = 0;
};

Scan ScanSources(QString const& root)
{
    Scan scan;
    for (QString const& folder : kLibraryRoots)
    {
        QString const top = root + u'/' + folder;
        if (!QDir(top).exists())
        {
            scan.problems << "no folder " + top;
            continue;
        }
        QDirIterator files(top, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext())
        {
            QString const path = files.next();
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
            {
                scan.problems << "cannot read " + path;
                continue;
            }
            ++scan.files;
            QString const text = QString::fromUtf8(file.readAll());
            if (!text.contains(QStringLiteral("CPersistentType")))
                continue;
            std::vector<Registration> const found =
                RegistrationsIn(QDir(root).relativeFilePath(path), CodeOf(text), scan.problems);
            scan.registrations.insert(scan.registrations.end(), found.begin(), found.end());
        }
    }
    return scan;
}

// What the table says of a registration, or an empty text when it says the same.
std::string Disagreement(Registration const& r)
{
    std::string const where = r.className.toStdString() + " (" + r.file.toStdString() + ")";
    DB_PersistentTypeEntry const* const entry = DB_FindPersistentTypeEntry(static_cast<unsigned short>(r.id));
    if (r.id > 0xffff || !entry)
        return where + " stores the id " + std::to_string(r.id) + ", which has no row in the table";
    if (r.className.toStdString() != entry->className)
        return where + " stores the id " + std::to_string(r.id) + ", which the table gives " +
               entry->className;
    std::string const name = r.name ? "\"" + r.name->toStdString() + "\"" : "no name";
    std::string const row =
        entry->registeredName ? "\"" + std::string(entry->registeredName) + "\"" : "no name";
    if (name != row)
        return where + " registers under " + name + ", the table under " + row;
    return std::string();
}

TEST(DB_PersistentTypeSources, EveryStoredClassOfEveryLibraryHasItsRowAndEveryRowItsClass)
{
    Scan const scan = ScanSources(QStringLiteral(ZVS_SOURCE_DIR));
    for (QString const& problem : scan.problems)
        ADD_FAILURE() << problem.toStdString();
    ASSERT_GT(scan.files, 100) << "the sources were not found under " << ZVS_SOURCE_DIR;

    std::map<std::string, Registration> byClass;
    std::map<unsigned, std::string> byId;
    for (Registration const& r : scan.registrations)
    {
        std::string const name = r.className.toStdString();
        EXPECT_TRUE(byClass.emplace(name, r).second) << name << " registers twice";
        auto const [it, fresh] = byId.emplace(r.id, name);
        EXPECT_TRUE(fresh) << "the id " << r.id << " is stored by " << it->second << " and " << name;
        if (std::string const wrong = Disagreement(r); !wrong.empty())
            ADD_FAILURE() << wrong;
    }
    for (DB_PersistentTypeEntry const& entry : DB_GetPersistentTypeTable())
        EXPECT_TRUE(byClass.count(entry.className))
            << "the table's row " << entry.id << " names " << entry.className
            << ", which no library registers as a stored class";
    EXPECT_EQ(scan.registrations.size(), DB_GetPersistentTypeTable().size());
}

// The reading itself: a class written out, one through a macro, one without a name, a commented-out one and
// a declaration without a value.
TEST(DB_PersistentTypeSources, TheReaderFindsRegistrationsWrittenOutAndThroughMacros)
{
    QString const text = QStringLiteral(R"(
// template <> unsigned short const CPersistentType<Commented>::s_id = 7;
template <> unsigned short const CPersistentType<Declared>::s_id;
template <> unsigned short const CPersistentType<Plain>::s_id = 3;
static CPersistentType<Plain> s_plain("PlainName");
template <> unsigned short const CPersistentType<Nameless>::s_id = 4;
static CPersistentType<Nameless> s_nameless(nullptr);
#define KIND(Name, id, registered, code) \
    template <> unsigned short const CPersistentType<Name>::s_id = id; \
    static CPersistentType<Name> s_registration##Name(registered);
KIND(Made, 5, "MadeName", "M, N")
KIND(Other, 6, "OtherName", "O")
/* KIND(Hidden, 8, "HiddenName", "H") */
)");
    QStringList problems;
    std::vector<Registration> const found = RegistrationsIn(QStringLiteral("x.cpp"), CodeOf(text), problems);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    std::map<QString, std::pair<unsigned, std::optional<QString>>> got;
    for (Registration const& r : found)
        got[r.className] = {r.id, r.name};
    std::map<QString, std::pair<unsigned, std::optional<QString>>> const expected = {
        {QStringLiteral("Plain"), {3, QStringLiteral("PlainName")}},
        {QStringLiteral("Nameless"), {4, std::nullopt}},
        {QStringLiteral("Made"), {5, QStringLiteral("MadeName")}},
        {QStringLiteral("Other"), {6, QStringLiteral("OtherName")}}};
    EXPECT_EQ(got, expected);

    // An id without its registration is reported rather than passed by.
    problems.clear();
    RegistrationsIn(
        QStringLiteral("y.cpp"),
        CodeOf(QStringLiteral("template <> unsigned short const CPersistentType<Lone>::s_id = 9;")),
        problems);
    EXPECT_EQ(problems, QStringList{QStringLiteral("y.cpp: Lone has an id but no registration")});
}

} // namespace db_persistent_type_sources_test
