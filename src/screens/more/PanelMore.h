#pragma once
// PanelMore: a panel of fixed buttons, each naming one game's store id, and a close button
// that brings the bottom banner back.
#include "engine/core/Engine.h"

#include <string>

class PanelMore : public qb::Component {
public:
    /// Opens "market://details?id=" + ButtonName (the store id bound to the button).
    void ClickMoreApp(std::string ButtonName);
    /// Shows the bottom banner again, then hides the panel.
    void CloseMoreApp();
};
