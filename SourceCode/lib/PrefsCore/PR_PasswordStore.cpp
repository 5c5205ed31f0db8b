#include "PR_PasswordStore.h"

#include "PR_KeychainPasswordStore.h"

PR_PasswordStore::~PR_PasswordStore() = default;

std::unique_ptr<PR_PasswordStore> PR_PasswordStore::CreateDefault()
{
    return std::make_unique<PR_KeychainPasswordStore>();
}
