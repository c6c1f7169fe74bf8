// Real photo files for the end-to-end flows, drawn with Debian's ImageMagick.
import { execFileSync } from "node:child_process";
import { mkdirSync, writeFileSync } from "node:fs";
import path from "node:path";

const MAGICK = "/usr/bin/convert";

// Each entry: a file name; image formats get a small gradient picture in their
// format, anything else (camera raw files) gets bytes that no viewer can draw.
export function makePhotoFolder(folder, names) {
  mkdirSync(folder, { recursive: true });
  names.forEach((name, index) => {
    const file = path.join(folder, name);
    const extension = path.extname(name).slice(1).toLowerCase();
    if (["jpg", "jpeg", "png", "webp", "bmp", "gif"].includes(extension)) {
      const hue = (index * 47) % 360;
      execFileSync(MAGICK, [
        "-size",
        "96x72",
        `gradient:hsl(${hue},70%,55%)-hsl(${(hue + 120) % 360},60%,25%)`,
        "-depth",
        "8",
        file,
      ]);
    } else {
      writeFileSync(file, Buffer.from(`not an image ${index}`));
    }
  });
  return folder;
}
