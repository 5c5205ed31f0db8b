#pragma once
// The remembered web password in the desktop's secret service (the keyring of
// the Secret Service interface, or the desktop wallet), through QtKeychain.
// Nothing falls back to a plain file when no such service runs: the calls fail
// and the password is simply not remembered.

#include "PR_PasswordStore.h"

#include <QString>

class PR_KeychainPasswordStore : public PR_PasswordStore
{
public:
    // timeoutMs bounds each call, so that an absent or stuck service cannot
    // hang the caller; an unlock prompt of the desktop fits in the default.
    explicit PR_KeychainPasswordStore(QString service = DefaultService(), int timeoutMs = 60000);

    bool ReadPassword(UT_String const& account, std::string& password) override;
    bool WritePassword(UT_String const& account, std::string const& password) override;
    bool DeletePassword(UT_String const& account) override;

    static QString DefaultService();

private:
    QString m_service;
    int m_timeoutMs;
};
