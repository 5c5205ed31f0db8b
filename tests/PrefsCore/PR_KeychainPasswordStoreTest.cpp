#include "PR_KeychainPasswordStore.h"

#include "GuiTestApplication.h"

#include <QElapsedTimer>
#include <QUuid>

#include <gtest/gtest.h>

namespace pr_keychain_password_store_test
{

namespace
{

// Only reads, of an account no one has, under a service of the test's own:
// on a desktop with a keyring nothing is changed, and without one (as here)
// the call must come back, unanswered, within its time bound.
TEST(PR_KeychainPasswordStoreTest, UnknownAccountReadsNothingWithinTheTimeBound)
{
    ASSERT_NE(test_support::GuiTestApplication(), nullptr);
    QString const service = "Zorvane Studio test " + QUuid::createUuid().toString(QUuid::WithoutBraces);
    PR_KeychainPasswordStore store(service, 3000);
    std::string password = "untouched";
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(store.ReadPassword(UT_String("nobody"), password));
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_EQ(password, "untouched");
}

TEST(PR_KeychainPasswordStoreTest, DefaultStoreIsTheKeychain)
{
    auto const store = PR_PasswordStore::CreateDefault();
    EXPECT_NE(dynamic_cast<PR_KeychainPasswordStore*>(store.get()), nullptr);
    EXPECT_FALSE(PR_KeychainPasswordStore::DefaultService().isEmpty());
}

} // namespace

} // namespace pr_keychain_password_store_test
