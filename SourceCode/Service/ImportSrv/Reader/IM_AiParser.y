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

// int(v × 255) in single precision, truncated toward zero and reduced to its low eight bits.
unsigned char Byte(float v)
{
    float const scaled = v * 255.0f;
    return static_cast<unsigned char>(static_cast<long long>(scaled) & 0xFF);
}

unsigned char Tinted(float tint, float ink)
{
    float const scaled = (1.0f - tint) * 255.0f * ink;
    return static_cast<unsigned char>(static_cast<long long>(scaled) & 0xFF);
}

void Cmyk(int style, float c, float m, float y, float k)
{
    if (!Importer())
        return;
    IM_CMYK const cmyk(Byte(c), Byte(m), Byte(y), Byte(k));
    Importer()->SetColor(static_cast<IM_IllustratorAi::eColorStyle>(style), &cmyk, nullptr);
}

void TintedCmyk(int style, float c, float m, float y, float k, float t)
{
    if (!Importer())
        return;
    IM_CMYK const cmyk(Tinted(t, c), Tinted(t, m), Tinted(t, y), Tinted(t, k));
    Importer()->SetColor(static_cast<IM_IllustratorAi::eColorStyle>(style), &cmyk, nullptr);
}

void CmykRgb(int style, float c, float m, float y, float k, float r, float g, float b)
{
    if (!Importer())
        return;
    IM_CMYK const cmyk(Byte(c), Byte(m), Byte(y), Byte(k));
    CM_Rgba const rgba(Byte(r), Byte(g), Byte(b), 255);
    Importer()->SetColor(static_cast<IM_IllustratorAi::eColorStyle>(style), &cmyk, &rgba);
}

void Rgb(int style, float r, float g, float b)
{
    if (!Importer())
        return;
    CM_Rgba const rgba(Byte(r), Byte(g), Byte(b), 255);
    Importer()->SetColor(static_cast<IM_IllustratorAi::eColorStyle>(style), &rgba);
}

void Grey(int style, float v)
{
    if (!Importer())
        return;
    float const scaled = (1.0f - v) * 255.0f;
    IM_CMYK const cmyk(0, 0, 0, static_cast<unsigned char>(static_cast<long long>(scaled) & 0xFF));
    Importer()->SetColor(static_cast<IM_IllustratorAi::eColorStyle>(style), &cmyk, nullptr);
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
    : FLOAT FLOAT FLOAT FLOAT CONTOUR_COLOR { Cmyk(1, $1, $2, $3, $4); }
    | FLOAT FLOAT FLOAT FLOAT PCHAR FLOAT CONTOUR_COLOR { TintedCmyk(1, $1, $2, $3, $4, $6); std::free($5); }
    | FLOAT FLOAT FLOAT FLOAT FILL_COLOR { Cmyk(2, $1, $2, $3, $4); }
    | FLOAT FLOAT FLOAT FLOAT PCHAR FLOAT FILL_COLOR { TintedCmyk(2, $1, $2, $3, $4, $6); std::free($5); }
    | FLOAT FLOAT FLOAT FLOAT FLOAT FLOAT FLOAT FILL_COLOR_RGB { CmykRgb(2, $1, $2, $3, $4, $5, $6, $7); }
    | FLOAT FLOAT FLOAT FILL_COLOR_RGB { Rgb(2, $1, $2, $3); }
    | FLOAT FLOAT FLOAT FLOAT FLOAT FLOAT FLOAT CONTOUR_COLOR_RGB { CmykRgb(1, $1, $2, $3, $4, $5, $6, $7); }
    | FLOAT FLOAT FLOAT CONTOUR_COLOR_RGB { Rgb(1, $1, $2, $3); }
    | FLOAT GRAY_TINT_FILL { Grey(2, $1); }
    | FLOAT GRAY_TINT_STROKE { Grey(1, $1); }
    | FLOAT FLOAT FLOAT FLOAT PCHAR FLOAT FLOAT FILL_COLOR { Cmyk(2, $1, $2, $3, $4); std::free($5); }
    | FLOAT FLOAT FLOAT FLOAT PCHAR FLOAT FLOAT CONTOUR_COLOR { Cmyk(1, $1, $2, $3, $4); std::free($5); }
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
