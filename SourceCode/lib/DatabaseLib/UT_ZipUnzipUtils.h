#pragma once
// Unpacks the zip archives in which the sibling products keep their projects
// (".kxp", ".kxpd", ".kxa", ".plp", ".drv1" to ".drv3").
//
// An archive comes from outside, so every member is checked before anything
// is written: a member with an absolute name, a ".." component, or any type
// other than a plain file or folder (a symbolic link above all) makes the
// whole archive refused, and so do sizes beyond kMaxExtractedBytes, two
// members of one name and a member named like the working copy. Members are
// unpacked into a private folder first and moved into place only when every
// one came out whole, so a refused archive leaves the target folder as it
// was (with the working copy). Folders are entered without following links,
// so nothing is ever written outside the target folder. Every refusal names
// the member and the reason in the error log.

#include "UT_String.h"

#include <cstdint>

class UT_ZipUnzipUtils
{
public:
    // The most an archive may unpack to, all members together; far above any
    // project, far below what would fill a disk by surprise.
    static constexpr std::uint64_t kMaxExtractedBytes = 8ull * 1024 * 1024 * 1024;
    // The working copy of the archive inside the target folder.
    static constexpr char const* kWorkingCopyName = "zippedProject.kxp";

    // Unpacks the archive into the folder: new and newer members are
    // extracted, existing files overwritten. False when the folder is not an
    // existing folder; throws std::runtime_error("Cannot open file!") when the
    // archive cannot be read or is refused (the folder is then as it was,
    // with the working copy).
    static bool UnZip(UT_String const& archive, UT_String const& folder);
    // The same with another bound on the unpacked size of all members.
    static bool UnZip(UT_String const& archive, UT_String const& folder, std::uint64_t maxBytes);
};
