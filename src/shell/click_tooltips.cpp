/*
 * Keeps a flag in each view's object data: a button press sets it and pointer motion clears it.
 * While it is set, tooltip queries that come from the mouse are stopped before the web view
 * answers them.
 */
#include "shell/click_tooltips.h"

namespace luia {
namespace {

constexpr const char* CLICKED_SINCE_MOTION = "luia-clicked-since-motion";

void set_clicked(GtkWidget* view, bool clicked) {
    // The flag is stored as pointer 1 or 0, so reading it gives null both when it was cleared and
    // when it was never set.
    g_object_set_data(G_OBJECT(view), CLICKED_SINCE_MOTION, GINT_TO_POINTER(clicked ? 1 : 0));
}

}  // namespace

void hide_tooltips_on_click(GtkWidget* view) {
    g_signal_connect(view, "button-press-event", G_CALLBACK(+[](GtkWidget* self, GdkEvent*, gpointer) {
                         set_clicked(self, true);
                         // Returning FALSE passes the press on to the web view.
                         return FALSE;
                     }),
                     nullptr);
    g_signal_connect(view, "motion-notify-event", G_CALLBACK(+[](GtkWidget* self, GdkEvent*, gpointer) {
                         set_clicked(self, false);
                         return FALSE;
                     }),
                     nullptr);
    // Runs before the web view's own answer, which still holds the text of
    // the element under the pointer when the click came.
    g_signal_connect(view, "query-tooltip",
                     G_CALLBACK(+[](GtkWidget* self, gint, gint, gboolean keyboard, GtkTooltip*, gpointer) {
                         // Tooltips asked for from the keyboard are still shown.
                         if (!keyboard && g_object_get_data(G_OBJECT(self), CLICKED_SINCE_MOTION))
                             g_signal_stop_emission_by_name(self, "query-tooltip");
                         return FALSE;
                     }),
                     nullptr);
}

}  // namespace luia
