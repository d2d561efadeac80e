// The main window: creation of the frame, the pages and the home view, the views the device
// layer switches between, and the re-application of texts.
#include "app/keyboard_dlg.h"

#include "app/control_ids.h"
#include "app/name_prefix.h"
#include "app/tray_icon.h"
#include "gui/dialogs/update_tip_dlg.h"
#include "gui/dialogs/wait_dlg.h"
#include "gui/profile_bar/profile_bar.h"
#include "gui/profile_bar/profile_row.h"
#include "gui/widgets/button_controls.h"
#include "gui/widgets/combo_controls.h"
#include "gui/widgets/manager.h"
#include "gui/widgets/picture_controls.h"
#include "gui/widgets/tab_controls.h"
#include "gui/widgets/text_controls.h"
#include "gui/widgets/theme.h"
#include "platform/user_settings.h"
#include "texts/language_texts.h"
#include "texts/text_ids.h"

#include <QIcon>

namespace kx {

namespace {

// The design frame every rect in this window is written in; the fixed window size is this frame
// passed through Manager::Scaled.
constexpr int kDesignWidth = 1600;
constexpr int kDesignHeight = 970;
// Period handed to the device worker when OnInitDialog starts it.
constexpr int kWorkerPeriodMs = 10;

// The profile boxes of the five pages that have one.
constexpr int kProfileBoxIds[] = {85, 105, 139, 218, 275};

// A bottom-bar combo box filled with count texts starting at firstText, their item data numbered
// from firstData.
struct OptionSelector
{
    int id;
    int firstText;
    int count;
    int firstData;
};

// The report rate has four items with data 1 to 4; the other selectors number their data from 0.
constexpr OptionSelector kOptionSelectors[] = {
    {control_id::kTickRate, text_id::kTickRateFirst, text_id::kTickRateCount, 0},
    {control_id::kDebounce, text_id::kDebounceFirst, text_id::kDebounceCount, 0},
    {control_id::kReportRate, text_id::kReportRateFirst, 4, 1},
    {control_id::kTachyonMode, text_id::kTachyonModeFirst, text_id::kTachyonModeCount, 0},
};

// Tooltip text for a frame button whose tip never changes; the close button is handled on its own
// in ApplyFrameTexts.
struct FrameTooltip
{
    int id;
    int textId;
};

constexpr FrameTooltip kFrameTooltips[] = {
    {control_id::kMaximise, text_id::kTooltipMaximise}, {control_id::kMinimise, text_id::kTooltipMinimise},
    {control_id::kWebsite, text_id::kTooltipWebsite},   {control_id::kUserGuide, text_id::kTooltipUserGuide},
    {control_id::kForum, text_id::kTooltipForum},
};

// The exit_mode setting value that swaps the close button's tooltip.
constexpr int kExitModeAlternateTooltip = 2;

// Where a profile box item keeps the name it was filled with and the label last shown for it.
constexpr int kSourceNameRole = Qt::UserRole + 10;
// Both roles are read and written only by RelabelDefaultNames.
constexpr int kShownNameRole = Qt::UserRole + 11;

} // namespace

// The page table is checked before anything else: overlapping control id ranges end the process
// via qFatal; tray events come back in as kTray window messages.
KeyboardDlg::KeyboardDlg(ShellServices services)
    : m_services(std::move(services)), m_tray(new TrayIcon(this)), m_pageTable(DefaultPageTable())
{
    // Two owners of one control id would each miss notifications the other takes.
    for (const QString& overlap : OverlappingControlRanges(m_pageTable))
        qFatal("Control ids owned twice: %s", qPrintable(overlap));
    if (m_services.tasks == nullptr)
        m_services.tasks = &m_noTasks;
    connect(m_tray.get(), &TrayIcon::Event, this,
            [this](long long event) { OnWindowMessage(window_message::kTray, 0, event); });
}

// The worker is stopped before the tray entry is removed.
KeyboardDlg::~KeyboardDlg()
{
    StopWorker();
    m_tray->Remove();
}

// Controls are created in design coordinates; only the window's own fixed size is scaled here.
void KeyboardDlg::CreateMainWindow()
{
    Create(nullptr, Manager::GetDeviceName(), QRect(0, 0, kDesignWidth, kDesignHeight));
    setFixedSize(Manager::Scaled(kDesignWidth), Manager::Scaled(kDesignHeight));
}

// The home view is shown before the worker starts, and the worker is started only when one was
// wired in, with the Startup task as its first code.
bool KeyboardDlg::OnInitDialog()
{
    MDialog::OnInitDialog();
    // The window is found by the single-instance channel, not by a window property.
    const QString product = Manager::GetDeviceName();
    const QString trayIcon = Manager::SkinFile(QStringLiteral("DeviceDriver.ico"));
    m_tray->Add(trayIcon, product);
    SetIcon(QIcon(trayIcon));
    // No input method composes text into the main window itself.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // The model table and the device notifications are set up by the device layer when wired in.
    ShowHomeView();
    SetMTimer(kWidgetTickMs);
    // ---- Device worker: started here, stopped by CloseWindow and every exit path ----
    if (m_services.worker != nullptr)
        m_services.worker->StartWorker(kWorkerPeriodMs, TaskCode(DeviceTask::Startup));
    return true;
}

// The order matters: the frame creates the tab control that CreatePages inserts into, and
// ApplyTexts needs both to exist.
void KeyboardDlg::InitUI()
{
    CreateFrameControls();
    CreatePages();
    ApplyTexts();
}

// Controls created here with an empty rect get their place from UISize, found there by id.
void KeyboardDlg::CreateFrameControls()
{
    auto* logo = dynamic_cast<MPicture*>(CreateControl(QStringLiteral("MPicture"), 0, QRect(24, 18, 32, 32)));
    logo->SetImage(QStringLiteral("img_logo.png"));
    auto* caption =
        dynamic_cast<MText*>(CreateControl(QStringLiteral("MText"), control_id::kCaption, QRect()));
    caption->SetFont({}, 20, kFontBold);

    auto* models = dynamic_cast<MComboBox*>(CreateControl(
        QStringLiteral("MComboBox2"), control_id::kModelSelector, QRect(), nullptr, true, false));
    // The model selector has a single entry, with 101 as its item data, and it is selected.
    models->AddItem(QStringLiteral("KELVARONIX-VX20"), 101);
    models->SetCurSel(0);

    const struct
    {
        int id;
        const char* image;
    } windowButtons[] = {{control_id::kClose, "btn_close.png"},
                         {control_id::kMaximise, "btn_max.png"},
                         {control_id::kMinimise, "btn_min.png"},
                         {control_id::kWebsite, "icon/btn_website.png"},
                         {control_id::kUserGuide, "icon/btn_userdoc.png"},
                         {control_id::kForum, "icon/btn_bbs.png"}};
    // Each window button is an image button created with its id and image.
    for (const auto& button : windowButtons) {
        auto* control =
            dynamic_cast<MButton*>(CreateControl(QStringLiteral("MImageButton"), button.id, QRect()));
        control->SetImage(QString::fromLatin1(button.image));
    }
    const struct
    {
        int id;
        const char* icon;
    } textButtons[] = {{control_id::kSoftwareUpgrade, "icon/btn_softwareupgrade.png"},
                       {control_id::kFirmwareUpgrade, "icon/btn_firmwareupgrade.png"}};
    // The two upgrade buttons get an icon and a font here; their titles come from ApplyFrameTexts.
    for (const auto& button : textButtons) {
        auto* control =
            dynamic_cast<MButton*>(CreateControl(QStringLiteral("CTextButton"), button.id, QRect()));
        control->SetIcon(QString::fromLatin1(button.icon));
        control->SetFont({}, 14);
    }

    // The option selectors are created empty; FillOptionSelector gives them their items the first
    // time ApplyFrameTexts runs.
    for (const OptionSelector& selector : kOptionSelectors)
        CreateControl(QStringLiteral("MComboBox2"), selector.id, QRect());

    // The tabs must exist before CreatePages, which inserts one item per page table entry into
    // them.
    CreateControl(QStringLiteral("MTabCtrl"), control_id::kPageTabs, QRect());
    if (auto* tabs = Tabs())
        tabs->SetFont({}, 16);

    // Home view: the keyboard picture, the connection picture and the status line.
    MControl* home = CreateControl(QStringLiteral("MTabLayout"), control_id::kHomeView, QRect());
    // The home view's children are placed with their own rects inside the home layout, not by
    // UISize.
    auto* homePicture = dynamic_cast<MPicture*>(
        CreateControl(QStringLiteral("MPicture"), control_id::kHomePicture, QRect(400, 150, 800, 400), home));
    homePicture->SetImage(QStringLiteral("img_home.png"));
    auto* connection = dynamic_cast<MPicture*>(CreateControl(
        QStringLiteral("MPicture"), control_id::kConnectionPicture, QRect(768, 590, 64, 64), home));
    connection->SetImage(QStringLiteral("img_no_connect.png"));
    auto* status = dynamic_cast<MText*>(
        CreateControl(QStringLiteral("MText"), control_id::kStatusLabel, QRect(160, 670, 1280, 40), home));
    status->SetFont({}, 22);
    status->SetAlignment(Qt::AlignHCenter);

    auto* modelName =
        dynamic_cast<MText*>(CreateControl(QStringLiteral("MText"), control_id::kModelNameLabel, QRect()));
    modelName->SetFont({}, 14, kFontBold);
    auto* keyboardName =
        dynamic_cast<MText*>(CreateControl(QStringLiteral("MText"), control_id::kKeyboardNameLabel, QRect()));
    keyboardName->SetFont({}, 14);
    keyboardName->SetTextColor(theme::kTextDim);
}

// The factory replaces that of the entry with this item id; a page already built is cached in
// m_pages, so a factory set after building takes effect for nothing already built.
void KeyboardDlg::SetPageFactory(int itemId, PageFactory factory)
{
    for (PageSpec& entry : m_pageTable) {
        if (entry.itemId == itemId)
            entry.create = std::move(factory);
    }
}

// m_pages runs parallel to m_pageTable: index i in both is the same page, and a null entry means
// that page has not been built yet.
void KeyboardDlg::CreatePages()
{
    // Only the tabs and the pages' layouts now: a page's controls are built when it is first
    // shown, so the pages never visited cost nothing.
    MTabCtrl* tabs = Tabs();
    m_pages.clear();
    for (const PageSpec& entry : m_pageTable) {
        auto* layout =
            dynamic_cast<MTabLayout*>(CreateControl(QStringLiteral("MTabLayout"), entry.layoutId, QRect()));
        tabs->InsertItem(entry.itemId, GetText(entry.titleTextId), QString::fromLatin1(entry.icon), layout);
        m_pages.push_back(nullptr);
    }
}

// A page is built once and cached; a missing layout returns null and leaves it unbuilt. After
// InitUI and its texts, every built page, the new one included, hears OnPagesBuilt, then the
// profile bar adopts new boxes, and PageBuilt is emitted last.
ShellPage* KeyboardDlg::BuildPageAt(std::size_t index)
{
    if (index >= m_pages.size())
        return nullptr;
    if (m_pages[index] != nullptr)
        return m_pages[index].get();
    auto* layout = GetControlAs<MTabLayout>(m_pageTable[index].layoutId);
    if (layout == nullptr)
        return nullptr;
    m_pages[index] = m_pageTable[index].create(*this);
    ShellPage* page = m_pages[index].get();
    page->InitUI(*layout);
    page->ApplyTexts();
    for (const auto& built : m_pages) {
        if (built != nullptr)
            built->OnPagesBuilt();
    }
    // The shared bar takes the new page's profile box over and fills it with what the others show.
    if (m_profileBar != nullptr) {
        for (const ProfileRowIds& row : AllProfileRows()) {
            auto* box = GetControlAs<MComboBox>(row.box);
            // The IsBox check keeps a box the bar already holds from being added again each time
            // another page is built.
            if (box != nullptr && !m_profileBar->Boxes().IsBox(row.box))
                m_profileBar->Add(box, row.box, GetControl(row.moreButton));
        }
        // Newly adopted boxes get their default names in the current language at once.
        RelabelDefaultNames();
    }
    Q_EMIT PageBuilt(m_pageTable[index].itemId);
    return page;
}

// Maps an item id to its table index; an unknown id returns null and builds nothing.
ShellPage* KeyboardDlg::BuildPage(int itemId)
{
    for (std::size_t i = 0; i < m_pageTable.size(); ++i) {
        if (m_pageTable[i].itemId == itemId)
            return BuildPageAt(i);
    }
    return nullptr;
}

// Never builds: null for a page not yet built or an unknown id, and for every id before
// CreatePages has filled m_pages.
ShellPage* KeyboardDlg::PageOf(int itemId) const
{
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        if (m_pageTable[i].itemId == itemId)
            return m_pages[i].get();
    }
    return nullptr;
}

// Found from the table alone, so it answers whether or not the page was built.
const PageSpec* KeyboardDlg::SpecOf(int itemId) const
{
    for (const PageSpec& entry : m_pageTable) {
        if (entry.itemId == itemId)
            return &entry;
    }
    return nullptr;
}

// Every rect is in design coordinates; place skips ids with no control yet.
void KeyboardDlg::UISize()
{
    auto place = [this](int id, const QRect& rect) {
        if (MControl* control = GetControl(id))
            control->SetRect(rect);
    };
    // Title bar.
    place(control_id::kCaption, QRect(66, 16, 200, 36));
    place(control_id::kModelSelector, QRect(280, 17, 260, 34));
    place(control_id::kWebsite, QRect(900, 16, 36, 36));
    place(control_id::kUserGuide, QRect(940, 16, 36, 36));
    place(control_id::kForum, QRect(980, 16, 36, 36));
    place(control_id::kSoftwareUpgrade, QRect(1030, 16, 200, 36));
    place(control_id::kFirmwareUpgrade, QRect(1236, 16, 200, 36));
    place(control_id::kMinimise, QRect(1464, 16, 36, 36));
    place(control_id::kMaximise, QRect(1508, 16, 36, 36));
    place(control_id::kClose, QRect(1552, 16, 36, 36));
    // Tabs and the page area.
    place(control_id::kPageTabs, QRect(24, 72, 1552, 56));
    // All page layouts share one area under the tabs.
    for (const PageSpec& entry : m_pageTable)
        place(entry.layoutId, QRect(24, 140, 1552, 764));
    place(control_id::kHomeView, QRect(0, 68, 1600, 840));
    // Bottom bar: model and keyboard names, the device options.
    place(control_id::kModelNameLabel, QRect(24, 922, 280, 34));
    place(control_id::kKeyboardNameLabel, QRect(310, 922, 330, 34));
    // Each selector is 224 wide with an 8 gap, so they start at 656, 888, 1120 and 1352, the last
    // ending at 1576.
    int left = 656;
    for (const OptionSelector& selector : kOptionSelectors) {
        place(selector.id, QRect(left, 922, 224, 34));
        left += 232;
    }
}

MTabCtrl* KeyboardDlg::Tabs() const
{
    return GetControlAs<MTabCtrl>(control_id::kPageTabs);
}

// Does nothing before the tabs exist; otherwise the tabs are hidden and reset to the first item,
// and m_currentItem becomes the home item.
void KeyboardDlg::ShowHomeView()
{
    MTabCtrl* tabs = Tabs();
    if (tabs == nullptr)
        return;
    tabs->SetVisible(false);
    tabs->SetCurSel(0);
    if (MControl* home = GetControl(control_id::kHomeView))
        home->SetVisible(true);
    LoadBKImage(QStringLiteral("home_bkg.png"));
    SetStatusText(text_id::kStatusNoKeyboard);
    m_currentItem = page_item::kHome;
}

// A negative item id reopens m_rememberedTab; a tab index below 0 or past the last item falls back
// to 0, and ChangePage receives that tab index, not the item id.
void KeyboardDlg::ShowPages(int itemId)
{
    MTabCtrl* tabs = Tabs();
    if (tabs == nullptr)
        return;
    int index = itemId >= 0 ? tabs->FindItem(itemId) : m_rememberedTab;
    if (index < 0 || index >= tabs->GetItemCount())
        index = 0;
    if (MControl* home = GetControl(control_id::kHomeView))
        home->SetVisible(false);
    LoadBKImage(QStringLiteral("main_bkg.png"));
    tabs->SetCurSel(index);
    tabs->SetVisible(true);
    SetStatusText(text_id::kStatusNoKeyboard);
    ChangePage(index);
}

// The id is kept so ApplyTexts can fetch the text again in a new language.
void KeyboardDlg::SetStatusText(int textId)
{
    m_statusTextId = textId;
    if (auto* status = GetControlAs<MText>(control_id::kStatusLabel))
        status->SetTitle(GetText(textId));
}

// Each connection stage shows its own picture; without the picture control nothing changes.
void KeyboardDlg::SetConnectionStage(ConnectionStage stage)
{
    auto* picture = GetControlAs<MPicture>(control_id::kConnectionPicture);
    if (picture == nullptr)
        return;
    switch (stage) {
    case ConnectionStage::None:
        picture->SetImage(QStringLiteral("img_no_connect.png"));
        break;
    case ConnectionStage::Reading:
        picture->SetImage(QStringLiteral("img_no_connect1.png"));
        break;
    case ConnectionStage::Read:
        picture->SetImage(QStringLiteral("img_no_connect2.png"));
        break;
    }
}

void KeyboardDlg::SetModelName(const QString& name)
{
    if (auto* label = GetControlAs<MText>(control_id::kModelNameLabel))
        label->SetTitle(name);
}

void KeyboardDlg::SetKeyboardName(const QString& name)
{
    if (auto* label = GetControlAs<MText>(control_id::kKeyboardNameLabel))
        label->SetTitle(name);
}

// When the item count differs, as on the first fill from 0 items, the list is rebuilt and keeps
// its selection only if still in range, else item 0; with the same count only the texts change, so
// selection and data stay.
void KeyboardDlg::FillOptionSelector(int id, int firstText, int count, int firstData)
{
    auto* selector = GetControlAs<MComboBox>(id);
    if (selector == nullptr)
        return;
    if (selector->GetCount() != count) {
        const int selected = selector->GetCurSel();
        selector->ResetContent();
        for (int i = 0; i < count; ++i)
            selector->AddItem(GetText(firstText + i), firstData + i);
        selector->SetCurSel(selected >= 0 && selected < count ? selected : 0);
        return;
    }
    for (int i = 0; i < count; ++i)
        selector->SetItemText(i, GetText(firstText + i));
}

// A status id of 0 means none was set yet, and the no-keyboard text is used; only built pages get
// new texts; relabelling runs after the pages and the bar, and TextsApplied is emitted last.
void KeyboardDlg::ApplyTexts()
{
    ApplyFrameTexts();
    SetStatusText(m_statusTextId != 0 ? m_statusTextId : text_id::kStatusNoKeyboard);
    for (const auto& page : m_pages) {
        if (page != nullptr)
            page->ApplyTexts();
    }
    if (m_profileBar != nullptr)
        m_profileBar->ApplyTexts();
    RelabelDefaultNames();
    Q_EMIT TextsApplied();
}

// exit_mode is read on every call, and 0 without settings, so a changed value shows at the next
// text pass.
void KeyboardDlg::ApplyFrameTexts()
{
    if (auto* caption = GetControlAs<MText>(control_id::kCaption))
        caption->SetTitle(GetText(text_id::kSectionCaption, text_id::kCaptionMainWindow));
    // "exit_mode" 2 is never stored by the program, but a hand-edited value shows the other tip.
    const int exitMode =
        m_services.settings != nullptr ? m_services.settings->ReadSetting(setting_name::kExitMode) : 0;
    if (MControl* close = GetControl(control_id::kClose))
        close->SetTooltip(GetText(exitMode == kExitModeAlternateTooltip ? text_id::kTooltipCloseExitModeTwo
                                                                        : text_id::kTooltipClose));
    for (const FrameTooltip& tip : kFrameTooltips) {
        if (MControl* control = GetControl(tip.id))
            control->SetTooltip(GetText(tip.textId));
    }
    if (auto* software = GetControlAs<MButton>(control_id::kSoftwareUpgrade))
        software->SetTitle(GetText(text_id::kButtonSoftwareUpdate));
    if (auto* firmware = GetControlAs<MButton>(control_id::kFirmwareUpgrade))
        firmware->SetTitle(GetText(text_id::kButtonFirmwareUpdate));
    for (const OptionSelector& selector : kOptionSelectors)
        FillOptionSelector(selector.id, selector.firstText, selector.count, selector.firstData);
    // Tab texts are found by item id through SpecOf; a tab with no table entry keeps its text.
    if (MTabCtrl* tabs = Tabs()) {
        for (int i = 0; i < tabs->GetItemCount(); ++i) {
            if (const PageSpec* entry = SpecOf(tabs->GetItemId(i)))
                tabs->SetItemText(i, GetText(entry->titleTextId));
        }
    }
}

// On the first pass the item text becomes the stored source. On later passes, while the text still
// equals the label last shown, the label is recomputed from that source, not from the previous
// language's label; a text that differs, from a renamed or refilled item, becomes the new source.
void KeyboardDlg::RelabelDefaultNames()
{
    const QString profileWord = GetText(text_id::kProfileNamePrefix);
    for (const int id : kProfileBoxIds) {
        auto* box = GetControlAs<MComboBox>(id);
        if (box == nullptr)
            continue;
        for (int i = 0; i < box->GetCount(); ++i) {
            // Relabel from the name as stored, not from the last language's label: a default
            // name shown in a language whose word is not a built-in prefix stays a default name.
            QString source = box->itemData(i, kSourceNameRole).toString();
            const QString shown = box->itemData(i, kShownNameRole).toString();
            if (source.isEmpty() || box->itemText(i) != shown)
                source = box->itemText(i);
            const QString label = ReplaceDefaultPrefix(source, DefaultProfilePrefixes(), profileWord);
            box->SetItemText(i, label);
            box->setItemData(i, source, kSourceNameRole);
            box->setItemData(i, label, kShownNameRole);
        }
    }
}

} // namespace kx
