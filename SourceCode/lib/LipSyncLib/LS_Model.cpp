#include "LS_Model.h"

#include "LS_FrontEnd.h"
#include "LS_Runtime.h"
#include "LipSyncConfigAdaptor.h"
#include "LipSyncLibLogging.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace LipSyncEngine
{

namespace
{
// The reader's state for one definition.
std::istringstream* g_src = nullptr;
std::string g_srcBytes;
std::string g_defName;
int g_curSym = 0;
int g_macroCount = 0;
short g_vecSize = 0;
short g_ckind = 0;
short g_pkind = 0;
MixPDF* g_emptyPdf[5] = {};
// log cut-off of the log-domain addition: -ln(1e10)
double const kMinLogExp = -std::log(1e10);

long Position()
{
    return g_src ? static_cast<long>(g_src->tellg()) : 0;
}
long BytesLeft()
{
    return g_src ? static_cast<long>(g_srcBytes.size()) - Position() : 0;
}

[[noreturn]] void HMError(char const* message)
{
    long const pos = Position() < 0 ? static_cast<long>(g_srcBytes.size()) : Position();
    long const from = pos > 120 ? pos - 120 : 0;
    std::string before;
    for (long i = from; i < pos && i < static_cast<long>(g_srcBytes.size()); ++i)
    {
        unsigned char const c = static_cast<unsigned char>(g_srcBytes[i]);
        before.push_back(c >= 32 && c < 127 ? static_cast<char>(c) : '.');
    }
    qCDebug(lcLipSyncLib).noquote() << QStringLiteral("HModel Input Error - File %1 [CurSym %2]")
                                           .arg(QString::fromStdString(g_defName))
                                           .arg(g_curSym)
                                    << QString::fromStdString(before) << message;
    Error(10, "HMError: %s", message);
    throw LS_EngineError(10, message); // not reached: Error throws for a positive status
}

float GetFloat()
{
    float value;
    if (BytesLeft() < 4 || !g_src->read(reinterpret_cast<char*>(&value), 4))
        HMError("GetFloat: Float Expected");
    return value;
}

// A count or index: truncated toward zero; non-finite or out-of-range tokens cannot be one.
int GetInt()
{
    float const f = GetFloat();
    if (!std::isfinite(f) || f > 2e9f || f < -2e9f)
        HMError("GetInt: Integer Expected");
    return static_cast<int>(f);
}

// A count of values still to be read: more than the tokens left cannot be read.
int GetDataCount(char const* what, long perUnit = 1)
{
    int const n = GetInt();
    if (n >= 1 && static_cast<long>(n) * perUnit > BytesLeft() / 4)
        HMError("GetFloat: Float Expected");
    if (n < 1)
    {
        char message[160];
        std::snprintf(message, sizeof message, "%s: count %d out of range", what, n);
        HMError(message);
    }
    return n;
}

// A size or count of the definition's structure (states, widths, mixtures).
int GetCount(char const* what)
{
    int const n = GetInt();
    if (n < 1 || n > 1000)
    {
        char message[160];
        std::snprintf(message, sizeof message, "%s: count %d out of range", what, n);
        HMError(message);
    }
    return n;
}

void ReadSymbol()
{
    float const f = GetFloat();
    long code = -1;
    if (std::isfinite(f) && f > -1e9f && f < 1e9f)
        code = static_cast<long>(f);
    if (code == 500)
        g_curSym = PARMKIND;
    else if ((code >= 0 && code <= 26) || code == 29)
        g_curSym = static_cast<int>(code);
    else
        Str2SampKind("???"); // no such kind: fatal
    if (g_curSym == MACRO || g_curSym == STATENAME || g_curSym == TMIX)
        HMError("GetString: String in a binary stream");
}

void ReadFloats(Vector& v)
{
    for (int i = 0; i < v.Size(); ++i)
        v[i] = GetFloat();
}

void ReadSym(Matrix& m)
{
    for (int r = 0; r < m.Rows(); ++r)
        for (int c = r; c < m.Cols(); ++c)
            m[r][c] = m[c][r] = GetFloat();
}

void LoadOptions(HMMDef* def)
{
    def->numStates = 5;
    def->vecSize = 12;
    def->pkind = MFCC;
    def->dkind = 0;
    def->ckind = 0;
    def->swidth[0] = 1;
    def->swidth[1] = 12;
    bool streamsGiven = false;
    while (g_curSym != STATE)
    {
        switch (g_curSym)
        {
        case NUMSTATES:
            def->numStates = static_cast<short>(GetCount("NumStates"));
            if (def->numStates < 3)
                HMError("NumStates: count out of range");
            break;
        case STREAMINFO:
        {
            int const s = GetInt();
            if (s < 1 || s > 4)
                HMError("Stream limit exceeded");
            def->swidth[0] = static_cast<short>(s);
            for (int i = 1; i <= s; ++i)
                def->swidth[i] = static_cast<short>(GetCount("StreamInfo"));
            streamsGiven = true;
            break;
        }
        case VECSIZE:
            def->vecSize = static_cast<short>(GetCount("VecSize"));
            break;
        case NDUR:
        case PDUR:
        case GDUR:
        case GENDUR:
            def->dkind = static_cast<short>(g_curSym - NDUR);
            break;
        case DIAGC:
        case INVDIAGC:
        case XFORMC:
            def->ckind = static_cast<short>(g_curSym - DIAGC);
            break;
        case PARMKIND:
            def->pkind = Str2SampKind("MFCC_E_D_A");
            break;
        default:
            HMError("GetOption: Ilegal Option Symbol");
        }
        ReadSymbol();
    }
    if (!streamsGiven || def->swidth[0] == 1)
        def->swidth[1] = def->vecSize;
    int sum = 0;
    for (int s = 1; s <= def->swidth[0]; ++s)
        sum += def->swidth[s];
    if (sum != def->vecSize)
    {
        char message[120];
        std::snprintf(message, sizeof message, "LoadOptions: Sum of Stream widths %d != vecSize %d", sum,
                      def->vecSize);
        HMError(message);
    }
}

MixPDF* NewMixPDF()
{
    auto* mp = static_cast<MixPDF*>(LipsyncMemoryManager::calloc(1, sizeof(MixPDF)));
    if (!mp)
        Error(2, "GetMixPDF: Cannot Allocate MixPDF");
    mp->gConst = -1e10f;
    return mp;
}

MixPDF* EmptyMixPDF(HMMDef* def, int width, int s)
{
    if (def->ckind == 2)
        Error(1000, "EmptyMixPDF: Empty transform component");
    if (MixPDF* cached = g_emptyPdf[s])
    {
        if (cached->mean->Size() != width)
            Error(999, "EmptyMixPDF: Size mismatch %d vs %d in EmptyMixPDF", width, cached->mean->Size());
        return cached;
    }
    MixPDF* mp = NewMixPDF();
    mp->mean = new SVector(width);
    if (def->ckind == 0)
    {
        mp->var = new SVector(width);
        for (int i = 0; i < width; ++i)
            (*mp->var)[i] = 1.0f;
    }
    else
    {
        mp->inv = new SMatrix(width, width);
        for (int i = 0; i < width; ++i)
            (*mp->inv)[i][i] = 1.0f;
    }
    g_emptyPdf[s] = mp;
    return mp;
}

MixPDF* GetMixPDF(HMMDef* def)
{
    MixPDF* mp = NewMixPDF();
    if (g_curSym != MEAN)
        HMError("<Mean> symbol expected in GetMean");
    mp->mean = new SVector(GetDataCount("Mean"));
    ReadFloats(*mp->mean);
    ReadSymbol();
    switch (def->ckind)
    {
    case 0:
        if (g_curSym != VARIANCE)
            HMError("<Variance> symbol expected in GetVariance");
        mp->var = new SVector(GetDataCount("Variance"));
        ReadFloats(*mp->var);
        break;
    case 1:
    {
        if (g_curSym != INVCOVAR)
            HMError("<InvCovar> symbol expected in GetInvcovar");
        int const n = GetCount("InvCovar");
        if (static_cast<long>(n) * (n + 1) / 2 > BytesLeft() / 4)
            HMError("GetFloat: Float Expected");
        mp->inv = new SMatrix(n, n);
        ReadSym(*mp->inv);
        break;
    }
    default:
    {
        if (g_curSym != XFORM)
            HMError("<XFORMZVT> symbol expected in GetTransform");
        int const r = GetCount("Xform");
        int const c = GetCount("Xform");
        if (static_cast<long>(r) * c > BytesLeft() / 4)
            HMError("GetFloat: Float Expected");
        mp->xform = new SMatrix(r, c);
        for (int i = 0; i < r; ++i)
            ReadFloats((*mp->xform)[i]);
        break;
    }
    }
    ReadSymbol();
    if (g_curSym == GCONST)
    {
        mp->gConst = GetFloat();
        ReadSymbol();
    }
    return mp;
}

void GetStream(HMMDef* def, StateInfo* si, short const* nMix, int s)
{
    if (s < 1 || s > def->swidth[0])
        HMError("Stream index out of range");
    StreamElem& se = si->pdf[s];
    se.nMix = nMix[s];
    se.spdf = static_cast<MixtureElem*>(LipsyncMemoryManager::calloc(se.nMix + 1, sizeof(MixtureElem)));
    if (!se.spdf)
        Error(2, "CreateME: Cannot Allocate Mixture Elem array");
    while (g_curSym == MIXTURE || g_curSym == MEAN)
    {
        int m = 1;
        float weight = 1.0f;
        if (g_curSym == MIXTURE)
        {
            m = GetInt();
            if (m < 1 || m > se.nMix)
                HMError("Mixture index out of range");
            weight = GetFloat();
            ReadSymbol();
        }
        se.spdf[m].weight = weight;
        se.spdf[m].mpdf = GetMixPDF(def);
    }
    for (int m = 1; m <= se.nMix; ++m)
    {
        if (!se.spdf[m].mpdf)
        {
            se.spdf[m].weight = 0.0f;
            se.spdf[m].mpdf = EmptyMixPDF(def, def->swidth[s], s);
        }
    }
}

StateInfo* GetStateInfo(HMMDef* def)
{
    int const S = def->swidth[0];
    short nMix[5] = {0, 1, 1, 1, 1};
    ReadSymbol();
    if (g_curSym == NUMMIXES)
    {
        for (int s = 1; s <= S; ++s)
            nMix[s] = static_cast<short>(GetCount("NumMixes"));
        ReadSymbol();
    }
    auto* si = static_cast<StateInfo*>(LipsyncMemoryManager::calloc(1, sizeof(StateInfo)));
    if (!si)
        Error(2, "GetStateInfo: Cannot Allocate StateInfo");
    si->pdf = static_cast<StreamElem*>(LipsyncMemoryManager::calloc(S + 1, sizeof(StreamElem)));
    if (!si->pdf)
        Error(2, "CreateSE: Cannot Allocate Stream Elem array");
    if (g_curSym == SWEIGHTS)
    {
        if (GetInt() != S)
            HMError("Incorrect number of stream weights");
        si->weights = new SVector(S);
        ReadFloats(*si->weights);
        ReadSymbol();
    }
    if (g_curSym == STREAM)
    {
        while (g_curSym == STREAM)
        {
            int const s = GetInt();
            ReadSymbol();
            GetStream(def, si, nMix, s);
        }
    }
    else
    {
        GetStream(def, si, nMix, 1);
    }
    if (def->dkind != 0)
    {
        if (g_curSym != DURATION)
            HMError("<Duration> symbol expected in GetDuration");
        si->dur = new SVector(GetDataCount("Duration"));
        ReadFloats(*si->dur);
        ReadSymbol();
    }
    else if (g_curSym == DURATION)
    {
        HMError("Duration found when NULLD");
    }
    if (S > 1 && !si->weights)
    {
        si->weights = new SVector(S);
        for (int s = 0; s < S; ++s)
            (*si->weights)[s] = 1.0f;
    }
    return si;
}

void GetTransMat(HMMDef* def)
{
    if (g_curSym != TRANSP)
        HMError("Transition Matrix Missing");
    int const n = GetInt();
    if (n != def->numStates)
    {
        char message[80];
        std::snprintf(message, sizeof message, "Trans Mat Dimensions not %d x %d", def->numStates,
                      def->numStates);
        HMError(message);
    }
    if (static_cast<long>(n) * n > BytesLeft() / 4)
        HMError("GetFloat: Float Expected");
    auto* tp = new SMatrix(n, n);
    for (int i = 0; i < n; ++i)
        ReadFloats((*tp)[i]);
    Matrix& m = *tp;
    if (m[0][n - 1] > 0.0f)
    {
        float sum = 0.0f;
        for (int j = 0; j < n - 1; ++j)
            sum += m[0][j];
        for (int j = 0; j < n - 1 && sum > 0.0f; ++j)
            m[0][j] /= sum;
    }
    for (int i = 0; i < n - 1; ++i)
    {
        float sum = 0.0f;
        for (int j = 0; j < n; ++j)
            sum += m[i][j];
        if (!(sum >= 0.99f && sum <= 1.01f))
        {
            char message[80];
            std::snprintf(message, sizeof message, "GetTransMat: Bad Trans Mat Sum in Row %d\n", i + 1);
            HMError(message);
        }
        for (int j = 0; j < n; ++j)
            m[i][j] = m[i][j] > 0.0f ? std::log(m[i][j]) : -1e10f;
    }
    for (int j = 0; j < n; ++j)
        m[n - 1][j] = -1e10f;
    def->transP = tp;
}

// ln|det| of a square matrix through an LU decomposition with partial pivoting.
double LogDet(Matrix const& source)
{
    int const n = source.Rows();
    std::vector<double> a(static_cast<std::size_t>(n) * n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            a[i * n + j] = source[i][j];
    double sum = 0.0;
    for (int k = 0; k < n; ++k)
    {
        int pivot = k;
        for (int i = k + 1; i < n; ++i)
            if (std::fabs(a[i * n + k]) > std::fabs(a[pivot * n + k]))
                pivot = i;
        if (a[pivot * n + k] == 0.0 || !std::isfinite(a[pivot * n + k]))
            Error(9, "LUDecompose: Matrix is Singular");
        if (pivot != k)
            for (int j = 0; j < n; ++j)
                std::swap(a[k * n + j], a[pivot * n + j]);
        for (int i = k + 1; i < n; ++i)
        {
            double const f = a[i * n + k] / a[k * n + k];
            for (int j = k; j < n; ++j)
                a[i * n + j] -= f * a[k * n + j];
        }
        sum += std::log(std::fabs(a[k * n + k]));
    }
    return sum;
}

void CheckMix(HMMDef* def, int j, int s, int m, MixPDF* mp)
{
    char const* name = g_defName.c_str();
    int const w = def->swidth[s];
    if (!mp->mean)
        Error(15, "CheckMix: %s: pdf for stream %d state %d mix %d has NULL mean", name, s, j, m);
    if (mp->mean->Size() != w)
        Error(15, "CheckMix: %s: mean for stream %d state %d mix %d has bad vecSize", name, s, j, m);
    switch (def->ckind)
    {
    case 0:
        if (!mp->var)
            Error(15, "CheckMix: %s: pdf for stream %d state %d mix %d has NULL covariance", name, s, j, m);
        if (mp->var->Size() != w)
            Error(15, "CheckMix: %s: var for stream %d state %d mix %d has bad vecSize", name, s, j, m);
        if (mp->gConst == -1e10f)
        {
            double g = w * std::log(2.0 * M_PI);
            for (int i = 0; i < w; ++i)
            {
                if (!((*mp->var)[i] > 0.0f))
                    Error(9, "FixDiagGConst: Numeric Error in log op");
                g += std::log((*mp->var)[i]);
            }
            mp->gConst = static_cast<float>(g);
        }
        break;
    case 1:
        if (!mp->inv)
            Error(15, "CheckMix: %s: pdf for stream %d state %d mix %d has NULL covariance", name, s, j, m);
        if (mp->inv->Rows() != w || mp->inv->Cols() != w)
            Error(15, "CheckMix: %s: inv for stream %d state %d mix %d has bad dimensions", name, s, j, m);
        if (mp->gConst == -1e10f)
            mp->gConst = FullGConst(*mp->inv);
        break;
    default:
        if (!mp->xform)
            Error(15, "CheckMix: %s: pdf for stream %d state %d mix %d has NULL covariance", name, s, j, m);
        if (mp->xform->Cols() != w)
            Error(15, "CheckMix: %s: xform for stream %d state %d mix %d has bad dimensions", name, s, j, m);
        if (mp->gConst == -1e10f)
            Error(15, "CheckMix: No GConst set for xformc covariance matrix");
        break;
    }
}

void CheckHMM(HMMDef* def)
{
    char const* name = g_defName.c_str();
    int const S = def->swidth[0];
    for (int j = 2; j < def->numStates; ++j)
    {
        StateInfo* si = def->svec[j];
        if (!si)
            Error(15, "CheckHMM: %s: state %d has NULL info", name, j);
        if (!si->pdf)
            Error(15, "CheckState: %s: state %d has no pdf", name, j);
        for (int s = 1; s <= S; ++s)
        {
            StreamElem& se = si->pdf[s];
            if (!se.spdf)
                Error(15, "CheckState: %s: Stream %d missing in state %d", name, s, j);
            float sum = 0.0f;
            for (int m = 1; m <= se.nMix; ++m)
            {
                MixtureElem& me = se.spdf[m];
                sum += me.weight;
                if (me.weight > 1e-5f)
                {
                    if (!me.mpdf)
                        Error(15, "CheckStream: %s: MixDef %d missing in stream %d of state %d", name, m, s,
                              j);
                    CheckMix(def, j, s, m, me.mpdf);
                }
            }
            if (!(sum >= 0.99f && sum <= 1.01f))
                Error(15, "CheckStream: %s: Mix weights sum %e in stream %d state %d", name, sum, s, j);
        }
        if (S > 1 && !si->weights)
            Error(15, "CheckState: %s: Stream weights missing in state %d", name, j);
        if (def->dkind != 0 && !si->dur)
            Error(15, "CheckState: %s: duration vector missing in state %d", name, j);
    }
    if (S > 1)
    {
        int sum = 0;
        for (int s = 1; s <= S; ++s)
            sum += def->swidth[s];
        if (sum != def->vecSize)
            Error(15, "CheckHMM: %s: hmm swidth sum %d != vecSize %d", name, sum, def->vecSize);
    }
}

} // namespace

void Model_reset_globals()
{
    g_src = nullptr;
    g_srcBytes.clear();
    g_defName.clear();
    g_curSym = 0;
    g_macroCount = 0;
    g_vecSize = g_ckind = g_pkind = 0;
    for (auto& p : g_emptyPdf)
        p = nullptr;
}

bool HasMacros()
{
    return g_macroCount > 0;
}
int GetHSKind()
{
    return 0;
}

float FullGConst(SMatrix const& inverse)
{
    int const n = inverse.Rows();
    return static_cast<float>(n * std::log(2.0 * M_PI) - LogDet(inverse));
}

long HOpen(char const* name, LipSyncConfigAdaptor& adaptor, HMMDef* def, bool checks)
{
    std::istringstream stream;
    adaptor.get_stream(name, stream);
    g_defName = name;
    g_curSym = 0;
    g_srcBytes = stream.str();
    if (g_srcBytes.empty())
        Error(3, "HOpen: Cannot open HMM def %s", name);
    g_src = &stream;
    ReadSymbol();
    if (g_curSym != BEGINHMM)
        HMError("<BeginHMM> symbol expected");
    ReadSymbol();
    LoadOptions(def);
    def->svec =
        static_cast<StateInfo**>(LipsyncMemoryManager::calloc(def->numStates + 1, sizeof(StateInfo*)));
    if (!def->svec)
    {
        Error(2, "MakeStateArray: Cannot allocate state array for %s", name);
    }
    while (g_curSym == STATE)
    {
        int const i = GetInt();
        if (i < 2 || i >= def->numStates)
            HMError("State number out of range");
        def->svec[i] = GetStateInfo(def);
    }
    GetTransMat(def);
    ReadSymbol();
    if (g_curSym != ENDHMM)
        HMError("<EndHMM> symbol expected");
    ReadSymbol();
    if (g_curSym != EOFSYM)
        HMError("Garbage at end of macro file");
    long const consumed = Position();
    if (checks)
        CheckHMM(def);
    def->hook = nullptr;
    g_src = nullptr;
    return consumed;
}

HMMList CreateHMMList(char const* name, LipSyncConfigAdaptor& adaptor)
{
    std::istringstream stream;
    adaptor.get_stream(name, stream);
    std::string const text = stream.str();
    if (text.empty())
        Error(3, "CreateHMMList: Cannot open HMM List file %s", name);
    HMMList list;
    for (char c : text)
        if (c == '\n')
            ++list.numEntries;
    list.entries =
        static_cast<HMMEntry*>(LipsyncMemoryManager::calloc(list.numEntries + 1, sizeof(HMMEntry)));
    if (!list.entries)
        Error(3, "CreateHMMList: Cannot create HMM Entry list of %d items", list.numEntries);
    std::istringstream lines(text);
    for (int i = 1; i <= list.numEntries; ++i)
    {
        std::string line;
        std::getline(lines, line);
        if (line.size() > 99)
            line.resize(99);
        std::size_t const end = line.find_first_of(" \t");
        std::string const logical = line.substr(0, end);
        if (logical.empty())
            Error(16, "CreateHMMList: Unable to find the %d'th HMM logical name", i);
        list.entries[i].logical = GetLabId(logical.c_str(), true);
        std::size_t const rest = end == std::string::npos ? end : line.find_first_not_of(" \t", end);
        if (rest == std::string::npos)
        {
            list.entries[i].physical = list.entries[i].logical;
        }
        else
        {
            std::string const physical = line.substr(rest, line.find_first_of(" \t", rest) - rest);
            if (physical.empty())
                Error(16, "CreateHMMList: Expected a physical name for %d'th HMM", i);
            list.entries[i].physical = GetLabId(physical.c_str(), true);
        }
    }
    return list;
}

void LoadHMMDefs(HMMList* list, LipSyncConfigAdaptor& adaptor, char* extension)
{
    for (int i = 1; i <= list->numEntries; ++i)
    {
        HMMEntry& e = list->entries[i];
        for (int k = 1; k < i; ++k)
        {
            if (list->entries[k].physical == e.physical)
            {
                e.def = list->entries[k].def;
                ++e.def->nUse;
                break;
            }
        }
        if (e.def)
            continue;
        e.def = static_cast<HMMDef*>(LipsyncMemoryManager::calloc(1, sizeof(HMMDef)));
        if (!e.def)
            Error(2, "LoadHMMDefs: Unable to create HMM definition in HMM List");
        e.def->nUse = 1;
        char fileName[256];
        MakeHFN(e.physical, extension, fileName);
        HOpen(fileName, adaptor, e.def, true);
        if (list->numPhys == 0)
        {
            g_vecSize = e.def->vecSize;
            g_ckind = e.def->ckind;
            g_pkind = e.def->pkind;
        }
        else if (e.def->vecSize != g_vecSize)
            Error(17, "LoadHMM: HMMs have incompatible vecSizes");
        else if (e.def->ckind != g_ckind)
            Error(17, "LoadHMM: HMMs have different covariance kinds");
        else if (e.def->pkind != g_pkind)
            Error(17, "LoadHMM: HMMs have different sample kinds");
        ++list->numPhys;
    }
    list->phys = static_cast<HMMDef**>(LipsyncMemoryManager::calloc(list->numPhys + 1, sizeof(HMMDef*)));
    if (!list->phys)
        Error(2, "LoadHMMDefs: Cannot create pList");
    int n = 0;
    for (int i = 1; i <= list->numEntries; ++i)
    {
        HMMDef* def = list->entries[i].def;
        bool seen = false;
        for (int k = 1; k <= n; ++k)
            seen = seen || list->phys[k] == def;
        if (!seen)
        {
            if (n == list->numPhys)
                Error(999, "LoadHMMDefs: physical model count wrong");
            list->phys[++n] = def;
        }
    }
    if (n != list->numPhys)
        Error(999, "LoadHMMDefs: physical model count wrong");
}

int HMMIndex(HMMList const& list, _NameCell const* label)
{
    for (int i = 1; i <= list.numEntries; ++i)
        if (list.entries[i].logical == label)
            return i;
    return 0;
}

// ---- scoring ----

double LAdd(double x, double y)
{
    double const h = x > y ? x : y;
    double const l = x > y ? y : x;
    double const diff = l - h;
    // Two log zeros add up to log zero, not to log zero plus ln 2.
    if (h < -5e9)
        return -1e10;
    if (diff < kMinLogExp)
        return h < -5e9 ? -1e10 : h;
    errno = 0;
    double const z = std::exp(diff);
    if (errno == ERANGE || errno == EDOM)
    {
        qCDebug(lcLipSyncLib) << "LAdd:" << std::strerror(errno);
        Error(9, "LAdd: exp op failed");
    }
    return h + std::log(1.0 + z);
}

float DOutP(Vector const& x, int n, MixPDF const* mp)
{
    float sum = mp->gConst;
    for (int i = 0; i < n; ++i)
    {
        float const d = x[i] - (*mp->mean)[i];
        sum += d * d / (*mp->var)[i];
    }
    return -0.5f * sum;
}

float FOutP(Vector const& x, int n, MixPDF const* mp)
{
    float xv[1000]; // widths are at most 1000
    for (int i = 0; i < n; ++i)
        xv[i] = x[i] - (*mp->mean)[i];
    Matrix const& P = *mp->inv;
    float sum = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        Vector const& row = P[i];
        float cross = 0.0f;
        for (int j = i + 1; j < n; ++j)
            cross += xv[j] * row[j];
        sum += xv[i] * xv[i] * row[i] + 2.0f * xv[i] * cross;
    }
    return -0.5f * (mp->gConst + sum);
}

float XOutP(Vector const& x, int n, MixPDF const* mp)
{
    Matrix const& T = *mp->xform;
    float sum = mp->gConst;
    for (int k = 0; k < T.Rows(); ++k)
    {
        float t = 0.0f;
        for (int i = 0; i < n; ++i)
            t += T[k][i] * (x[i] - (*mp->mean)[i]);
        sum += t * t;
    }
    return -0.5f * sum;
}

float MOutP(Vector const& x, MixPDF const* mp, short ckind)
{
    int const n = mp->mean->Size();
    switch (ckind)
    {
    case 0:
        return DOutP(x, n, mp);
    case 1:
        return FOutP(x, n, mp);
    default:
        return XOutP(x, n, mp);
    }
}

float SOutP(HMMDef* def, int state, int stream, Streams& o)
{
    StreamElem const& se = def->svec[state]->pdf[stream];
    Vector const& x = *o.stream[stream - 1];
    if (se.nMix == 1)
        return MOutP(x, se.spdf[1].mpdf, def->ckind);
    double sum = -1e10;
    for (int m = 1; m <= se.nMix; ++m)
    {
        MixtureElem const& me = se.spdf[m];
        if (me.weight > 1e-5f)
            sum = LAdd(sum, std::log(me.weight) + MOutP(x, me.mpdf, def->ckind));
    }
    return static_cast<float>(sum);
}

float OutP(Streams& o, HMMDef* def, int state)
{
    StateInfo const* si = def->svec[state];
    if (def->swidth[0] == 1 && !si->weights)
        return SOutP(def, state, 1, o);
    float sum = 0.0f;
    for (int s = 1; s <= def->swidth[0]; ++s)
        sum += (*si->weights)[s - 1] * SOutP(def, state, s, o);
    return sum;
}

} // namespace LipSyncEngine
