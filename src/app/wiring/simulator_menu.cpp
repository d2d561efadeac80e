// The --simulate badge and its menu.
#include "app/wiring/simulator_menu.h"

#include "gui/widgets/manager.h"
#include "keyboard/key_name.h"
#include "keyboard/layout_file.h"
#include "platform/program_folders.h"
#include "sim/sim_macro_player.h"
#include "sim/simulator.h"
#include "texts/language_texts.h"
#include "texts/text_ids.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace kx {

namespace {

// The layer submenu lists layers 0 to 7, and each item passes its own index to SwitchLayer.
constexpr int kLayerCount = 8;
// The bank submenu lists banks 0 to 3 in the same way, passing each index to SwitchBank.
constexpr int kBankCount = 4;
// The dialog works in millimetres while the simulator takes hundredths, so 1.5 mm is sent as 150.
constexpr int kHundredthsPerMillimetre = 100;
// Where the badge sits on the 1600 x 970 frame: the top bar, right of the model selector.
constexpr QRect kBadgeRect(600, 22, 150, 32);

// Multiplies every edge by the UI scale and rounds each one; at scale 1.25 the badge rect (600,
// 22, 150, 32) becomes (750, 28, 188, 40), since 27.5 and 187.5 round up.
QRect Scaled(const QRect& rect)
{
    const double scale = Manager::GetUiScale();
    return QRect(qRound(rect.x() * scale), qRound(rect.y() * scale), qRound(rect.width() * scale),
                 qRound(rect.height() * scale));
}

// The keys of the simulated keyboard's model, from its layout file, with their names.
std::vector<LayoutKey> KeysOfModel(const QString& modelKey)
{
    // The layout file is found from the program folder and the model key that the simulated
    // keyboard reports.
    return ReadLayoutKeys(LayoutFilePath(ProgramFolder(), modelKey));
}

} // namespace

// The menu object is parented to the window, so Qt deletes it together with the window; the badge
// is a child of the window, and the menu is a child of the badge.
SimulatorMenu::SimulatorMenu(Simulator& simulator, QWidget& window)
    : QObject(&window), m_simulator(simulator), m_window(window)
{
    m_badge = new QToolButton(&window);
    m_badge->setObjectName(QStringLiteral("simulatorBadge"));
    // With InstantPopup, a click on the badge opens the menu directly rather than triggering a
    // default action.
    m_badge->setPopupMode(QToolButton::InstantPopup);
    m_badge->setStyleSheet(
        QStringLiteral("QToolButton#simulatorBadge { color: #101418; background: #f2b233; border-radius: 6px;"
                       " font-weight: bold; padding: 2px 10px; }"
                       "QToolButton#simulatorBadge::menu-indicator { image: none; }"));
    m_menu = new QMenu(m_badge);
    m_badge->setMenu(m_menu);
    // The badge is placed by absolute geometry on the frame, not by a layout, so it has to be
    // scaled by hand.
    m_badge->setGeometry(Scaled(kBadgeRect));
    // The menu stays empty until its first opening, and it is refilled every time it is opened.
    connect(m_menu, &QMenu::aboutToShow, this, &SimulatorMenu::RebuildMenu);
    ApplyTexts();
    m_badge->show();
    // Raising the badge keeps it above sibling widgets that were created earlier, such as the top
    // bar.
    m_badge->raise();
}

void SimulatorMenu::ApplyTexts()
{
    m_badge->setText(GetText(text_id::kSimMenuBadge));
    m_badge->setToolTip(GetText(text_id::kSimMenuButton));
}

// Rebuilt each time it opens, so plug states and texts are always current.
void SimulatorMenu::RebuildMenu()
{
    m_menu->clear();
    for (int i = 0; i < m_simulator.KeyboardCount(); ++i) {
        const QString name = m_simulator.DisplayName(i);
        // A heading is added only when there are several keyboards, so the menu for a single
        // keyboard has no section titles.
        if (m_simulator.KeyboardCount() > 1)
            m_menu->addSection(name);
        const bool plugged = m_simulator.IsPlugged(i);
        QAction* plug =
            m_menu->addAction(GetText(plugged ? text_id::kSimMenuUnplug : text_id::kSimMenuPlug).arg(name));
        // The plug state is captured when the menu is built; because the menu is rebuilt on each
        // opening, the action always matches its label.
        connect(plug, &QAction::triggered, this, [this, i, plugged] {
            if (plugged)
                m_simulator.Unplug(i);
            else
                m_simulator.Plug(i);
        });
        // A keyboard restarted into its bootloader for a firmware update: pull it out half way
        // through the flash, or plug it in again still in its bootloader.
        if (m_simulator.HasBootloader(i) && !plugged) {
            // Bootloader actions appear only while the keyboard itself is unplugged.
            const bool bootloaderPlugged = m_simulator.IsBootloaderPlugged(i);
            QAction* bootloader = m_menu->addAction(
                GetText(bootloaderPlugged ? text_id::kSimMenuUnplugBootloader : text_id::kSimMenuPlugBootloader)
                    .arg(name));
            connect(bootloader, &QAction::triggered, this, [this, i, bootloaderPlugged] {
                if (bootloaderPlugged)
                    m_simulator.UnplugBootloader(i);
                else
                    m_simulator.PlugBootloader(i);
            });
        }
        QAction* press = m_menu->addAction(GetText(text_id::kSimMenuPressKey));
        // These actions stay listed while the keyboard is unplugged, but they are disabled.
        press->setEnabled(plugged);
        connect(press, &QAction::triggered, this, [this, i] { ShowPressKeyDialog(i); });
        QMenu* layers = m_menu->addMenu(GetText(text_id::kSimMenuSwitchLayer));
        layers->setEnabled(plugged);
        for (int layer = 0; layer < kLayerCount; ++layer) {
            QAction* item = layers->addAction(GetText(text_id::kSimMenuLayerItem).arg(layer));
            connect(item, &QAction::triggered, this, [this, i, layer] { m_simulator.SwitchLayer(i, layer); });
        }
        QMenu* banks = m_menu->addMenu(GetText(text_id::kSimMenuSwitchBank));
        banks->setEnabled(plugged);
        for (int bank = 0; bank < kBankCount; ++bank) {
            QAction* item = banks->addAction(GetText(text_id::kSimMenuBankItem).arg(bank));
            connect(item, &QAction::triggered, this, [this, i, bank] { m_simulator.SwitchBank(i, bank); });
        }
        QAction* calibrate = m_menu->addAction(GetText(text_id::kSimMenuCalibrate));
        calibrate->setEnabled(plugged);
        connect(calibrate, &QAction::triggered, this, [this, i] { m_simulator.PressEveryKeyToTheBottom(i); });
    }
}

void SimulatorMenu::ShowPressKeyDialog(int keyboardIndex)
{
    // If there is no keyboard at this index, no dialog is shown.
    const std::shared_ptr<SimKeyboard> keyboard = m_simulator.Keyboard(keyboardIndex);
    if (!keyboard)
        return;
    // The dialog lives on the stack, and every widget created with it as parent is deleted when
    // this function returns.
    QDialog dialog(&m_window);
    dialog.setWindowTitle(GetText(text_id::kSimPressKeyTitle));
    auto* keys = new QComboBox(&dialog);
    for (const LayoutKey& key : KeysOfModel(QString::fromStdString(keyboard->Model().modelKey))) {
        // When KeyName returns an empty name, the key's description from the layout file is shown
        // instead; the key code is stored as the item's data.
        const QString name = KeyName(key.code).isEmpty() ? key.desc : KeyName(key.code);
        keys->addItem(name, key.code);
    }
    auto* depth = new QDoubleSpinBox(&dialog);
    const int travel = m_simulator.TravelLength(keyboardIndex);
    // The range runs from 0 to the key's full travel; for example, a travel of 400 gives a maximum
    // of 4.00 mm and a starting value of 2.00 mm.
    depth->setRange(0.0, travel / double(kHundredthsPerMillimetre));
    depth->setSingleStep(0.1);
    depth->setDecimals(2);
    depth->setValue(depth->maximum() / 2);

    auto* form = new QFormLayout(&dialog);
    form->addRow(GetText(text_id::kSimPressKeyKey), keys);
    form->addRow(GetText(text_id::kSimPressKeyDepth), depth);
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* press = buttons->addButton(GetText(text_id::kSimMenuPressKey), QDialogButtonBox::ActionRole);
    QPushButton* release =
        buttons->addButton(GetText(text_id::kSimPressKeyRelease), QDialogButtonBox::ActionRole);
    buttons->addButton(QDialogButtonBox::Close);
    form->addRow(buttons);

    // A key bound to a macro shows what the keyboard plays.
    auto* played = new QLabel(&dialog);
    played->setObjectName(QStringLiteral("simulatorMacroPlay"));
    played->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Inserting at row 2 places the label after the key and depth rows and above the buttons.
    form->insertRow(2, played);
    // The number of macro plays is counted before the press, so the label changes only when this
    // press added a play, and it then shows the newest one.
    auto pressAt = [this, keyboardIndex, keys, keyboard, played](double millimetres) {
        const std::size_t before = keyboard->MacroPlays().size();
        m_simulator.PressKey(keyboardIndex, keys->currentData().toInt(),
                             qRound(millimetres * kHundredthsPerMillimetre));
        const std::vector<sim::MacroPlay> plays = keyboard->MacroPlays();
        if (plays.size() > before)
            played->setText(QStringLiteral("macro index %1:\n%2")
                                .arg(plays.back().index)
                                .arg(QString::fromStdString(sim::DescribeMacroSteps(plays.back().steps))));
    };
    connect(press, &QPushButton::clicked, &dialog, [pressAt, depth] { pressAt(depth->value()); });
    // Release is a press at depth 0.
    connect(release, &QPushButton::clicked, &dialog, [pressAt] { pressAt(0.0); });
    // Only the Close button has the reject role, so Press and Release leave the dialog open.
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // The lambdas hold raw pointers to the dialog's children, and they are safe only because the
    // dialog is their connection context and disconnects them when it is destroyed.
    dialog.exec();
}

} // namespace kx
