// The small menu of --simulate mode: a badge on the main window that says the keyboards are
// simulated and lets the user plug and unplug them, press a key to a depth and switch layers.
#pragma once

#include <QObject>

class QMenu;
class QToolButton;
class QWidget;

namespace kx {

class Simulator;

class SimulatorMenu final : public QObject
{
    Q_OBJECT

public:
    // Puts the badge on the window; the simulator must outlive the window.
    SimulatorMenu(Simulator& simulator, QWidget& window);

    // Re-reads the texts after a language change.
    void ApplyTexts();

private:
    void RebuildMenu();
    void ShowPressKeyDialog(int keyboardIndex);

    Simulator& m_simulator;
    QWidget& m_window;
    QToolButton* m_badge = nullptr;
    QMenu* m_menu = nullptr;
};

} // namespace kx
