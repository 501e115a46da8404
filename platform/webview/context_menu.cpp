/*
 * Hooks the view's "context-menu" signal and edits WebKit's proposed menu in place before it is
 * shown, judging entries by their stock action, not their label.
 */
#include "platform/webview/context_menu.hpp"

#include <webkit2/webkit2.h>

#include <vector>

namespace velmora::shell {
namespace {

bool is_editing_entry(WebKitContextMenuAction action) {
  switch (action) {
    case WEBKIT_CONTEXT_MENU_ACTION_CUT:
    case WEBKIT_CONTEXT_MENU_ACTION_COPY:
    case WEBKIT_CONTEXT_MENU_ACTION_PASTE:
    case WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL: return true;
    default: return false;
  }
}

// TRUE: no menu at all.
gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult* hit, gpointer) {
  if (!webkit_hit_test_result_context_is_editable(hit)) return TRUE;
  // Entries are collected first and removed afterwards, because removing one during the walk would
  // change the list that item->next follows.
  std::vector<WebKitContextMenuItem*> dropped;
  for (GList* item = webkit_context_menu_get_items(menu); item; item = item->next) {
    auto* entry = WEBKIT_CONTEXT_MENU_ITEM(item->data);
    // Separators and input-method entries carry no stock action.
    if (webkit_context_menu_item_is_separator(entry) ||
        !is_editing_entry(webkit_context_menu_item_get_stock_action(entry)))
      dropped.push_back(entry);
  }
  for (auto* entry : dropped) webkit_context_menu_remove(menu, entry);
  // With nothing left, TRUE suppresses the empty menu; otherwise FALSE lets WebKit show what
  // remains.
  return webkit_context_menu_get_n_items(menu) == 0;
}

}  // namespace

void limit_context_menu(WebKitWebView* view) {
  g_signal_connect(view, "context-menu", G_CALLBACK(on_context_menu), nullptr);
}

}  // namespace velmora::shell
