#pragma once
// A node of the template library (a template, or an image, sound or movie file) as the scene model sees it:
// media objects name templates by the node's id and load their content through the node. The template
// library implements this interface; the scene model never names its classes.

#include "UT_Id.h"
#include "UT_String.h"

class AS_SPCompositionOrder;
class CAnimationSetObj;
class CDopeSheetObj;

class AS_TemplateNodeInterface
{
public:
    virtual ~AS_TemplateNodeInterface();

    virtual UT_Id GetId() const = 0;
    virtual UT_String GetName() const = 0;
    // The node's place in the library, such as "Local/Walk".
    virtual UT_String GetFullDisplayName() const = 0;
    // A template (an animation that can serve as media) rather than a file node.
    virtual bool IsTemplateNode() const = 0;
    // Told when a media made from this template could not be loaded.
    virtual void FailToLoad() = 0;
    // Drops the template's content as a copy into the scene, under the given composition order, at frame 0 of
    // the scene-planning group; false when it cannot.
    virtual bool DropIntoScene(CDopeSheetObj& scene, AS_SPCompositionOrder& order,
                               CAnimationSetObj* project) const = 0;
};

// What the template library recovers for a library path that no node answers any more.
class AS_TemplateRecoveryInterface
{
public:
    virtual ~AS_TemplateRecoveryInterface();
    // A template for the path; null when none can be recovered.
    virtual AS_TemplateNodeInterface* TryRecover(UT_String const& path, bool local) = 0;
};
