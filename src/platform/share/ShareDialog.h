#pragma once
// ShareDialog: the game's side of a phone's native share sheet.
//
// Share() logs the request ("Share: " + subject), puts the subject and text on the system
// clipboard when the front end offers one (desktop: SDL), and opens a small dialog over the
// current scene with the chooser title, the text, a line saying whether it was copied and a
// Close button (Escape closes it too). Nothing is run and nothing leaves the game: the text
// is only shown and copied. The dialog belongs to the scene it opened in.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>

namespace qb {
class Engine;
class Text;
} // namespace qb

namespace qb::share {

struct ShareRequest {
    std::string subject;
    std::string text;
    std::string chooserTitle;
};

class ShareDialog : public Component {
public:
    static constexpr int kSortingOrder = 31000;

    /// Opens the dialog (replacing an open one) and copies the text. Returns the dialog.
    static ShareDialog* Share(Engine& engine, const ShareRequest& request);
    /// The open dialog of the loaded scenes, or nullptr.
    static ShareDialog* Current(Engine& engine);

    const ShareRequest& request() const { return request_; }
    bool copied() const { return copied_; }
    void Close();

private:
    void Build();
    ShareRequest request_;
    bool copied_ = false;
};

} // namespace qb::share
