#include "export/export_renderer.h"

#include <algorithm>

#include "export/exif_orientation.h"
#include "export/export_file.h"
#include "export/image_decoders.h"
#include "export/orientation.h"
#include "export/photo_file.h"
#include "export/photo_memory.h"
#include "export/pixel_pipeline.h"
#include "export/render_errors.h"

namespace luia {

Status render_export_photo(const Photo& photo, const ManualEditSettings& settings,
                           const std::filesystem::path& target, RenderScratch& scratch,
                           const AdmitPhoto& admit) {
    if (std::find(EXPORTABLE_EXTENSIONS.begin(), EXPORTABLE_EXTENSIONS.end(), photo.extension) ==
        EXPORTABLE_EXTENSIONS.end())
        return fail(NOT_EXPORTABLE);

    auto file = read_photo_file(std::filesystem::path(photo.path), scratch.file);
    if (!file) return std::unexpected(file.error());

    auto info = read_image_header(file->format, file->bytes);
    if (!info) return fail_with(PREPARE_FAILED, info.error());

    auto orientation = read_orientation(file->format, file->bytes);
    if (!orientation) return fail_with(ORIENTATION_FAILED, orientation.error());
    if (admit) admit(photo_memory_need(*info, *orientation));

    const RgbaView decoded{scratch.decoded.reserve(info->width * info->height * 4), info->width, info->height};
    if (!decoded.pixels) return fail_with(OPEN_FAILED, OUT_OF_MEMORY);
    if (auto done = decode_image(file->format, file->bytes, *info, decoded.pixels); !done)
        return fail_with(OPEN_FAILED, done.error());
    const std::optional<RgbaView> upright = apply_orientation(*orientation, decoded, scratch.turned);
    if (!upright) return fail_with(OPEN_FAILED, OUT_OF_MEMORY);

    render_export_pixels(*upright, settings);
    auto encoded = encode_jpeg(*upright, EXPORT_JPEG_QUALITY, scratch.jpeg);
    if (!encoded) return fail_with(SAVE_FAILED, encoded.error());
    return write_export_file(target, *encoded);
}

Status render_export_photo(const Photo& photo, const ManualEditSettings& settings,
                           const std::filesystem::path& target) {
    RenderScratch scratch;
    return render_export_photo(photo, settings, target, scratch);
}

}  // namespace luia
