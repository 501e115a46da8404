#pragma once
// The web view's context menu, cut down to a desktop program's: the editing entries of a
// text field (Cut, Copy, Paste, Select All) and nothing elsewhere. WebKit's own menu is a
// browser's (Back, Forward, Stop, Reload, Inspect): Reload would restart the interface
// under the user, and in the kiosk drop the sensor and the patient's flow.

typedef struct _WebKitWebView WebKitWebView;

namespace velmora::shell {

// Main thread: from now on `view` shows only that menu.
void limit_context_menu(WebKitWebView* view);

}  // namespace velmora::shell
