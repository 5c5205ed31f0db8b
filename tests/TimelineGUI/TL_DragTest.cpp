// Drags arriving over a timeline window and the timeline's drag payloads.

#include "DD_DragObject.h"
#include "DD_DragObjectDescriptor.h"
#include "TL_DDDragObject.h"
#include "TimelineTestSupport.h"

#include <gtest/gtest.h>

using timeline_test::TestWindow;

namespace
{

class DropWindow : public TestWindow
{
public:
    void OnContinueMouseOperation(int x, int y, PL_Keyboard::Flags, TL_VisualControl*) override
    {
        m_log.push_back("continue " + std::to_string(x) + " " + std::to_string(y));
        SetDragSupport(2);
    }
    void OnPauseMouseOperation(TL_VisualControl*) override { m_log.push_back("pause"); }
    void OnLeftButtonUp(int x, int y, PL_Keyboard::Flags, TL_VisualControl*) override
    {
        auto* payload = dynamic_cast<TL_DDDragObject*>(GetDragObject());
        m_log.push_back("drop " + std::to_string(x) + " " + std::to_string(y));
        m_sawPayload = payload != nullptr && payload->GetDescriptor() != nullptr &&
                       payload->GetDropReceiver() == Widget() && payload->GetAnimationSet() == nullptr;
        m_sawMode = GetDropMode() != nullptr && GetDropMode()->m_copy;
    }
    bool m_sawPayload = false;
    bool m_sawMode = false;
};

DD_DragMessage At(int x, int y)
{
    DD_DragMessage message;
    message.m_x = x;
    message.m_y = y;
    return message;
}

} // namespace

TEST(TL_QTWindowWidget, EnterOverAndDropReachTheControls)
{
    DropWindow window;
    TL_QTWindowWidget* widget = window.Widget();
    DD_DragObjectDescriptor descriptor;
    DD_DropMode const entered = widget->DragEnter(At(10, 4), descriptor);
    EXPECT_TRUE(entered.m_copy) << "the controls asked for a copy";
    EXPECT_FALSE(entered.m_move);
    ASSERT_NE(window.GetDragObject(), nullptr);
    widget->DragOver(At(12, 5), descriptor);
    widget->DragOver(At(14, 5), descriptor);
    DD_DropMode mode;
    mode.m_copy = true;
    DD_DragObject dropped(static_cast<CPersistentObjBase*>(nullptr), new DD_DragObjectDescriptor(), nullptr);
    EXPECT_TRUE(widget->DropObject(mode, dropped));
    EXPECT_EQ(window.m_log,
              (std::vector<std::string>{"continue 10 4", "move 12 5", "move 14 5", "drop 14 5"}));
    EXPECT_TRUE(window.m_sawPayload);
    EXPECT_TRUE(window.m_sawMode);
    EXPECT_EQ(window.GetDragObject(), nullptr);

    widget->DragEnter(At(1, 1), descriptor);
    widget->DragLeave();
    EXPECT_EQ(window.m_log.back(), "pause");
    EXPECT_EQ(window.GetDragObject(), nullptr);
}

TEST(TL_QTWindowWidget, ADragOverASiblingThatHoldsTheMouseIsRefused)
{
    DropWindow window;
    DropWindow sibling;
    TL_GenericVisualControl* held = nullptr;
    struct Held : TL_GenericVisualControl
    {
        void Draw(TL_GraphicToolbox*, int, int, int, int, int, int) override {}
    } control;
    held = &control;
    sibling.m_captureAnswer = held;
    timeline_test::SendMouse(sibling.Widget(), QEvent::MouseButtonPress, {3, 3}, Qt::LeftButton,
                             Qt::LeftButton);
    ASSERT_EQ(sibling.GetCaptureControl(), held);
    window.AddDragExcludeWindow(&sibling);
    DD_DragObjectDescriptor descriptor;
    DD_DropMode const answer = window.Widget()->DragEnter(At(5, 5), descriptor);
    EXPECT_FALSE(answer.IsDrop());
    EXPECT_TRUE(window.m_log.empty());
}

TEST(TL_DDDragObject, DescriptorOnlyPayloadsOwnNothing)
{
    DD_DragObjectDescriptor descriptor;
    {
        TL_DDDragObject const payload(descriptor);
        EXPECT_EQ(payload.GetDescriptor(), &descriptor);
        EXPECT_EQ(payload.GetNativeDragObject(), nullptr);
        EXPECT_EQ(payload.GetAnimationSet(), nullptr);
    }
    // The descriptor outlives the payload (a sanitizer build tells when it does not).
    EXPECT_FALSE(descriptor.GetClassName().empty());
    TL_DDDragObjectTypes types;
    types.AddObjectType(*DD_DragObjectDescriptor::s_ObjectType());
    TL_DDDragObjectTypes const copy(types);
    EXPECT_EQ(copy.GetNumberOfObjectTypes(), 1);
    EXPECT_EQ(copy.GetDragObjectType(0), DD_DragObjectDescriptor::s_ObjectType());
}
