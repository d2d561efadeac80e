// The lighting page: light modes, per-key colours and music lighting.
#pragma once

#include "app/pages/shell_page.h"

namespace kx {

class KeyboardModel;

class LightingPage : public ShellPage
{
public:
    // picture: the model of the page's keyboard picture (null: an empty picture).
    explicit LightingPage(PageHost& host, KeyboardModel* picture = nullptr)
        : ShellPage(host), m_pictureModel(picture)
    {
    }

    void InitUI(MTabLayout& layout) override;
    void OnMessage(int id, int code, int value, const QString& text) override;

private:
    KeyboardModel* m_pictureModel = nullptr;
};

} // namespace kx
