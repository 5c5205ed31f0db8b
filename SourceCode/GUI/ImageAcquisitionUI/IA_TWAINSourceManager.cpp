#include "IA_TWAINSourceManager.h"

#include <sane/saneopts.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <pthread.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <mutex>

namespace
{
void* endAtOnce(void*)
{
    pthread_exit(nullptr);
}

// SANE backends end their reader threads with an asynchronous cancel. The C library loads its unwinder the
// first time a thread of the process ends; a reader ending of itself at the moment the end of the scan
// cancels it is cancelled in the middle of that load and keeps the dynamic loader's lock for good, and the
// next library the program loads (a Qt plug-in, say) then waits forever. A thread that ends at once, before
// any backend runs, makes that load while nothing can cancel it.
void prepareThreadEnds()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       pthread_t thread;
                       if (pthread_create(&thread, nullptr, endAtOnce, nullptr) == 0)
                           pthread_join(thread, nullptr);
                   });
}

int findOption(SANE_Handle handle, char const* name)
{
    SANE_Int count = 0;
    if (sane_control_option(handle, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD)
        return -1;
    for (SANE_Int option = 1; option < count; ++option)
    {
        SANE_Option_Descriptor const* about = sane_get_option_descriptor(handle, option);
        if (about && about->name && std::strcmp(about->name, name) == 0 && SANE_OPTION_IS_ACTIVE(about->cap))
            return option;
    }
    return -1;
}

bool setNumber(SANE_Handle handle, char const* name, double value)
{
    int const option = findOption(handle, name);
    SANE_Option_Descriptor const* about = option < 0 ? nullptr : sane_get_option_descriptor(handle, option);
    if (!about || !SANE_OPTION_IS_SETTABLE(about->cap) ||
        (about->type != SANE_TYPE_INT && about->type != SANE_TYPE_FIXED))
        return option < 0;
    SANE_Word word = about->type == SANE_TYPE_FIXED ? SANE_FIX(value) : static_cast<SANE_Word>(value);
    return sane_control_option(handle, option, SANE_ACTION_SET_VALUE, &word, nullptr) == SANE_STATUS_GOOD;
}

double getNumber(SANE_Handle handle, char const* name)
{
    int const option = findOption(handle, name);
    SANE_Option_Descriptor const* about = option < 0 ? nullptr : sane_get_option_descriptor(handle, option);
    if (!about || (about->type != SANE_TYPE_INT && about->type != SANE_TYPE_FIXED) ||
        about->size < static_cast<SANE_Int>(sizeof(SANE_Word)))
        return 0;
    std::vector<SANE_Word> words(static_cast<size_t>(about->size) / sizeof(SANE_Word) + 1);
    if (sane_control_option(handle, option, SANE_ACTION_GET_VALUE, words.data(), nullptr) != SANE_STATUS_GOOD)
        return 0;
    return about->type == SANE_TYPE_FIXED ? SANE_UNFIX(words[0]) : words[0];
}

bool setText(SANE_Handle handle, char const* name, std::string const& value)
{
    int const option = findOption(handle, name);
    SANE_Option_Descriptor const* about = option < 0 ? nullptr : sane_get_option_descriptor(handle, option);
    if (!about || about->type != SANE_TYPE_STRING || !SANE_OPTION_IS_SETTABLE(about->cap) ||
        value.size() + 1 > static_cast<size_t>(about->size))
        return false;
    std::vector<char> buffer(static_cast<size_t>(about->size), '\0');
    std::memcpy(buffer.data(), value.c_str(), value.size());
    return sane_control_option(handle, option, SANE_ACTION_SET_VALUE, buffer.data(), nullptr) ==
           SANE_STATUS_GOOD;
}

std::vector<std::string> textChoices(SANE_Handle handle, char const* name)
{
    std::vector<std::string> choices;
    int const option = findOption(handle, name);
    SANE_Option_Descriptor const* about = option < 0 ? nullptr : sane_get_option_descriptor(handle, option);
    if (about && about->constraint_type == SANE_CONSTRAINT_STRING_LIST && about->constraint.string_list)
        for (SANE_String_Const const* entry = about->constraint.string_list; *entry; ++entry)
            choices.emplace_back(*entry);
    return choices;
}

std::vector<int> wordChoices(SANE_Handle handle, char const* name)
{
    std::vector<int> choices;
    int const option = findOption(handle, name);
    SANE_Option_Descriptor const* about = option < 0 ? nullptr : sane_get_option_descriptor(handle, option);
    if (about && about->type == SANE_TYPE_INT && about->constraint_type == SANE_CONSTRAINT_WORD_LIST &&
        about->constraint.word_list)
        for (SANE_Word index = 1; index <= about->constraint.word_list[0]; ++index)
            choices.push_back(about->constraint.word_list[index]);
    return choices;
}

bool isFeeder(std::string const& source)
{
    std::string lower(source);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return lower.find("feeder") != std::string::npos || lower.find("adf") != std::string::npos;
}

// The frame kind as the device sent it, read as the number it is: a kind this program does not know is no
// value of the enumeration.
int frameOf(SANE_Parameters const& parameters)
{
    int frame;
    static_assert(sizeof frame == sizeof parameters.format);
    std::memcpy(&frame, &parameters.format, sizeof frame);
    return frame;
}

// SANE's line art has a set bit for black; TWAIN's has it for white.
void invertBits(unsigned char* bytes, size_t count)
{
    for (size_t index = 0; index < count; ++index)
        bytes[index] = static_cast<unsigned char>(~bytes[index]);
}
} // namespace

TW_UINT16 DSM_Entry(TW_IDENTITY* origin, TW_IDENTITY* destination, TW_UINT32 group, TW_UINT16 dat,
                    TW_UINT16 msg, TW_MEMREF data)
{
    return IA_TWAINSourceManager::instance().entry(origin, destination, group, dat, msg, data);
}

// The source's interface.

IA_TWAINSourceDialog::IA_TWAINSourceDialog(QString const& title, std::vector<std::string> const& modes,
                                           std::vector<int> const& depths, int resolution, QWidget* parent)
    : QDialog(parent), m_resolution(new QSpinBox(this)), m_mode(new QComboBox(this)),
      m_depth(new QComboBox(this))
{
    setObjectName(QStringLiteral("twainSourceDialog"));
    setWindowTitle(title);
    setModal(true);
    auto* form = new QFormLayout(this);
    m_resolution->setObjectName(QStringLiteral("resolution"));
    m_resolution->setRange(1, 9600);
    m_resolution->setValue(resolution > 0 ? resolution : 300);
    m_resolution->setSuffix(tr(" dpi"));
    form->addRow(tr("Resolution:"), m_resolution);
    m_mode->setObjectName(QStringLiteral("mode"));
    for (std::string const& mode : modes)
        m_mode->addItem(QString::fromStdString(mode));
    m_mode->setEnabled(m_mode->count() > 1);
    form->addRow(tr("Mode:"), m_mode);
    m_depth->setObjectName(QStringLiteral("depth"));
    for (int depth : depths)
        m_depth->addItem(QString::number(depth), depth);
    m_depth->setCurrentIndex(std::max(0, m_depth->findData(8)));
    m_depth->setEnabled(m_depth->count() > 1);
    form->addRow(tr("Bits per sample:"), m_depth);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* scan = buttons->addButton(tr("Scan"), QDialogButtonBox::AcceptRole);
    scan->setObjectName(QStringLiteral("scan"));
    buttons->addButton(QDialogButtonBox::Close)->setObjectName(QStringLiteral("close"));
    form->addRow(buttons);
    connect(scan, &QPushButton::clicked, this, &IA_TWAINSourceDialog::scanRequested);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

int IA_TWAINSourceDialog::resolution() const
{
    return m_resolution->value();
}

std::string IA_TWAINSourceDialog::mode() const
{
    return m_mode->currentText().toStdString();
}

int IA_TWAINSourceDialog::depth() const
{
    return m_depth->currentData().isValid() ? m_depth->currentData().toInt() : 8;
}

// The manager.

IA_TWAINSourceManager& IA_TWAINSourceManager::instance()
{
    static IA_TWAINSourceManager manager;
    return manager;
}

void IA_TWAINSourceManager::SetPascal(unsigned char* target, std::string const& text)
{
    size_t const length = std::min<size_t>(text.size(), 32);
    target[0] = static_cast<unsigned char>(length);
    std::memcpy(target + 1, text.data(), length);
    target[1 + length] = 0;
}

std::string IA_TWAINSourceManager::FromPascal(unsigned char const* source)
{
    return std::string(reinterpret_cast<char const*>(source + 1), std::min<size_t>(source[0], 32));
}

TW_UINT16 IA_TWAINSourceManager::fail(TW_UINT16 condition)
{
    m_condition = condition;
    return TWRC_FAILURE;
}

void IA_TWAINSourceManager::listSources()
{
    m_sources.clear();
    SANE_Device const** devices = nullptr;
    if (sane_get_devices(&devices, SANE_FALSE) != SANE_STATUS_GOOD || !devices)
        return;
    TW_UINT32 id = 1;
    for (SANE_Device const** entry = devices; *entry; ++entry)
    {
        Source source{};
        source.identity.Id = id++;
        source.identity.Version.MajorNum = 1;
        source.identity.Version.Language = TWLG_USA;
        source.identity.Version.Country = TWCY_USA;
        SetPascal(source.identity.Version.Info, "SANE");
        source.identity.ProtocolMajor = 1;
        source.identity.ProtocolMinor = 9;
        source.identity.SupportedGroups = DG_CONTROL | DG_IMAGE;
        SetPascal(source.identity.Manufacturer, (*entry)->vendor ? (*entry)->vendor : "");
        SetPascal(source.identity.ProductFamily, (*entry)->type ? (*entry)->type : "");
        SetPascal(source.identity.ProductName, (*entry)->model ? (*entry)->model : "");
        source.saneName = (*entry)->name ? (*entry)->name : "";
        m_sources.push_back(source);
    }
}

TW_UINT16 IA_TWAINSourceManager::entry(TW_IDENTITY* origin, TW_IDENTITY* destination, TW_UINT32 group,
                                       TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data)
{
    m_condition = TWCC_SUCCESS;
    if (group == DG_CONTROL && dat == DAT_PARENT)
    {
        if (msg == MSG_OPENDSM)
        {
            if (m_open)
                return fail(TWCC_SEQERROR);
            // SANE stays started once the manager has opened: the scanner plug-in of the capture window may
            // use it in the same process.
            prepareThreadEnds();
            SANE_Int version = 0;
            if (sane_init(&version, nullptr) != SANE_STATUS_GOOD)
                return fail(TWCC_BUMMER);
            if (origin)
                m_application = *origin;
            m_open = true;
            listSources();
            return TWRC_SUCCESS;
        }
        if (msg == MSG_CLOSEDSM)
        {
            if (!m_open || m_handle)
                return fail(TWCC_SEQERROR);
            // The application's callback stays registered: it opens the manager again to scan again.
            m_open = false;
            return TWRC_SUCCESS;
        }
        return fail(TWCC_BADVALUE);
    }
    if (group == DG_CONTROL && dat == DAT_STATUS && msg == MSG_GET)
    {
        if (auto* status = static_cast<TW_STATUS*>(data))
            *status = TW_STATUS{m_condition, 0};
        return TWRC_SUCCESS;
    }
    if (!m_open)
        return fail(TWCC_SEQERROR);
    if (group == DG_CONTROL && dat == DAT_CALLBACK && msg == MSG_REGISTER_CALLBACK)
    {
        auto* callback = static_cast<TW_CALLBACK*>(data);
        if (!callback)
            return fail(TWCC_BADVALUE);
        m_callback = reinterpret_cast<TW_CALLBACKPROC>(callback->CallBackProc);
        m_refCon = callback->RefCon;
        return TWRC_SUCCESS;
    }
    if (group == DG_CONTROL && dat == DAT_IDENTITY)
        return identity(msg, static_cast<TW_IDENTITY*>(data));
    // Everything else is addressed to the open source.
    if (!m_handle || !destination || destination->Id != m_current.Id)
        return fail(TWCC_SEQERROR);
    if (group == DG_CONTROL && dat == DAT_USERINTERFACE)
    {
        if (msg == MSG_ENABLEDS)
            return enable(static_cast<TW_USERINTERFACE*>(data));
        if (msg == MSG_DISABLEDS)
        {
            disable();
            return TWRC_SUCCESS;
        }
    }
    if (group == DG_CONTROL && dat == DAT_SETUPMEMXFER && msg == MSG_GET)
    {
        auto* setup = static_cast<TW_SETUPMEMXFER*>(data);
        if (!setup || !m_scanning)
            return fail(TWCC_SEQERROR);
        TW_UINT32 const line = static_cast<TW_UINT32>(std::max(1, m_parameters.bytes_per_line));
        setup->MinBufSize = line;
        setup->Preferred = line * std::max<TW_UINT32>(1, 65536 / line);
        setup->MaxBufSize = setup->Preferred * 4;
        return TWRC_SUCCESS;
    }
    if (group == DG_IMAGE && dat == DAT_IMAGEINFO && msg == MSG_GET)
        return imageInfo(static_cast<TW_IMAGEINFO*>(data));
    if (group == DG_IMAGE && dat == DAT_IMAGEMEMXFER && msg == MSG_GET)
        return memoryTransfer(static_cast<TW_IMAGEMEMXFER*>(data));
    if (group == DG_CONTROL && dat == DAT_PENDINGXFERS)
        return pendingTransfers(msg, static_cast<TW_PENDINGXFERS*>(data));
    return fail(TWCC_BADVALUE);
}

TW_UINT16 IA_TWAINSourceManager::identity(TW_UINT16 msg, TW_IDENTITY* identity)
{
    if (!identity)
        return fail(TWCC_BADVALUE);
    switch (msg)
    {
    case MSG_GETFIRST:
        listSources();
        m_next = 0;
        [[fallthrough]];
    case MSG_GETNEXT:
        if (m_next >= m_sources.size())
            return TWRC_ENDOFLIST;
        *identity = m_sources[m_next++].identity;
        return TWRC_SUCCESS;
    case MSG_GETDEFAULT:
        if (m_sources.empty())
            return fail(TWCC_NODS);
        *identity = m_sources.front().identity;
        return TWRC_SUCCESS;
    case MSG_USERSELECT:
        return userSelect(identity);
    case MSG_OPENDS:
        return openSource(identity);
    case MSG_CLOSEDS:
        if (!m_handle || identity->Id != m_current.Id)
            return fail(TWCC_SEQERROR);
        closeSource();
        return TWRC_SUCCESS;
    default:
        return fail(TWCC_BADVALUE);
    }
}

TW_UINT16 IA_TWAINSourceManager::userSelect(TW_IDENTITY* identity)
{
    listSources();
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("twainSelectSource"));
    dialog.setWindowTitle(QObject::tr("Select Source"));
    dialog.setModal(true);
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("sources"));
    for (Source const& source : m_sources)
        list->addItem(QString::fromStdString(FromPascal(source.identity.Manufacturer) + " " +
                                             FromPascal(source.identity.ProductName)));
    list->setCurrentRow(m_sources.empty() ? -1 : 0);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QObject::tr("Select"));
    buttons->button(QDialogButtonBox::Ok)->setEnabled(!m_sources.empty());
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted || list->currentRow() < 0 ||
        static_cast<size_t>(list->currentRow()) >= m_sources.size())
        return TWRC_CANCEL;
    *identity = m_sources[static_cast<size_t>(list->currentRow())].identity;
    return TWRC_SUCCESS;
}

TW_UINT16 IA_TWAINSourceManager::openSource(TW_IDENTITY* identity)
{
    if (m_handle)
        return fail(TWCC_SEQERROR);
    auto found =
        std::find_if(m_sources.begin(), m_sources.end(),
                     [identity](Source const& source) { return source.identity.Id == identity->Id; });
    if (found == m_sources.end())
        return fail(TWCC_NODS);
    SANE_Handle handle = nullptr;
    if (sane_open(found->saneName.c_str(), &handle) != SANE_STATUS_GOOD || !handle)
        return fail(TWCC_OPERATIONERROR);
    m_handle = handle;
    m_current = found->identity;
    *identity = m_current;
    return TWRC_SUCCESS;
}

void IA_TWAINSourceManager::closeSource()
{
    disable();
    if (m_handle)
        sane_close(m_handle);
    m_handle = nullptr;
    m_current = TW_IDENTITY{};
}

TW_UINT16 IA_TWAINSourceManager::enable(TW_USERINTERFACE*)
{
    if (m_dialog)
        return fail(TWCC_SEQERROR);
    std::vector<std::string> modes;
    for (std::string const& mode : textChoices(m_handle, SANE_NAME_SCAN_MODE))
        modes.push_back(mode);
    std::vector<int> const depths = wordChoices(m_handle, SANE_NAME_BIT_DEPTH);
    auto* dialog = new IA_TWAINSourceDialog(
        QString::fromStdString(FromPascal(m_current.Manufacturer) + " " + FromPascal(m_current.ProductName)),
        modes, depths, static_cast<int>(std::lround(getNumber(m_handle, SANE_NAME_SCAN_RESOLUTION))));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_dialog = dialog;
    QObject::connect(dialog, &IA_TWAINSourceDialog::scanRequested, [this] { scan(); });
    QObject::connect(dialog, &QDialog::rejected, [this] { raise(MSG_CLOSEDSREQ); });
    dialog->show();
    return TWRC_SUCCESS;
}

void IA_TWAINSourceManager::disable()
{
    if (m_scanning && m_handle)
        sane_cancel(m_handle);
    m_scanning = false;
    if (IA_TWAINSourceDialog* dialog = m_dialog.data())
    {
        m_dialog = nullptr;
        // Closing it here would raise the close request again.
        QObject::disconnect(dialog, nullptr, nullptr, nullptr);
        dialog->close();
    }
}

bool IA_TWAINSourceManager::scan()
{
    if (!m_handle || !m_dialog || m_scanning)
        return false;
    setText(m_handle, SANE_NAME_SCAN_MODE, m_dialog->mode());
    setNumber(m_handle, SANE_NAME_BIT_DEPTH, m_dialog->depth());
    setNumber(m_handle, SANE_NAME_SCAN_RESOLUTION, m_dialog->resolution());
    m_resolution = getNumber(m_handle, SANE_NAME_SCAN_RESOLUTION);
    std::string source;
    for (std::string const& choice : textChoices(m_handle, SANE_NAME_SCAN_SOURCE))
        if (isFeeder(choice))
            source = choice;
    m_feeder = false;
    if (int const option = findOption(m_handle, SANE_NAME_SCAN_SOURCE); option >= 0 && !source.empty())
    {
        std::vector<char> current(static_cast<size_t>(sane_get_option_descriptor(m_handle, option)->size) + 1,
                                  0);
        if (sane_control_option(m_handle, option, SANE_ACTION_GET_VALUE, current.data(), nullptr) ==
            SANE_STATUS_GOOD)
            m_feeder = source == current.data();
    }
    if (sane_start(m_handle) != SANE_STATUS_GOOD ||
        sane_get_parameters(m_handle, &m_parameters) != SANE_STATUS_GOOD || m_parameters.lines <= 0 ||
        m_parameters.bytes_per_line <= 0 || m_parameters.pixels_per_line <= 0)
    {
        sane_cancel(m_handle);
        return false;
    }
    m_scanning = true;
    m_rowsDone = 0;
    raise(MSG_XFERREADY);
    return true;
}

void IA_TWAINSourceManager::raise(TW_UINT16 msg)
{
    if (m_callback)
        m_callback(&m_current, &m_application, DG_CONTROL, DAT_NULL, msg, m_refCon);
}

TW_UINT16 IA_TWAINSourceManager::imageInfo(TW_IMAGEINFO* info)
{
    if (!info || !m_scanning)
        return fail(TWCC_SEQERROR);
    *info = TW_IMAGEINFO{};
    auto const whole = static_cast<TW_INT16>(std::lround(m_resolution));
    info->XResolution = info->YResolution = TW_FIX32{whole, 0};
    info->ImageWidth = m_parameters.pixels_per_line;
    info->ImageLength = m_parameters.lines;
    bool const rgb = frameOf(m_parameters) == SANE_FRAME_RGB;
    info->SamplesPerPixel = rgb ? 3 : 1;
    for (int sample = 0; sample < info->SamplesPerPixel; ++sample)
        info->BitsPerSample[sample] = static_cast<TW_INT16>(m_parameters.depth);
    info->BitsPerPixel = static_cast<TW_INT16>(m_parameters.depth * info->SamplesPerPixel);
    info->PixelType = rgb ? TWPT_RGB : m_parameters.depth == 1 ? TWPT_BW : TWPT_GRAY;
    return TWRC_SUCCESS;
}

TW_UINT16 IA_TWAINSourceManager::memoryTransfer(TW_IMAGEMEMXFER* transfer)
{
    if (!transfer || !m_scanning || !transfer->Memory.TheMem)
        return fail(TWCC_SEQERROR);
    auto const line = static_cast<size_t>(m_parameters.bytes_per_line);
    size_t const room = transfer->Memory.Length / line;
    if (room == 0)
        return fail(TWCC_BADVALUE);
    size_t const rows = std::min(room, static_cast<size_t>(m_parameters.lines) - m_rowsDone);
    auto* bytes = static_cast<unsigned char*>(transfer->Memory.TheMem);
    size_t filled = 0;
    while (filled < rows * line)
    {
        SANE_Int length = 0;
        SANE_Status const status =
            sane_read(m_handle, bytes + filled,
                      static_cast<SANE_Int>(std::min<size_t>(rows * line - filled, 1 << 30)), &length);
        if (status == SANE_STATUS_EOF)
            break;
        if (status != SANE_STATUS_GOOD)
            return fail(TWCC_OPERATIONERROR);
        filled += static_cast<size_t>(std::max<SANE_Int>(0, length));
    }
    size_t const whole = filled / line;
    if (frameOf(m_parameters) == SANE_FRAME_GRAY && m_parameters.depth == 1)
        invertBits(bytes, whole * line);
    transfer->Compression = 0;
    transfer->BytesPerRow = static_cast<TW_UINT32>(line);
    transfer->Columns = static_cast<TW_UINT32>(m_parameters.pixels_per_line);
    transfer->Rows = static_cast<TW_UINT32>(whole);
    transfer->XOffset = 0;
    transfer->YOffset = m_rowsDone;
    transfer->BytesWritten = static_cast<TW_UINT32>(whole * line);
    m_rowsDone += static_cast<unsigned>(whole);
    if (m_rowsDone >= static_cast<unsigned>(m_parameters.lines))
        return TWRC_XFERDONE;
    // A device that ended early ends the image where it stopped.
    return whole < rows ? TWRC_XFERDONE : TWRC_SUCCESS;
}

TW_UINT16 IA_TWAINSourceManager::pendingTransfers(TW_UINT16 msg, TW_PENDINGXFERS* pending)
{
    if (!pending || !m_scanning)
        return fail(TWCC_SEQERROR);
    pending->EOJ = 0;
    if (msg == MSG_ENDXFER && m_feeder && sane_start(m_handle) == SANE_STATUS_GOOD &&
        sane_get_parameters(m_handle, &m_parameters) == SANE_STATUS_GOOD && m_parameters.lines > 0 &&
        m_parameters.bytes_per_line > 0)
    {
        // The feeder's next sheet is the next pending transfer.
        m_rowsDone = 0;
        pending->Count = 1;
        return TWRC_SUCCESS;
    }
    if (msg != MSG_ENDXFER && msg != MSG_RESET)
        return fail(TWCC_BADVALUE);
    sane_cancel(m_handle);
    m_scanning = false;
    pending->Count = 0;
    return TWRC_SUCCESS;
}
