#pragma once
// The path value of the whole program: an absolute POSIX path that begins with
// "/" and never ends with "/" (empty means unset), with the file operations,
// folder listing, the user's special folders, temporary names and saved
// references that every layer touching files goes through.
//
// Results of type int: 0 on success, -1 when an argument or the path is
// refused, otherwise the system's error number (errno). Boolean queries answer
// false on any failure.

#include "UT_String.h"

#include <dirent.h>

#include <cstdint>
#include <cstdio>
#include <ios>
#include <iosfwd>
#include <set>
#include <string>

class QUrl;
class UT_Progress;
class PL_FileSpec_iterator;

// Reference to an item that exists: its path and its identity on disk.
struct PL_FSRef
{
    UT_String path;
    unsigned long long device = 0;
    unsigned long long node = 0;
};

// Classic file record: the volume, the parent folder's node and the last
// component in the system encoding (at most 63 bytes). A failed lookup leaves
// volume 0x7FFF, parent 0 and an empty name.
struct PL_FSSpec
{
    long long volume = 0x7FFF;
    long long parentId = 0;
    std::string name;
};

class PL_FileSpec
{
public:
    // The bytes of a saved reference to an item. The buffer always holds one
    // byte more than its length so that it can be read as a C text.
    class SavableID
    {
    public:
        SavableID();
        SavableID(SavableID const& other);
        SavableID& operator=(SavableID const& other);
        ~SavableID();

        std::uint32_t size() const { return m_length; }
        bool empty() const { return m_length == 0; }
        unsigned char const* data() const { return m_bytes; }
        unsigned char* data() { return m_bytes; }

        // Reallocates to n + 1 bytes keeping the content; throws std::bad_alloc.
        void resize(std::uint32_t n);
        void assign(void const* bytes, std::uint32_t n);

        bool operator==(SavableID const& other) const;

    private:
        unsigned char* m_bytes;
        std::uint32_t m_length;
    };

    enum SpecialFolderType
    {
        kTempFile = 1,
        kUserFolder = 2,
        kUserDocumentsFolder = 3,
        kUserPicturesFolder = 4,
        kUserMusicFolder = 5,
        kUserMoviesFolder = 6
    };

    PL_FileSpec() = default;
    PL_FileSpec(UT_String const& path);
    explicit PL_FileSpec(PL_FSRef const& ref);
    PL_FileSpec(PL_FileSpec const&) = default;
    PL_FileSpec& operator=(PL_FileSpec const&) = default;
    PL_FileSpec(PL_FileSpec&&) noexcept = default;
    PL_FileSpec& operator=(PL_FileSpec&&) noexcept = default;
    ~PL_FileSpec() = default;

    // Building and assigning.
    int IFileSpec();
    int IFileSpec(UT_String const& path);
    int IFileSpec(PL_FileSpec const& other);
    int IFileSpec(PL_FSRef const& ref);
    int IFileSpec(SpecialFolderType type);
    int IFileSpec(SavableID const& id, PL_FileSpec const* base);

    int InitUserFolder();
    int InitUserDocumentsFolder();
    int InitUserPicturesFolder();
    int InitUserMusicFolder();
    int InitUserMoviesFolder();
    // A fresh name in the per-user temporary folder; the file is not created.
    int InitTempFile();

    // Reading the path.
    bool IsValid() const { return !m_path.empty(); }
    UT_String const& GetFilePath() const { return m_path; }
    UT_String GetName(bool withExtension) const;
    UT_String GetExtension() const;
    bool HasExtension(UT_String const& extension) const;
    bool HasExtensionInList(UT_String const& list) const;
    // UTF-8 form for system calls; empty when it does not fit 2048 bytes.
    std::string GetUTF8Path() const;
    QUrl GetCFURL() const;
    int GetFSRef(PL_FSRef& ref) const;
    int GetFSRef(PL_FSRef& parent, UT_String& name) const;
    PL_FSSpec& GetFSSpec(PL_FSSpec& spec) const;
    UT_String GetDisplayName() const;
    UT_String GetDisplayFilePath(bool displayNames) const;

    // Queries on the file system.
    // Whether anything, even a dangling link, sits at the path.
    bool EntryExists() const;
    bool IsFile() const;
    bool IsFolder() const;
    bool IsBundle() const;
    int TestAccess(bool write) const;
    std::uint32_t GetFileLength() const;
    int GetFileTime(long& changeTime, long& modificationTime) const;

    // Changing the path text.
    int Up();
    int Add(UT_String const& name);
    // Add for a path the caller has just found to be a folder: the same refusals of the name, without asking
    // the file system again (for callers that join many names to one folder).
    int AddInCheckedFolder(UT_String const& name);
    void AddExtension(UT_String const& extension);
    void SetExtension(UT_String const& extension);

    // Operations on files and folders.
    int CreateFolder() const;
    int Delete() const;
    int Rename(UT_String const& newName) const;
    int Move(PL_FileSpec const& target) const;
    int Copy(PL_FileSpec const& target) const;
    static bool copyDirectoryContent(PL_FileSpec const& source, PL_FileSpec const& target,
                                     UT_Progress* progress);
    bool MakeBundle() const;
    int GetSavableID(SavableID& id, PL_FileSpec const* base) const;
    FILE* get_fs(char const* mode) const;
    bool get_fstream(std::ifstream& stream, std::ios_base::openmode mode) const;
    bool get_fstream(std::ofstream& stream, std::ios_base::openmode mode) const;
    bool get_fstream(std::fstream& stream, std::ios_base::openmode mode) const;

    PL_FileSpec_iterator begin() const;
    PL_FileSpec_iterator end() const;

    // A folder only this user can enter (mode 0700), created when missing and
    // checked to be a real folder owned by the user. 0 or the error number.
    static int CreatePrivateFolder(PL_FileSpec const& folder);
    // Forgets the temporary folder so that the next InitTempFile empties and
    // recreates it as at the start of a run.
    static void ResetTempFolder();

    bool operator==(PL_FileSpec const& other) const { return m_path == other.m_path; }
    bool operator!=(PL_FileSpec const& other) const { return m_path != other.m_path; }
    bool operator<(PL_FileSpec const& other) const { return m_path < other.m_path; }

private:
    UT_String m_path;
};

// Lists a folder's entries (hidden ones included, never "." and "..") in the
// order the file system gives. The iterator is itself the current entry's path.
class PL_FileSpec_iterator : public PL_FileSpec
{
public:
    PL_FileSpec_iterator();
    explicit PL_FileSpec_iterator(PL_FileSpec const& folder);
    PL_FileSpec_iterator(PL_FileSpec_iterator const& other);
    PL_FileSpec_iterator& operator=(PL_FileSpec_iterator const& other);
    ~PL_FileSpec_iterator();

    PL_FileSpec_iterator& operator++();
    PL_FileSpec_iterator operator++(int);

    PL_FileSpec const& operator*() const { return *this; }
    PL_FileSpec const* operator->() const { return this; }

    // Equal only when both are at the end.
    bool operator==(PL_FileSpec_iterator const& other) const;
    bool operator!=(PL_FileSpec_iterator const& other) const { return !(*this == other); }

private:
    void Next();
    void CloseStream();

    UT_String m_folder; // with a trailing "/"
    DIR* m_dir = nullptr;
};

// True when the item could be deleted by this user; otherwise false, with the
// refused item added to `refused` when given.
bool CanDeleteFile(PL_FileSpec const& item, bool recursive, std::set<PL_FileSpec>* refused);

// Names typed by the user for levels, cells, scenes, templates and files.
bool ValidateZVSName(UT_String const& name);
bool ValidateFileName(UT_String const& name);
