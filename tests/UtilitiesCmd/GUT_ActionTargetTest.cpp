// Action targets: named targets resolve to the object registered under the name, follow a newer object under
// the same name and forget an object that goes; "qApp" is the application.
#include "GUT_ActionTarget.h"

#include <QCoreApplication>
#include <QObject>
#include <gtest/gtest.h>

namespace action_target_test
{

namespace
{
QObject* Named(char const* name)
{
    auto* const object = new QObject;
    object->setObjectName(QString::fromLatin1(name));
    return object;
}
} // namespace

TEST(GUT_ActionTargetList, NamedTargetsResolveAndRebind)
{
    auto* first = Named("panel");
    GUT_ActionTargetList::RegisterTarget(first);
    GUT_ActionTarget byName(std::string("panel"));
    ASSERT_TRUE(GUT_ActionTargetList::ResolveTarget(byName));
    EXPECT_EQ(byName.m_target, first);

    // A second object under the same name takes the entry; the record keeps the first.
    QObject second;
    second.setObjectName(QStringLiteral("panel"));
    GUT_ActionTargetList::RegisterTarget(&second);
    EXPECT_EQ(byName.m_target, first);

    // The first going away clears the record but leaves the second's entry.
    delete first;
    EXPECT_EQ(byName.m_target, nullptr);
    EXPECT_TRUE(GUT_ActionTargetList::IsRegistred(&second));
    ASSERT_TRUE(GUT_ActionTargetList::ResolveTarget(byName));
    EXPECT_EQ(byName.m_target, &second);

    GUT_ActionTargetList::UnregisterTarget(&second);
    GUT_ActionTarget unknown(std::string("panel"));
    EXPECT_FALSE(GUT_ActionTargetList::ResolveTarget(unknown));

    GUT_ActionTarget application(std::string("qApp"));
    ASSERT_TRUE(GUT_ActionTargetList::ResolveTarget(application));
    EXPECT_EQ(application.m_target, qApp);
}

} // namespace action_target_test
