#pragma once
// The model set: the binary model-definition reader with its consistency checks, and the scoring of one
// observation against a model state.

#include <cstdint>

class LipSyncConfigAdaptor;

namespace LipSyncEngine
{

class Vector;
class SVector;
class SMatrix;
struct _NameCell;
struct Streams;

struct MixPDF
{
    void* hook;
    std::int32_t nUse;
    SVector* mean;
    SVector* var;   // covariance kind 0
    SMatrix* inv;   // covariance kind 1 (inverse covariance)
    SMatrix* xform; // covariance kind 2
    float gConst;
};

struct MixtureElem
{
    float weight;
    MixPDF* mpdf;
};

struct StreamElem
{
    void* hook;
    short nMix;
    MixtureElem* spdf; // numbered from 1
};

struct StateInfo
{
    void* hook;
    std::int32_t nUse;
    SVector* weights;
    StreamElem* pdf; // numbered from 1
    SVector* dur;
};

struct HMMDef
{
    short numStates;
    short vecSize;
    short swidth[5]; // count, then widths
    short pkind;
    short ckind;
    short dkind;
    StateInfo** svec; // indexed 2 .. numStates - 1
    SMatrix* transP;  // natural-log probabilities
    std::int32_t nUse;
    void* hook; // the decoder's output cache
};

struct HMMEntry
{
    _NameCell* logical;
    _NameCell* physical;
    HMMDef* def;
};

struct HMMList
{
    int numEntries = 0;
    HMMEntry* entries = nullptr; // numbered from 1
    int numPhys = 0;
    HMMDef** phys = nullptr; // numbered from 1
};

// Stream-symbol codes of the binary definition format.
enum HMMSymbol : int
{
    BEGINHMM = 0,
    MACRO = 1,
    ENDHMM = 2,
    NUMMIXES = 3,
    NUMSTATES = 4,
    STREAMINFO = 5,
    VECSIZE = 6,
    NDUR = 7,
    PDUR = 8,
    GDUR = 9,
    GENDUR = 10,
    DIAGC = 11,
    INVDIAGC = 12,
    XFORMC = 13,
    STATE = 14,
    TMIX = 15,
    MIXTURE = 16,
    STREAM = 17,
    SWEIGHTS = 18,
    MEAN = 19,
    VARIANCE = 20,
    INVCOVAR = 21,
    XFORM = 22,
    GCONST = 23,
    DURATION = 24,
    STATENAME = 25,
    TRANSP = 26,
    PARMKIND = 27,
    EOFSYM = 29
};

HMMList CreateHMMList(char const* name, LipSyncConfigAdaptor& adaptor);
void LoadHMMDefs(HMMList* list, LipSyncConfigAdaptor& adaptor, char* extension);
// Reads one definition; returns the number of bytes consumed.
long HOpen(char const* name, LipSyncConfigAdaptor& adaptor, HMMDef* def, bool checks);
int HMMIndex(HMMList const& list, _NameCell const* label);
// The set's class: 0 plain, 1 shared states, 2 tied mixtures. No shared structure can be stored.
int GetHSKind();
bool HasMacros();

float OutP(Streams& o, HMMDef* def, int state);
float SOutP(HMMDef* def, int state, int stream, Streams& o);
float MOutP(Vector const& x, MixPDF const* mp, short ckind);
float DOutP(Vector const& x, int n, MixPDF const* mp);
float FOutP(Vector const& x, int n, MixPDF const* mp);
float XOutP(Vector const& x, int n, MixPDF const* mp);
double LAdd(double x, double y);

// g = n ln 2pi - ln|det P| of an inverse covariance (log-determinant through an LU decomposition).
float FullGConst(SMatrix const& inverse);

} // namespace LipSyncEngine
