#pragma once
// The per-style values of a colour object: one version of the data for each palette style the colour knows,
// kept in the order the styles were added. Colours keep their markers this way, textures their texture data.
// The versions are owned; T may be a base class (AddNewVersion takes a derived object) as long as it can be
// copied through a Clone() member or its copy constructor.

#include "CM_ColorId.h"

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

template <class T> class CM_ColorVersion
{
public:
    CM_ColorVersion() = default;
    CM_ColorVersion(CM_ColorVersion const& other) { CopyVersionsFrom(other); }
    CM_ColorVersion& operator=(CM_ColorVersion const& other)
    {
        if (this != &other)
            CopyVersionsFrom(other);
        return *this;
    }
    virtual ~CM_ColorVersion() = default;

    // Takes data as the style's version, replacing (and deleting) the one it had; returns data.
    T* AddNewVersion(CM_StyleId const& style, T* data)
    {
        std::unique_ptr<T> owned(data);
        for (auto& version : m_versions)
        {
            if (version.first == style)
            {
                if (version.second.get() == data)
                    owned.release();
                else
                    version.second = std::move(owned);
                return data;
            }
        }
        m_versions.emplace_back(style, std::move(owned));
        return data;
    }

    // The style's version, or null when the colour does not know the style.
    T* GetVersion(CM_StyleId const& style) const
    {
        for (auto const& version : m_versions)
            if (version.first == style)
                return version.second.get();
        return nullptr;
    }

    // The style's version, else the first style's: a colour shown in a style it was never given (a style
    // cloned before the colour was added) looks as it does in its first style. Null without versions.
    T* GetVersionOrFirst(CM_StyleId const& style) const
    {
        if (T* found = GetVersion(style))
            return found;
        return m_versions.empty() ? nullptr : m_versions.front().second.get();
    }

    bool HasVersion(CM_StyleId const& style) const { return GetVersion(style) != nullptr; }

    // Removes and deletes the style's version; false when there was none.
    bool RemoveVersion(CM_StyleId const& style)
    {
        for (auto it = m_versions.begin(); it != m_versions.end(); ++it)
        {
            if (it->first == style)
            {
                m_versions.erase(it);
                return true;
            }
        }
        return false;
    }

    // The first style id, or the null id 0 when the colour has no version.
    CM_StyleId GetFirstStyle() const { return m_versions.empty() ? CM_StyleId(0) : m_versions.front().first; }

    std::size_t GetNumberOfVersions() const { return m_versions.size(); }
    CM_StyleId const& GetStyleAt(std::size_t index) const { return m_versions[index].first; }
    T* GetVersionAt(std::size_t index) const { return m_versions[index].second.get(); }

    // Copies of every version of other replace this colour's versions.
    void CopyVersionsFrom(CM_ColorVersion const& other)
    {
        std::vector<std::pair<CM_StyleId, std::unique_ptr<T>>> copies;
        copies.reserve(other.m_versions.size());
        for (auto const& version : other.m_versions)
            copies.emplace_back(version.first, CloneData(*version.second));
        m_versions = std::move(copies);
    }

    void RemoveAllVersions() { m_versions.clear(); }
    void SwapVersions(CM_ColorVersion& other) { m_versions.swap(other.m_versions); }

    static std::unique_ptr<T> CloneData(T const& data)
    {
        if constexpr (requires { data.Clone(); })
            return std::unique_ptr<T>(data.Clone());
        else
            return std::make_unique<T>(data);
    }

private:
    std::vector<std::pair<CM_StyleId, std::unique_ptr<T>>> m_versions;
};
