#pragma once
// Where the remembered web password is kept: a secret store of the desktop,
// never the preferences file, never a log. One item per account.

#include "UT_String.h"

#include <memory>
#include <string>

class PR_PasswordStore
{
public:
    virtual ~PR_PasswordStore();

    // True and the item's bytes when the store holds an item for the account;
    // false when there is none or the store cannot be reached.
    virtual bool ReadPassword(UT_String const& account, std::string& password) = 0;
    // Creates or replaces the account's item; false when it could not.
    virtual bool WritePassword(UT_String const& account, std::string const& password) = 0;
    // Removes the account's item; true also when there was none.
    virtual bool DeletePassword(UT_String const& account) = 0;

    // The desktop's secret service.
    static std::unique_ptr<PR_PasswordStore> CreateDefault();
};
