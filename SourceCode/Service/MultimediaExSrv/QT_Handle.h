#pragma once
// Owned memory blocks reached through a handle, as the movie and sound code passes them around: the block's
// owner (auto_handle), a scope that keeps a block locked (QT_HandleLocker), and a small keyed container of
// parameters with the atom container's calls (the movie exporter's settings).

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

// A block of bytes and its lock state; a handle is a pointer to one.
struct QT_HandleBlock
{
    std::vector<char> bytes;
    bool locked = false;
};
using QT_Handle = QT_HandleBlock*;

class auto_handle
{
public:
    auto_handle() = default;
    // A block of size bytes; throws QT_Exception(-108) when it cannot be had.
    explicit auto_handle(std::size_t size);
    // A block holding a copy of the bytes; throws QT_Exception(-108) when it cannot be had.
    auto_handle(void const* bytes, std::size_t size);
    auto_handle(auto_handle const&) = delete;
    auto_handle& operator=(auto_handle const&) = delete;
    ~auto_handle();

    QT_Handle get() const { return m_handle; }
    // Gives the block up; the owner is empty afterwards.
    QT_Handle release();
    // Frees the block held, if any, and takes this one.
    QT_Handle reset(QT_Handle handle = nullptr);
    // 0 when empty.
    std::size_t size() const;

private:
    QT_Handle m_handle = nullptr;
};

// "QT" names QuickTime's handles; here a handle is a plain block of bytes of our own.
class QT_HandleLocker
{
public:
    explicit QT_HandleLocker(QT_Handle handle);
    explicit QT_HandleLocker(auto_handle& handle);
    QT_HandleLocker(QT_HandleLocker const&) = delete;
    QT_HandleLocker& operator=(QT_HandleLocker const&) = delete;
    // Unlocks the block if this locker locked it.
    ~QT_HandleLocker();

    // Lets the block held so far go, then locks this one unless it is locked already.
    void Adopt(QT_Handle handle);
    QT_Handle Release();

private:
    QT_Handle m_handle = nullptr;
    bool m_lockedHere = false;
};

// Parameters under a parent type and a child type, each parent and child with id 1. "Atom container" is
// QuickTime's name for it; this one is a plain map of our own.
class QT_AtomContainer
{
public:
    // Creates the atoms (empty when no data is given); only the container's owner adds atoms.
    void InsertAtom(std::uint32_t parent, std::uint32_t child, std::vector<unsigned char> data = {});
    void InsertParent(std::uint32_t parent);

    std::vector<unsigned char> const* Find(std::uint32_t parent, std::uint32_t child) const;
    std::vector<unsigned char>* Find(std::uint32_t parent, std::uint32_t child);
    bool HasParent(std::uint32_t parent) const { return m_atoms.count(parent) != 0; }

    // The stored form, as the movie exporter keeps its settings in the preferences.
    std::vector<unsigned char> ToBytes() const;
    // The strict reading of that form: truncated or damaged bytes, or an atom given twice, throw the stream's
    // DB_Exception and leave the container as it was.
    void FromBytes(std::vector<unsigned char> const& bytes);

private:
    std::map<std::uint32_t, std::map<std::uint32_t, std::vector<unsigned char>>> m_atoms;
};

// Exactly size bytes of the atom's data; false when an atom is missing or holds fewer bytes.
bool QT_AtomContainerGetParameter(QT_AtomContainer const& container, std::uint32_t parent,
                                  std::uint32_t child, std::size_t size, void* value);
// The whole data into the owner's new block; false when an atom is missing.
bool QT_AtomContainerGetParameter(QT_AtomContainer const& container, std::uint32_t parent,
                                  std::uint32_t child, auto_handle& value);
// Replaces the atom's data; throws QT_Exception('nilp') when an atom is missing (atoms are never made here).
void QT_AtomContainerSetParameter(QT_AtomContainer& container, std::uint32_t parent, std::uint32_t child,
                                  std::size_t size, void const* data);
