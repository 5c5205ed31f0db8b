#pragma once
// Extract Centre Line: the painted regions of the current vector drawing (the selected ones, or all of them
// when nothing is selected) become lines along the middle of their shapes, drawn with the current pen, in a
// new layer; the selected regions lose their paint. One undo step; an operation that cannot finish leaves
// nothing of itself behind.

class DT_ToolContext;

class DT_CenterLineExtractor
{
public:
    static void ExtractCenterLine(DT_ToolContext& context);
};
