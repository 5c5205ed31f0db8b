#pragma once
// File permissions bind every user but the super-user, who reads, writes and deletes anywhere. A case that
// checks how the program meets a file or folder its user may not use runs those file operations through
// Run(): when the process is the super-user's, the calling thread does them as the unprivileged user
// "nobody" and takes its own identity back at their end; under any other user they run unchanged. The kernel
// keeps an identity for each thread, so the process's other threads keep theirs meanwhile, and the checks of
// the case (GoogleTest's EXPECT_ and ASSERT_ inside the operations) report as anywhere else.

#include <QString>

#include <functional>
#include <vector>

namespace test_support
{

class UnprivilegedUser
{
public:
    // Makes the user's folder.
    UnprivilegedUser();
    UnprivilegedUser(UnprivilegedUser const&) = delete;
    UnprivilegedUser& operator=(UnprivilegedUser const&) = delete;
    // Removes the folder.
    ~UnprivilegedUser();

    // The folder was made; otherwise Error() says why not.
    bool IsValid() const { return !m_folder.isEmpty(); }
    QString const& Error() const { return m_error; }
    // A fresh folder (mode 0700) that the user owns, for the case's files: when the process is the
    // super-user's, the test's other temporary folders are private to the super-user.
    QString const& Folder() const { return m_folder; }

    // Runs `operations` on the calling thread as the user. False, with Error() saying why, when the identity
    // could not be taken; the operations then did not run.
    bool Run(std::function<void()> const& operations);

private:
    QString m_error;
    QString m_folder;
    bool m_superUser = false;
    unsigned m_user = 0;
    unsigned m_group = 0;
};

} // namespace test_support
