#pragma once
// A template of the library as the media tests need it: the template library lives above the scene model,
// so its node is given here as the interface the scene model names. Dropping it puts a vector level with a
// drawing held over the template's frames into the media's private scene, as a real template drop does.

#include "AS_TemplateNodeInterface.h"

class TestTemplateNode : public AS_TemplateNodeInterface
{
public:
    TestTemplateNode(UT_Id id, char const* displayName, int frames, bool isTemplate = true);

    UT_Id GetId() const override { return m_id; }
    UT_String GetName() const override { return m_name; }
    UT_String GetFullDisplayName() const override { return m_displayName; }
    bool IsTemplateNode() const override { return m_isTemplate; }
    void FailToLoad() override { ++m_failures; }
    bool DropIntoScene(CDopeSheetObj& scene, AS_SPCompositionOrder& order,
                       CAnimationSetObj* project) const override;

    UT_Id m_id;
    UT_String m_name;
    UT_String m_displayName;
    int m_frames;
    bool m_isTemplate;
    bool m_fails = false;
    mutable int m_drops = 0;
    int m_failures = 0;
};
