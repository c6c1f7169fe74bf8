/*
 * Reads a dialog's button row the way a user sees it. shown_buttons finds the Cancel button (OK
 * when there is none), takes the visible buttons beside it, orders them by their allocated x and
 * keeps each one's label text. in_desktop_order turns a Cancel-first list into the order the GTK
 * alternative-button-order setting gives, so a test can compare the two.
 */
#include "shown_buttons.h"

#include <algorithm>
#include <utility>

namespace luia::testing {
namespace {

// Joins the text of every label under widget, depth first; a widget that is neither a label nor a
// container adds nothing.
std::string shown_text(GtkWidget* widget) {
    if (GTK_IS_LABEL(widget)) return gtk_label_get_text(GTK_LABEL(widget));
    if (!GTK_IS_CONTAINER(widget)) return {};
    std::string text;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* child = children; child; child = child->next) text += shown_text(GTK_WIDGET(child->data));
    g_list_free(children);
    return text;
}

}  // namespace

std::vector<std::string> shown_buttons(GtkDialog* dialog) {
    GtkWidget* cancel = gtk_dialog_get_widget_for_response(dialog, GTK_RESPONSE_CANCEL);
    if (!cancel) cancel = gtk_dialog_get_widget_for_response(dialog, GTK_RESPONSE_OK);
    if (!cancel) return {};
    // The Cancel or OK widget only locates the row: all of its parent's children are read.
    GList* children = gtk_container_get_children(GTK_CONTAINER(gtk_widget_get_parent(cancel)));
    std::vector<std::pair<int, std::string>> placed;
    for (GList* item = children; item; item = item->next) {
        if (!GTK_IS_BUTTON(item->data) || !gtk_widget_get_visible(GTK_WIDGET(item->data))) continue;
        GtkAllocation box;
        gtk_widget_get_allocation(GTK_WIDGET(item->data), &box);
        placed.emplace_back(box.x, shown_text(GTK_WIDGET(item->data)));
    }
    g_list_free(children);
    // Pairs sort by x first, so the texts come out left to right.
    std::sort(placed.begin(), placed.end());
    std::vector<std::string> texts;
    for (auto& [x, text] : placed) texts.push_back(std::move(text));
    return texts;
}

std::vector<std::string> in_desktop_order(std::vector<std::string> cancel_first) {
    gboolean alternative_order = FALSE;
    g_object_get(gtk_settings_get_default(), "gtk-alternative-button-order", &alternative_order, nullptr);
    if (alternative_order) std::reverse(cancel_first.begin(), cancel_first.end());
    return cancel_first;
}

}  // namespace luia::testing
