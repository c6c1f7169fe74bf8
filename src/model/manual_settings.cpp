#include "model/manual_settings.h"

namespace luia {

ManualEditSettings default_manual_settings() { return ManualEditSettings{}; }

}  // namespace luia
