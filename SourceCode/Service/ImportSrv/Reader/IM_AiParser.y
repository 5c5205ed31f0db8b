%{
// The page body of an Illustrator or FreeHand file: colour settings, paths with their segments, path ends
// and gradient uses, line widths, group marks, texts and layer marks, up to the page trailer. The actions
// hand what they read to the importer that is running.
#include "IM_AiReader.h"
#include "IM_IllustratorAi.h"

#include "CM_Rgba.h"
#include "GR_LineStyle.h"
#include "GR_Point2d.h"
#include "GR_Vector2d.h"

#include <cstdlib>
#include <initializer_list>
#include <string>

int yylex();
void yyerror(char const*) {}

// The stack grows as far as the page needs: every item of the page stays on it until the trailer.
#define YYINITDEPTH 200
#define YYMAXDEPTH (IM_AiReader::StackBound())

namespace
{

IM_IllustratorAi* Importer()
{
    return IM_IllustratorAi::g_pIMAiObj;
}

// int(v × 255) in single precision, truncated toward zero and reduced to its low eight bits. A product
// that no integer holds refuses the colour, and with it the page.
bool ToByte(float scaled, unsigned char& byte)
{
    long long integer = 0;
    if (!IM_AiReader::ToInteger(scaled, integer))
        return false;
    byte = static_cast<unsigned char>(integer & 0xFF);
    return true;
}

bool Bytes(std::initializer_list<float> values, unsigned char* bytes)
{
    for (float const v : values)
        if (!ToByte(v * 255.0f, *bytes++))
            return false;
    return true;
}

bool Cmyk(int style, float c, float m, float y, float k)
{
    unsigned char b[4];
    if (!Bytes({c, m, y, k}, b))
        return false;
    if (Importer())
    {
        IM_CMYK const cmyk(b[0], b[1], b[2], b[3]);
        Importer()->SetColor(static_cast<IM_IllustratorAi::eColorStyle>(style), &cmyk, nullptr);
    }
    return true;
}

bool TintedCmyk(int style, float c, float m, float y, float k, float t)
{
    unsigned char b[4];
    float const inks[4] = {c, m, y, k};
    for (int i = 0; i < 4; ++i)
        if (!ToByte((1.0f - t) * 255.0f * inks[i], b[i]))
            return false;
    if (Importer())
    {
        IM_CMYK const cmyk(b[0], b[1], b[2], b[3]);
        Importer()->SetColor(static_cast<IM_IllustratorAi::eColorStyle>(style), &cmyk, nullptr);
    }
    return true;
}

bool CmykRgb(int style, float c, float m, float y, float k, float r, float g, float b)
{
    unsigned char v[7];
    if (!Bytes({c, m, y, k, r, g, b}, v))
        return false;
    if (Importer())
    {
        IM_CMYK const cmyk(v[0], v[1], v[2], v[3]);
        CM_Rgba const rgba(v[4], v[5], v[6], 255);
        Importer()->SetColor(static_cast<IM_IllustratorAi::eColorStyle>(style), &cmyk, &rgba);
    }
    return true;
}

bool Rgb(int style, float r, float g, float b)
{
    unsigned char v[3];
    if (!Bytes({r, g, b}, v))
        return false;
    if (Importer())
    {
        CM_Rgba const rgba(v[0], v[1], v[2], 255);
        Importer()->SetColor(static_cast<IM_IllustratorAi::eColorStyle>(style), &rgba);
    }
    return true;
}

bool Grey(int style, float v)
{
    unsigned char black = 0;
    if (!ToByte((1.0f - v) * 255.0f, black))
        return false;
    if (Importer())
    {
        IM_CMYK const cmyk(0, 0, 0, black);
        Importer()->SetColor(static_cast<IM_IllustratorAi::eColorStyle>(style), &cmyk, nullptr);
    }
    return true;
}

void Point(float x, float y, bool onCurve)
{
    if (Importer())
        Importer()->InsertPointIntoPath(x, y, onCurve);
}

void EndPath(unsigned lineType, bool fill)
{
    if (!Importer())
        return;
    Importer()->GetCurrentLineStyle().SetLineType(static_cast<GR_LineStyle::LineType>(lineType));
    Importer()->AddCurveToList(fill, false);
}

} // namespace
%}

%union {
    float number;
    char* text;
}

%token INTEGER 257
%token <number> FLOAT 258
%token <text> PCHAR 259
%token DOUBLE 260
%token BEGIN_LAYER_TAG 261
%token END_LAYER_TAG 262
%token LB 263
%token BEGIN_LAYER 264
%token END_LAYER 265
%token PAGE_TRAILER 266
%token GRAY_TINT_STROKE 267
%token GRAY_TINT_FILL 268
%token LINE_TO_l 269
%token LINE_WIDTH 270
%token FILL_RULE 271
%token LINE_TO_L 272
%token NEW_PATH 273
%token CLOSE_PATH 274
%token BEGIN_GRAD 275
%token GRAD_DATA 276
%token FILL_COLOR 277
%token CONTOUR_COLOR 278
%token MOVE_TO 279
%token CLOSE 280
%token CURVE_TO_c 281
%token CURVE_TO_C 282
%token CURVE_TO_v 283
%token CURVE_TO_y 284
%token FILL_COLOR_RGB 285
%token CONTOUR_COLOR_RGB 286
%token CLOSE_S 287
%token GROUP 288
%token UNGROUP 289

%destructor { std::free($$); } <text>

%start layerStart

%%

layerStart
    : layerInfo layerStart PAGE_TRAILER { YYACCEPT; }
    | %empty
    ;

layerInfo
    : colorInfo
    | bezierInfo
    | NEW_PATH
    | fillRule
    | setLineWidth
    | CLOSE_PATH
    | group
    | junkText
    | layerEnd
    | layerBegin
    ;

layerBegin
    : BEGIN_LAYER_TAG BEGIN_LAYER
    ;

layerEnd
    : END_LAYER END_LAYER_TAG
    ;

colorInfo
    : FLOAT FLOAT FLOAT FLOAT CONTOUR_COLOR { if (!Cmyk(1, $1, $2, $3, $4)) YYABORT; }
    | FLOAT FLOAT FLOAT FLOAT PCHAR FLOAT CONTOUR_COLOR { std::free($5); if (!TintedCmyk(1, $1, $2, $3, $4, $6)) YYABORT; }
    | FLOAT FLOAT FLOAT FLOAT FILL_COLOR { if (!Cmyk(2, $1, $2, $3, $4)) YYABORT; }
    | FLOAT FLOAT FLOAT FLOAT PCHAR FLOAT FILL_COLOR { std::free($5); if (!TintedCmyk(2, $1, $2, $3, $4, $6)) YYABORT; }
    | FLOAT FLOAT FLOAT FLOAT FLOAT FLOAT FLOAT FILL_COLOR_RGB { if (!CmykRgb(2, $1, $2, $3, $4, $5, $6, $7)) YYABORT; }
    | FLOAT FLOAT FLOAT FILL_COLOR_RGB { if (!Rgb(2, $1, $2, $3)) YYABORT; }
    | FLOAT FLOAT FLOAT FLOAT FLOAT FLOAT FLOAT CONTOUR_COLOR_RGB { if (!CmykRgb(1, $1, $2, $3, $4, $5, $6, $7)) YYABORT; }
    | FLOAT FLOAT FLOAT CONTOUR_COLOR_RGB { if (!Rgb(1, $1, $2, $3)) YYABORT; }
    | FLOAT GRAY_TINT_FILL { if (!Grey(2, $1)) YYABORT; }
    | FLOAT GRAY_TINT_STROKE { if (!Grey(1, $1)) YYABORT; }
    | FLOAT FLOAT FLOAT FLOAT PCHAR FLOAT FLOAT FILL_COLOR { std::free($5); if (!Cmyk(2, $1, $2, $3, $4)) YYABORT; }
    | FLOAT FLOAT FLOAT FLOAT PCHAR FLOAT FLOAT CONTOUR_COLOR { std::free($5); if (!Cmyk(1, $1, $2, $3, $4)) YYABORT; }
    ;

bezierInfo
    : FLOAT FLOAT MOVE_TO
      {
          if (Importer())
          {
              Importer()->GetCurrentPath().Clear();
              Importer()->InsertPointIntoPath($1, $2, true);
          }
      }
      points gradient close
    ;

gradient
    : BEGIN_GRAD gradientdata
    | %empty
    ;

gradientdata
    : FLOAT PCHAR FLOAT FLOAT FLOAT FLOAT FLOAT FLOAT FLOAT FLOAT FLOAT FLOAT GRAD_DATA
      {
          if (Importer())
              Importer()->ProcessGradient(std::string($2), $3, $4, $5, $6, GR_Vector2d($7, $8),
                                          GR_Vector2d($9, $10), GR_Point2d($11, $12));
          std::free($2);
      }
    ;

close
    : CLOSE { EndPath(4, true); }
    | CLOSE_S { EndPath(4, false); }
    | NEW_PATH
    | CLOSE_PATH { EndPath(0, true); }
    ;

points
    : points bezierPoint
    | points rectPoint
    | %empty
    ;

bezierPoint
    : FLOAT FLOAT FLOAT FLOAT FLOAT FLOAT CURVE_TO_c { Point($1, $2, false); Point($3, $4, false); Point($5, $6, true); }
    | FLOAT FLOAT LINE_TO_l { Point($1, $2, true); }
    | FLOAT FLOAT FLOAT FLOAT CURVE_TO_v
      {
          if (Importer())
              Importer()->RepeatPointOnPath(false);
          Point($1, $2, false);
          Point($3, $4, true);
      }
    | FLOAT FLOAT FLOAT FLOAT CURVE_TO_y { Point($1, $2, false); Point($3, $4, false); Point($3, $4, true); }
    ;

rectPoint
    : FLOAT FLOAT LINE_TO_L { Point($1, $2, true); }
    | FLOAT FLOAT FLOAT FLOAT FLOAT FLOAT CURVE_TO_C { Point($1, $2, false); Point($3, $4, false); Point($5, $6, true); }
    ;

setLineWidth
    : FLOAT LINE_WIDTH
      {
          if (Importer())
              Importer()->GetCurrentLineStyle().SetThickness($1 * 4.5f);
      }
    ;

fillRule
    : FLOAT FILL_RULE
    ;

group
    : GROUP { if (Importer()) Importer()->SetCompound(true); }
    | UNGROUP { if (Importer()) Importer()->SetCompound(false); }
    ;

junkText
    : PCHAR { std::free($1); }
    ;

%%
