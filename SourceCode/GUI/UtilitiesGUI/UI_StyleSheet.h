#pragma once
// A Qt style sheet (".qss") of the resource folder's "Styles" folder, with its
// metadata block and image references. "$$$IMAGES$$$" stands for the "images"
// folder beside the sheet; "<image>name</image>" for that image of the current
// skin.
#include "PL_FileSpec.h"
#include "UT_String.h"

#include <list>
#include <map>

class QApplication;

class UI_StyleSheet
{
public:
    UI_StyleSheet() = default;
    explicit UI_StyleSheet(PL_FileSpec const& file);

    bool IsValid() const { return m_valid; }
    UT_String name(bool = false) const { return m_name; }
    // With true the full path of the sheet; with false its folder, ending in "/".
    UT_String path(bool full) const { return full ? m_folder + m_fileName : m_folder; }
    UT_String meta(UT_String const& key) const;
    // With true the text with its placeholders and image references resolved.
    UT_String content(bool resolved) const;
    void applyOn(QApplication* application) const;
    void LoadMetaData(UT_String const& text);

private:
    UT_String ImagesFolder() const;

    std::map<UT_String, UT_String> m_metadata;
    UT_String m_name;
    UT_String m_content;
    UT_String m_fileName;
    UT_String m_folder;
    bool m_valid = false;
};

class UI_StyleSheetEditor
{
public:
    // Appends the sheets of the sub-folders of the style-sheet folder meant for
    // this platform.
    static void GetStyleSheetList(std::list<UI_StyleSheet>& sheets);
};
