// A custom-key page on an offscreen dialog over the real key and profile logic, a temporary
// store and a simulated link without a keyboard; posted view calls wait for Flush.
#pragma once

#include "app/pages/custom_key/custom_key_panel.h"
#include "app/pages/custom_key/deferred_page_views.h"
#include "device/device_link.h"
#include "device/manual_clock.h"
#include "features/profiles/key_profile_core.h"
#include "gui/profile_bar/profile_bar.h"
#include "gui/widgets/m_dialog.h"
#include "gui/widgets/tab_controls.h"
#include "keyboard/keyboard_model.h"
#include "keys/key_page_fakes.h"
#include "platform/program_folders.h"
#include "sim/sim_transport.h"
#include "store/keyboard_db.h"
#include "support/shipped_texts.h"
#include "support/temp_folder.h"
#include "texts/language_texts.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <memory>

namespace kx::test {

// The window around the page: hands every notification to the profile bar, then the panel, as
// the shell does.
class PanelHost final : public MDialog
{
public:
    CustomKeyPanel* panel = nullptr;
    ProfileBar* bar = nullptr;

protected:
    void OnMessage(int id, int code, int value, const QString& text) override
    {
        if (bar != nullptr && bar->OnMessage(id, code, value, text))
            return;
        if (panel != nullptr)
            panel->OnMessage(id, code, value, text);
    }
};

struct AskedMessage
{
    QString message;
    QString title;
    int style = -1;
};

class KeyPageFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_db.OpenModelDatabase(m_folder.Path(), QStringLiteral("VX20 Ultra")));
        for (const KeyItem& item : ShippedLayoutKeyItems("vx20_ultra"))
            m_model.AddKeyItem(item);

        CustomKeyPanelHooks hooks;
        hooks.showWaitDialog = [this] { ++m_waitDialogs; };
        hooks.messageBox = [this](const QString& message, const QString& title, int style) {
            m_asked.push_back({message, title, style});
            return m_answer;
        };
        // As the window does: the logic labels the model, the page's picture shows it.
        m_core.editor.SetPictures(&m_model, {});
        // The macro table (8) and the device options (14) are other features' tasks; the bundle
        // asks for them as these do.
        m_core.editor.SetRequests({[this] { m_tasks.push_back(8); }, [this] { m_tasks.push_back(14); }});
        hooks.pictureModel = &m_model;
        m_layout = dynamic_cast<MTabLayout*>(
            m_host.CreateControl(QStringLiteral("MTabLayout"), 55, QRect(0, 0, 1552, 764)));
        ASSERT_NE(m_layout, nullptr);
        m_panel = std::make_unique<CustomKeyPanel>(m_host, *m_layout, m_core, hooks);
        m_views.Attach(m_panel.get());
        m_host.panel = m_panel.get();

        ProfileBarHooks barHooks;
        barHooks.showWaitDialog = hooks.showWaitDialog;
        barHooks.messageBox = hooks.messageBox;
        barHooks.chooseCommand = [this](const std::vector<ProfileMenuItem>& items, const QPoint&) {
            m_menus.push_back(items);
            return m_menuChoice;
        };
        m_bar = std::make_unique<ProfileBar>(m_host, m_core.manager, m_core.list, m_core.state, barHooks);
        m_bar->Add(m_panel->ProfileBox(), 85, m_host.GetControl(86));
        m_views.AttachProfileBar(m_bar.get());
        m_host.bar = m_bar.get();
        m_host.resize(1600, 800);
        m_host.show();
    }

    void TearDown() override
    {
        m_host.panel = nullptr;
        m_host.bar = nullptr;
        m_views.Attach(nullptr);
        m_views.AttachProfileBar(nullptr);
    }

    // The first start: three profiles with their rows, the first shown in the boxes.
    void LoadProfiles()
    {
        m_core.loader.LoadProfiles();
        Flush();
        m_tasks.clear();
    }
    void Flush()
    {
        m_dispatcher.Flush();
        QApplication::processEvents();
    }
    KeyAssignmentRecord Row(int layer, int keyCode)
    {
        KeyAssignmentRecord row;
        EXPECT_TRUE(m_db.GetKeyAssignment(m_core.state.pageProfile, layer, keyCode, row));
        return row;
    }
    std::vector<int> TakeTasks()
    {
        std::vector<int> taken;
        taken.swap(m_tasks);
        return taken;
    }

    TempFolder m_folder;
    test::ShippedEnglishTexts m_texts;
    ManualClock m_clock;
    SimTransport m_sim{m_clock};
    DeviceLink m_link{m_sim, m_clock};
    KeyboardDB m_db;
    PendingDispatcher m_dispatcher;
    DeferredPageViews m_views;
    std::vector<int> m_tasks;
    KeyboardModel m_model;
    KeyProfileCore m_core{{m_db, m_link, m_clock, m_dispatcher, m_views, m_views,
                           [this](Task task) { m_tasks.push_back(task.code); },
                           [](int id) { return GetText(id); }, KeyItemsOfPicture(m_model)}};

    PanelHost m_host;
    MTabLayout* m_layout = nullptr;
    std::unique_ptr<CustomKeyPanel> m_panel;
    std::unique_ptr<ProfileBar> m_bar;
    int m_waitDialogs = 0;
    std::vector<AskedMessage> m_asked;
    int m_answer = kModalCancel;
    std::vector<std::vector<ProfileMenuItem>> m_menus;
    int m_menuChoice = 0;
};

} // namespace kx::test
