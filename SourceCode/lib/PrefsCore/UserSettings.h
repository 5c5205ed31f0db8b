#pragma once

#include <cstdint>
// The settings store of the program: values addressed by a scope, a section and
// a key, kept in the application's QSettings files (native format, organisation
// "Zorvane Animation", application name from the core configuration).
//
// Every section is one top-level entry of the file. With a key, the section's
// value is a dictionary (a QVariantMap) and the value is its entry; keys are
// free text, so "/" and line breaks in a key are kept as they are. With an empty
// key the value is the section's own top-level value.
//
// Value kinds: integers (32-bit), strings (UTF-16 units kept exactly), file paths
// (the bytes of the path's savable reference), binary data, and binary strings
// kept as upper-case hexadecimal text.
//
// Reads never fail: a missing value, or one of another kind, gives the default.
// Writes are synchronised to disk before they return and answer whether the
// value reached the file.

#include "UT_String.h"

#include <QString>
#include <QVariant>

#include <string>

class PL_FileSpec;

// Bytes from the C allocator and their count. A buffer handed out by a read
// belongs to the receiver, who releases it with std::free.
struct PrefBinData
{
    char* data = nullptr;
    int length = 0;
};

class UserSettings
{
public:
    // Scopes: the current user's file, and the machine-wide file that reads of
    // the user scope fall back on. Any value other than kUserScope means the
    // machine-wide one.
    enum Scope
    {
        kSystemScope = 0,
        kUserScope = 1
    };

    UserSettings() = delete;

    static int PL_ReadUserSetting(int hKey, UT_String const& section, UT_String const& key, int defaultValue);
    static UT_String PL_ReadUserSetting(int hKey, UT_String const& section, UT_String const& key,
                                        UT_String const& defaultValue);
    // A stored reference that no longer leads to an item reads as an invalid
    // path, not as the default: callers that care test IsValid().
    static PL_FileSpec PL_ReadUserPathSetting(int hKey, UT_String const& section, UT_String const& key,
                                              PL_FileSpec const& defaultValue);
    // When binary data is stored, data receives a new buffer (release it with
    // std::free) and length its size; otherwise both are left unchanged.
    static void PL_ReadUserBinaryDataSetting(int hKey, UT_String const& section, UT_String const& key,
                                             char*& data, int& length);
    static std::string PL_ReadUserBinarySetting(int hKey, UT_String const& section, UT_String const& key,
                                                std::string const& defaultValue);

    static bool PL_WriteUserSetting(int hKey, UT_String const& section, UT_String const& key, int value);
    static bool PL_WriteUserSetting(int hKey, UT_String const& section, UT_String const& key,
                                    UT_String const& value);
    // False, and the previous value kept, when the path leads to no accessible item.
    static bool PL_WriteUserPathSetting(int hKey, UT_String const& section, UT_String const& key,
                                        PL_FileSpec const& path);
    static bool PL_WriteUserBinarySetting(int hKey, UT_String const& section, UT_String const& key,
                                          char const* data, unsigned long length);
    static bool PL_WriteUserBinarySetting(int hKey, UT_String const& section, UT_String const& key,
                                          std::string const& bytes);
    // Removes one key of a section, a whole section (empty key) or every
    // preference of the application (empty section); always in the user scope.
    static bool PL_DeleteUserSetting(int hKey, UT_String const& section, UT_String const& key);

    // The lower layer. A null QVariant means nothing is stored at the address.
    static QVariant CFPrefGetObjectRef(int hKey, UT_String const& section, UT_String const& key,
                                       bool preferSystem);
    // True and out filled when a value of the matching kind is stored; out is
    // otherwise unchanged.
    static bool CFPrefRead(int hKey, UT_String const& section, UT_String const& key, int& out);
    static bool CFPrefRead(int hKey, UT_String const& section, UT_String const& key, UT_String& out);
    static bool CFPrefRead(int hKey, UT_String const& section, UT_String const& key, PL_FileSpec& out);
    static bool CFPrefRead(int hKey, UT_String const& section, UT_String const& key, PrefBinData& out);
    static bool CFPrefWrite(int hKey, UT_String const& section, UT_String const& key, int const& value);
    static bool CFPrefWrite(int hKey, UT_String const& section, UT_String const& key, UT_String const& value);
    static bool CFPrefWrite(int hKey, UT_String const& section, UT_String const& key,
                            PL_FileSpec const& value);
    static bool CFPrefWrite(int hKey, UT_String const& section, UT_String const& key,
                            PrefBinData const& value);
    static bool CFPrefWriteObjectRef(int hKey, UT_String const& section, UT_String const& key,
                                     QVariant const& value, bool forceSystem);
    // True when the folder of the machine-wide file can be written.
    static bool CanAccessToSystemPref();

    // Writes between BeginBatch and the matching EndBatch reach the file
    // together at EndBatch, which answers whether all of them did; reads in
    // between already see them. Writes in a batch answer only whether they
    // were accepted. Batches nest.
    static void BeginBatch();
    static bool EndBatch();

    // The files behind the two scopes. By default they are QSettings' own for
    // the application; tests point them at files of their own so that they
    // never touch the user's settings. Empty names restore the defaults.
    static void SetStoreFiles(QString const& userFile, QString const& systemFile);
    static QString UserStoreFile();
    static QString SystemStoreFile();

    // Grows with every write, delete and change of store file this program
    // makes: a reader that keeps what it read may keep it while this stays.
    static std::uint64_t Revision();
};

// Two upper-case hexadecimal digits per byte, the high nibble first.
UT_String ToHex(std::string const& bytes);
// Pairs of digits back to bytes; an odd last unit is ignored and nothing is
// validated (lower-case digits are accepted).
std::string FromHex(UT_String const& text);
