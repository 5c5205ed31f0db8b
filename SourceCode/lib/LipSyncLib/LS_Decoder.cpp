#include "LS_Decoder.h"

#include "LS_FrontEnd.h"
#include "LS_Model.h"
#include "LS_Network.h"
#include "LS_Runtime.h"
#include "SE_SoundConverterProgressIntrf.h"

#include <cmath>
#include <cstring>

namespace LipSyncEngine
{

namespace
{

constexpr double kLZero = -1e10;
constexpr double kLSmall = -5e9;

struct _PhoneInstance;

// Word-end record.
struct _PLR
{
    int mark;
    double score;
    _PhoneInstance* inst;
    _PLR* prev;
    int frame;
    _PLR* link;
};

struct Token
{
    double score;
    _PhoneInstance* inst;
    _PLR* path;
};

enum InstanceType
{
    WORDINTERNAL = 1,
    ORDINARY = 2,
    WORDBEGIN = 3,
    WORDEND = 4
};

struct _PhoneInstance
{
    HMMDef* def;
    _Node* node;
    bool active;
    int type;
    int bgIndex;
    int numStates;
    Token* tokens; // numbered 1 .. numStates
    int lastFrame;
    _PLR* lastRecord;
};

// Per-model output cache.
struct XInfo
{
    float* bj; // indexed 2 .. N - 1
    bool valid;
};

HMMList g_hmms;
Network g_net;
Streams g_obs;
_PhoneInstance** g_active = nullptr;
int g_nActive = 0;
int g_maxActive = 0;
Token* g_tokBuf = nullptr;
int g_maxStates = 0;
double g_maxLogP = 0.0;
_PLR* g_usedHead = nullptr;
_PLR* g_usedTail = nullptr;
_PLR* g_free = nullptr;
int g_created = 0;
int g_inUse = 0;
int g_peak = 0;
int g_framePeriod = 100000;
bool g_useBigram = false;

// Settings (reset values; never changed).
double g_beam = 0.0;
double g_insPenalty = 0.0;
double g_gramScale = 1.0;
bool g_halfFrame = false;
bool g_stripContext = true;

void EmptyToken(Token& t)
{
    t.score = kLZero;
    t.inst = nullptr;
    t.path = nullptr;
}

void MakeActive(_PhoneInstance* pi)
{
    if (pi->active)
        return;
    pi->active = true;
    g_active[g_nActive++] = pi;
    for (int j = 1; j <= pi->numStates; ++j)
        EmptyToken(pi->tokens[j]);
}

void AttachPhoneInsts(LipSyncConfigAdaptor&)
{
    _NameCell* wdBegin = GetLabId("WD_BEGIN", true);
    _NameCell* wdEnd = GetLabId("WD_END", true);
    for (_Node* n = g_net.chain; n; n = n->chain)
    {
        if (n == g_net.enterNode || n == g_net.exitNode)
            continue;
        auto* pi = static_cast<_PhoneInstance*>(LipsyncMemoryManager::calloc(1, sizeof(_PhoneInstance)));
        if (!pi)
            Error(2, "AttachPhoneInsts: Unable to create phone instance");
        pi->node = n;
        n->user = pi;
        if (n->name == wdBegin || n->name == wdEnd)
        {
            pi->numStates = 1;
            pi->type = n->name == wdBegin ? WORDBEGIN : WORDEND;
        }
        else
        {
            int const index = HMMIndex(g_hmms, n->name);
            if (index == 0)
                Error(340, "AttachDefinition: Cannot find def %s to attach", n->name ? n->name->name : "");
            pi->def = g_hmms.entries[index].def;
            pi->numStates = pi->def->numStates;
            ++g_maxActive;
            if (pi->numStates > g_maxStates)
                g_maxStates = pi->numStates;
        }
        pi->tokens = static_cast<Token*>(LipsyncMemoryManager::calloc(pi->numStates + 1, sizeof(Token)));
        if (!pi->tokens)
            Error(2, "AttachPhoneInsts: Unable to create state array for model %d", g_maxActive);
    }
}

void LabelPhoneInsts()
{
    int begins = 0;
    int ends = 0;
    for (_Node* n = g_net.chain; n; n = n->chain)
    {
        auto* pi = static_cast<_PhoneInstance*>(n->user);
        if (!pi)
            continue;
        begins += pi->type == WORDBEGIN;
        ends += pi->type == WORDEND;
    }
    if (begins != ends)
        Error(341, "LabelPhoneInsts: Different num WD_BEGIN (%d) & WD_END nodes (%d)", begins, ends);
    // Instances between a word-begin and a word-end marker belong to one word.
    for (_Node* n = g_net.chain; n; n = n->chain)
    {
        auto* pi = static_cast<_PhoneInstance*>(n->user);
        if (!pi || pi->type != WORDBEGIN)
            continue;
        std::vector<_Node*> stack{n};
        std::vector<_Node*> seen;
        while (!stack.empty())
        {
            _Node* cur = stack.back();
            stack.pop_back();
            for (int i = 1; cur->succ && i <= cur->succ->nLinks; ++i)
            {
                _Node* s = cur->succ->links[i];
                auto* si = static_cast<_PhoneInstance*>(s->user);
                if (!si)
                    Error(341, "LabelPhoneInsts: incorrect WD_BEGIN node connection");
                if (si->type == WORDEND)
                    continue;
                if (si->type == WORDBEGIN)
                    Error(341, "LabelInternal: incorrect WD_BEGIN/WD_END node connection");
                bool visited = false;
                for (_Node* v : seen)
                    visited = visited || v == s;
                if (visited)
                    continue;
                seen.push_back(s);
                si->type = WORDINTERNAL;
                stack.push_back(s);
            }
        }
    }
    for (_Node* n = g_net.chain; n; n = n->chain)
        if (auto* pi = static_cast<_PhoneInstance*>(n->user); pi && pi->type == 0)
            pi->type = ORDINARY;
}

_PLR* CreatePLR()
{
    _PLR* p = g_free;
    if (p)
        g_free = p->link;
    else if (!(p = static_cast<_PLR*>(LipsyncMemoryManager::malloc(sizeof(_PLR)))))
        Error(2, "CreatePLR: Cannot create PLR");
    std::memset(p, 0, sizeof(_PLR));
    if (g_usedTail)
        g_usedTail->link = p;
    else
        g_usedHead = p;
    g_usedTail = p;
    ++g_created;
    ++g_inUse;
    if (g_inUse > g_peak)
        g_peak = g_inUse;
    return p;
}

void InitModels()
{
    for (int i = 0; i < g_nActive; ++i)
        g_active[i]->active = false;
    g_nActive = 0;
    for (_Node* n = g_net.chain; n; n = n->chain)
        if (auto* pi = static_cast<_PhoneInstance*>(n->user))
        {
            pi->lastFrame = 0;
            pi->lastRecord = nullptr;
        }
    LinkSet* succ = g_net.enterNode->succ;
    for (int i = 1; succ && i <= succ->nLinks; ++i)
    {
        auto* pi = static_cast<_PhoneInstance*>(succ->links[i]->user);
        if (!pi || pi->type == WORDEND)
            Error(342, "InitModels: inappropriate unit connected to entry node in syn net");
        MakeActive(pi);
        pi->tokens[1].score = 0.0;
        pi->tokens[1].inst = pi;
        pi->tokens[1].path = nullptr;
    }
    // Every word-end record goes back to the free list.
    while (g_usedHead)
    {
        _PLR* next = g_usedHead->link;
        g_usedHead->link = g_free;
        g_free = g_usedHead;
        g_usedHead = next;
    }
    g_usedTail = nullptr;
    g_created = g_inUse = 0;
}

void StepModel(_PhoneInstance* pi)
{
    int const N = pi->numStates;
    Matrix const& a = *pi->def->transP;
    auto const* xi = static_cast<XInfo*>(pi->def->hook);
    Token* tok = pi->tokens;
    for (int k = 2; k < N; ++k)
    {
        int best = 0;
        double bestScore = kLZero;
        for (int j = 1; j < N; ++j)
        {
            if (!tok[j].inst || a[j - 1][k - 1] <= kLSmall)
                continue;
            double const s = tok[j].score + a[j - 1][k - 1];
            if (best == 0 || s > bestScore)
            {
                best = j;
                bestScore = s;
            }
        }
        Token& t = g_tokBuf[k];
        if (best == 0)
            EmptyToken(t);
        else
        {
            t = tok[best];
            t.score = bestScore + xi->bj[k];
            if (t.score > g_maxLogP)
                g_maxLogP = t.score;
        }
    }
    for (int k = 2; k < N; ++k)
        tok[k] = g_tokBuf[k];
    int best = 0;
    double bestScore = kLZero;
    for (int j = 2; j < N; ++j)
    {
        if (!tok[j].inst || a[j - 1][N - 1] <= kLSmall)
            continue;
        double const s = tok[j].score + a[j - 1][N - 1];
        if (best == 0 || s > bestScore)
        {
            best = j;
            bestScore = s;
        }
    }
    if (best == 0)
        EmptyToken(tok[N]);
    else
    {
        tok[N].score = bestScore;
        tok[N].inst = tok[best].inst;
        tok[N].path = tok[best].path;
        if (bestScore > g_maxLogP)
            g_maxLogP = bestScore;
    }
}

void PropExitTokensBG()
{
    double const threshold = kLZero;
    int const count = g_nActive; // instances activated here are appended and not propagated from
    for (int i = 0; i < count; ++i)
    {
        _PhoneInstance* pi = g_active[i];
        if (pi->type != ORDINARY)
            continue;
        Token const& exitTok = pi->tokens[pi->numStates];
        if (!exitTok.inst || exitTok.score <= threshold)
            continue;
        LinkSet* succ = pi->node->succ;
        for (int k = 1; succ && k <= succ->nLinks; ++k)
        {
            auto* si = static_cast<_PhoneInstance*>(succ->links[k]->user);
            if (!si)
                continue;
            MakeActive(si);
            double const v = (*bigram)[pi->bgIndex - 1][si->bgIndex - 1] + exitTok.score;
            if (v > kLSmall && v > si->tokens[1].score)
            {
                si->tokens[1].score = v;
                si->tokens[1].inst = exitTok.inst;
                si->tokens[1].path = exitTok.path;
            }
        }
    }
}

void PropagateExitTokens()
{
    for (int i = 0; i < g_nActive; ++i)
    {
        _PhoneInstance* pi = g_active[i];
        if (pi->type != WORDINTERNAL)
            continue;
        Token const& exitTok = pi->tokens[pi->numStates];
        LinkSet* succ = pi->node->succ;
        if (!exitTok.inst || !succ || succ->nLinks == 0)
            continue;
        double const v = exitTok.score - std::log(static_cast<double>(succ->nLinks));
        for (int k = 1; k <= succ->nLinks; ++k)
        {
            auto* si = static_cast<_PhoneInstance*>(succ->links[k]->user);
            if (!si)
                continue;
            MakeActive(si);
            if (v > kLSmall && v > si->tokens[1].score)
            {
                si->tokens[1] = exitTok;
                si->tokens[1].score = v;
            }
        }
    }
    PropExitTokensBG();
}

void RecordDecisions(int frame)
{
    for (int i = 0; i < g_nActive; ++i)
    {
        _PhoneInstance* pi = g_active[i];
        Token& entry = pi->tokens[1];
        if (!entry.inst || entry.score <= kLSmall)
            continue;
        _PhoneInstance* p = entry.inst;
        if (p->type == WORDINTERNAL)
            continue;
        _PLR* record;
        if (p->lastFrame == frame)
            record = p->lastRecord;
        else
        {
            record = CreatePLR();
            record->inst = p;
            record->prev = entry.path;
            record->score = entry.score;
            record->frame = frame;
            p->lastFrame = frame;
            p->lastRecord = record;
        }
        entry.path = record;
        entry.inst = pi;
    }
}

void GarbageCollectPLRs()
{
    if (g_created < 400)
        return;
    for (_PLR* p = g_usedHead; p; p = p->link)
        p->mark = 0;
    for (int i = 0; i < g_nActive; ++i)
    {
        _PhoneInstance* pi = g_active[i];
        for (int j = 1; j <= pi->numStates; ++j)
            if (pi->tokens[j].inst)
                for (_PLR* p = pi->tokens[j].path; p && !p->mark; p = p->prev)
                    p->mark = 1;
        if (pi->lastRecord && pi->lastRecord->mark == 0)
            pi->lastFrame = 0; // its record may be recycled: never reuse it
    }
    _PLR* used = g_usedHead;
    g_usedHead = g_usedTail = nullptr;
    g_inUse = 0;
    while (used)
    {
        _PLR* next = used->link;
        used->link = nullptr;
        if (used->mark)
        {
            if (g_usedTail)
                g_usedTail->link = used;
            else
                g_usedHead = used;
            g_usedTail = used;
            ++g_inUse;
        }
        else
        {
            used->link = g_free;
            g_free = used;
        }
        used = next;
    }
    if (g_inUse > g_peak)
        g_peak = g_inUse;
    g_created = 0;
}

void OutSegment(std::vector<LipSincer::OneMouth_t>& mouths, _PhoneInstance* word, int s, int e)
{
    _NameCell const* label = word->node->outName;
    if (!label)
        return;
    long start = static_cast<long>(s - 1) * g_framePeriod;
    long end = static_cast<long>(e) * g_framePeriod;
    if (g_halfFrame)
    {
        start -= g_framePeriod / 2;
        end -= g_framePeriod / 2;
    }
    char const c = label->name[0];
    int const letter = (c == 'X' || (c >= 'A' && c <= 'G')) ? c : 'X';
    mouths.push_back({letter, static_cast<int>(end - start)});
}

void OutputResults(int T, std::vector<LipSincer::OneMouth_t>& mouths)
{
    _PhoneInstance* best = nullptr;
    Token const* bestTok = nullptr;
    LinkSet* pred = g_net.exitNode->pred;
    for (int i = 1; pred && i <= pred->nLinks; ++i)
    {
        auto* pi = static_cast<_PhoneInstance*>(pred->links[i]->user);
        if (!pi || !pi->active)
            continue;
        Token const& t = pi->type == WORDEND ? pi->tokens[1] : pi->tokens[pi->numStates];
        if (!t.inst)
            continue;
        if (!bestTok || t.score > bestTok->score)
        {
            best = pi;
            bestTok = &t;
        }
    }
    if (!best)
    {
        Error(-340, "No tokens survived to end of input for %s", "nil");
        return;
    }
    std::vector<_PLR*> chain;
    for (_PLR* p = bestTok->path; p; p = p->prev)
        chain.push_back(p);
    int previousFrame = 0;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    {
        OutSegment(mouths, (*it)->inst, previousFrame + 1, (*it)->frame);
        previousFrame = (*it)->frame;
    }
    OutSegment(mouths, bestTok->inst, previousFrame + 1, T);
}

} // namespace

void SetBigramIndex(Network const& net, char const* name)
{
    for (_Node* n = net.chain; n; n = n->chain)
    {
        auto* pi = static_cast<_PhoneInstance*>(n->user);
        if (!pi || pi->type == WORDINTERNAL)
            continue;
        _NameCell* label = n->outName ? n->outName : n->name;
        char buffer[256];
        std::snprintf(buffer, sizeof buffer, "%s", label->name);
        if (g_stripContext)
            TriStrip(buffer);
        _NameCell* cell = GetLabId(buffer, false);
        if (!cell || cell->bigramIndex == 0)
            Error(344, "SetBigramIndex: Label %s not found in bigram file %s", buffer, name);
        pi->bgIndex = cell->bigramIndex;
    }
}

void Dec_reset_globals()
{
    g_hmms = HMMList{};
    g_net = Network{};
    g_obs = Streams{};
    g_active = nullptr;
    g_nActive = g_maxActive = 0;
    g_tokBuf = nullptr;
    g_maxStates = 0;
    g_maxLogP = 0.0;
    g_usedHead = g_usedTail = g_free = nullptr;
    g_created = g_inUse = g_peak = 0;
    g_framePeriod = 100000;
    g_useBigram = false;
    g_beam = 0.0;
    g_insPenalty = 0.0;
    g_gramScale = 1.0;
    g_halfFrame = false;
    g_stripContext = true;
}

HMMList& DecoderModels()
{
    return g_hmms;
}
Network& DecoderNetwork()
{
    return g_net;
}
int LivePLRs()
{
    return g_inUse;
}

void Initialise(char const* hmmList, char const* network, char const* bigramName,
                LipSyncConfigAdaptor& adaptor)
{
    g_hmms = CreateHMMList(hmmList, adaptor);
    LoadHMMDefs(&g_hmms, adaptor, nullptr);
    HMMDef* first = g_hmms.entries[1].def;
    for (int i = 1; i <= g_hmms.numPhys; ++i)
    {
        HMMDef* def = g_hmms.phys[i];
        auto* xi = static_cast<XInfo*>(LipsyncMemoryManager::calloc(1, sizeof(XInfo)));
        if (!xi)
            Error(2, "AddXInfo: Cannot create XInfo");
        xi->bj = static_cast<float*>(LipsyncMemoryManager::calloc(def->numStates + 1, sizeof(float)));
        if (!xi->bj)
            Error(2, "AddXInfo: Cannot create bjot array");
        def->hook = xi;
    }
    MakeStreams(&g_obs, first->swidth);
    GetLabId("EXIT", true);
    GetLabId("ENTER", true);
    GetLabId("WD_BEGIN", true);
    GetLabId("WD_END", true);
    g_net = ParseNetwork(network, adaptor);
    AttachPhoneInsts(adaptor);
    LabelPhoneInsts();
    LoadBigram(bigramName, adaptor);
    SetBigramIndex(g_net, bigramName);
    g_useBigram = true;
    int instances = 0;
    for (_Node* n = g_net.chain; n; n = n->chain)
        instances += n->user != nullptr;
    g_active = static_cast<_PhoneInstance**>(LipsyncMemoryManager::calloc(instances + 1, sizeof(void*)));
    if (!g_active)
        Error(2, "CreateActiveLists: Cannot create active phone instance list");
    g_tokBuf = static_cast<Token*>(LipsyncMemoryManager::calloc(g_maxStates + 1, sizeof(Token)));
    if (!g_tokBuf)
        Error(2, "Initialise: Cannot create token buffer");
}

void InitDecoder(LipSyncConfigAdaptor& adaptor)
{
    InitLabel();
    Initialise("reclist", "network", "bigram", adaptor);
}

int MatchData(DataFile* data, std::vector<LipSincer::OneMouth_t>& mouths,
              SE_SoundConverterProgressIntrf* progress)
{
    SpOp(data);
    HMMDef* first = g_hmms.entries[1].def;
    if (SampNComp(*data) != first->vecSize)
        Error(24, "CheckData: Incompatible Vec Size in file %s", "dummy");
    if (data->kind != first->pkind)
        Error(24, "CheckData: Incompatible Sample Kind in file %s", "dummy");
    g_framePeriod = data->samplePeriod;
    InitModels();
    int const T = data->sampleCount;
    if (progress)
        progress->SetMax(T);
    for (int i = 1; i <= T; ++i)
    {
        GetStreams(data, i - 1, g_obs);
        for (int k = 0; k < g_nActive; ++k)
            if (HMMDef* def = g_active[k]->def)
                static_cast<XInfo*>(def->hook)->valid = false;
        for (int k = 0; k < g_nActive; ++k)
        {
            HMMDef* def = g_active[k]->def;
            if (!def)
                continue;
            auto* xi = static_cast<XInfo*>(def->hook);
            if (xi->valid)
                continue;
            for (int j = 2; j < def->numStates; ++j)
                xi->bj[j] = OutP(g_obs, def, j);
            xi->valid = true;
        }
        g_maxLogP = kLZero;
        for (int k = 0; k < g_nActive; ++k)
            if (g_active[k]->def)
                StepModel(g_active[k]);
        for (int k = 0; k < g_nActive; ++k)
            EmptyToken(g_active[k]->tokens[1]);
        PropagateExitTokens();
        GarbageCollectPLRs();
        if (i == T)
            OutputResults(T, mouths);
        else
            RecordDecisions(i);
        if (progress && !progress->StepTo(i))
            return -1;
    }
    if (T == 0)
        Error(-340, "No tokens survived to end of input for %s", "nil");
    SpClose(data);
    return 0;
}

void DisposePLR()
{
    for (_PLR* list : {g_usedHead, g_free})
    {
        while (list)
        {
            _PLR* next = list->link;
            LipsyncMemoryManager::free(list);
            list = next;
        }
    }
    g_usedHead = g_usedTail = g_free = nullptr;
    g_created = g_inUse = 0;
    for (_Node* n = g_net.chain; n; n = n->chain)
        if (auto* pi = static_cast<_PhoneInstance*>(n->user))
        {
            pi->lastFrame = 0;
            pi->lastRecord = nullptr;
        }
}

} // namespace LipSyncEngine
