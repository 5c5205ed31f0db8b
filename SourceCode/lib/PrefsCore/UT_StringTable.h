#pragma once
// A named table of localized texts by key, read from a "<table>.strings" file
// of the resource folder (found like any resource, so the preferred language's
// folder supplies it). The file format is the common one for such tables:
//
//     /* comment */  // comment
//     "KEY" = "text with \"escapes\", \n, \t and \U00E9";
//     KEY2 = "unquoted keys are letters, digits and _.-:/$";
//     "KEY3";                      (the text is the key itself)
//
// in UTF-8, or in UTF-16 with a byte-order mark. A file that does not follow
// it is refused as a whole, so that a broken table shows keys, not half texts.

#include "UT_String.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <unordered_map>

class UT_StringTable
{
public:
    // Largest table file read, in bytes.
    static constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

    // Replaces the entries with those of the text; on failure the table is
    // left empty and `error` (when given) says where and why.
    bool Parse(QByteArray const& bytes, QString* error = nullptr);
    bool Load(UT_String const& path, QString* error = nullptr);

    // True with the text when the key is in the table.
    bool Lookup(UT_String const& key, UT_String& text) const;
    std::size_t Size() const { return m_entries.size(); }

    // The table of that name in the resource folder, loaded once; null when
    // there is no such file or it cannot be read. Where a name was found, or
    // that it was not, is remembered for the resource folder and the
    // localisations of the look-up.
    static std::shared_ptr<UT_StringTable const> Find(UT_String const& name);
    // Forgets the loaded tables and where they were found, so that the next
    // Find looks for the files and reads them again.
    static void FlushCache();

private:
    std::unordered_map<UT_String, UT_String> m_entries;
};
