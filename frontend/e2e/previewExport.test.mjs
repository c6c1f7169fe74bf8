// The pre-edit preview against the export of the same photo with the same
// look: the canvas read back, and the exported JPEG reduced to the canvas's
// size by area average, differ by little more than the route to the canvas
// alone gives with the default look (a scaled JPEG form smoothed into the
// canvas), in the mean over the image and in the worst 16 x 16 block.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, readdirSync } from "node:fs";
import path from "node:path";
import { test } from "node:test";
import {
  createAccount,
  createProject,
  importFolder,
  invoke,
  navEntry,
  openPage,
  storedProject,
  useTestHost,
} from "./support/flows.mjs";

const MAGICK = "/usr/bin/convert";
const [WIDTH, HEIGHT] = [1440, 1080];
const BLOCK = 16;

function hslByte(h, s, l) {
  const c = (1 - Math.abs(2 * l - 1)) * s;
  const x = c * (1 - Math.abs(((h / 60) % 2) - 1));
  const [r, g, b] =
    h < 60
      ? [c, x, 0]
      : h < 120
        ? [x, c, 0]
        : h < 180
          ? [0, c, x]
          : h < 240
            ? [0, x, c]
            : h < 300
              ? [x, 0, c]
              : [c, 0, x];
  return [r, g, b].map((v) => Math.round((v + l - c / 2) * 255));
}

/**
 * A hue sweep fading toward pale, a grey ramp, near-whites, saturated discs on
 * a dark ground, and under them stripes of green and red 16 pixels wide: hue
 * edges, where a source with less chroma than the photo mixes the two.
 */
function syntheticPhoto() {
  const data = Buffer.alloc(WIDTH * HEIGHT * 4);
  const discs = [0, 30, 60, 120, 180, 240, 280, 320].map((hue, i) => ({ hue, x: 90 + i * 180, y: 900 }));
  for (let y = 0; y < HEIGHT; y += 1) {
    for (let x = 0; x < WIDTH; x += 1) {
      let rgb;
      if (y < 360) rgb = hslByte((x / WIDTH) * 360, 1 - (y / 360) * 0.7, 0.5);
      else if (y < 540) rgb = Array(3).fill(Math.round((x / (WIDTH - 1)) * 255));
      else if (y < 720) {
        const v = 228 + (x / (WIDTH - 1)) * 27;
        const tint = Math.floor((y - 540) / 45);
        rgb = [v - (tint === 1) * 6, v - (tint === 2) * 6, v - (tint === 3) * 6].map(Math.round);
      } else if (y >= 990) {
        rgb = hslByte(Math.floor(x / 16) % 2 ? 0 : 120, 0.85, 0.5);
      } else {
        const disc = discs.find((d) => (x - d.x) ** 2 + (y - d.y) ** 2 < 70 ** 2);
        rgb = disc
          ? hslByte(disc.hue, 0.85, 0.5)
          : [40 + (y - 720) / 8, 44 + (y - 720) / 8, 52 + (y - 720) / 8].map(Math.round);
      }
      data.set([...rgb, 255], (y * WIDTH + x) * 4);
    }
  }
  return data;
}

const env = useTestHost((work) => {
  const folder = path.join(work, "fotos");
  mkdirSync(folder, { recursive: true });
  execFileSync(MAGICK, ["-size", `${WIDTH}x${HEIGHT}`, "-depth", "8", "rgba:-", path.join(folder, "teste.png")], {
    input: syntheticPhoto(),
  });
});

const LOOKS = [
  ["default", {}],
  ["contrast +60", { contrast: 60 }],
  ["saturation +60", { saturation: 60 }],
  ["tint +60", { tint: 60 }],
  ["tint -60", { tint: -60 }],
  ["blue hue +60", { hsl: { blue: { hue: 60 } } }],
  ["red saturation +60", { hsl: { red: { saturation: 60 } } }],
  ["green luminance -60", { hsl: { green: { luminance: -60 } } }],
  ["two bands", { hsl: { red: { saturation: 60 }, blue: { hue: 60 } } }],
  [
    "combined",
    {
      exposure: 15,
      contrast: 35,
      highlights: -30,
      shadows: 25,
      temperature: 25,
      tint: 20,
      vibrance: 30,
      saturation: 20,
      shadowsHue: 210,
      shadowsSaturation: 35,
      highlightsSaturation: 30,
      colorBalance: 50,
      studioLight: 40,
      vignette: 30,
      hsl: { orange: { saturation: 30, luminance: 10 }, blue: { hue: -40, saturation: 30 } },
    },
  ],
];

/** The canvas's bytes once a render has painted and no other follows within 400 ms. */
async function settledCanvas(page, previous) {
  const read = () =>
    page.evaluate(() => {
      const canvas = document.querySelector(".manual-preview-canvas.ready");
      if (!canvas) return null;
      const { data } = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height);
      let text = "";
      for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode(...data.subarray(i, i + 0x8000));
      return { width: canvas.width, height: canvas.height, base64: btoa(text) };
    });
  let last = null;
  for (const end = Date.now() + 20000; Date.now() < end;) {
    const now = await read();
    if (now && now.base64 !== previous && last && now.base64 === last.base64) {
      return { width: now.width, height: now.height, data: Buffer.from(now.base64, "base64"), base64: now.base64 };
    }
    last = now;
    await new Promise((resolve) => setTimeout(resolve, 400));
  }
  throw new Error("the preview did not settle on a new render");
}

/** The RGBA bytes of an image file as Debian's ImageMagick decodes it. */
function decoded(file) {
  const [width, height] = execFileSync("/usr/bin/identify", ["-format", "%w %h", file], { encoding: "utf8" })
    .split(" ")
    .map(Number);
  return { width, height, data: execFileSync(MAGICK, [file, "-depth", "8", "rgba:-"], { maxBuffer: 1 << 26 }) };
}

/** The image reduced by a whole factor, each pixel the average of its block. */
function areaAverage(image, width, height) {
  const f = image.width / width;
  assert.ok(
    Number.isInteger(f) && image.height / height === f,
    `${image.width}x${image.height} onto ${width}x${height}`,
  );
  const out = new Float64Array(width * height * 3);
  for (let y = 0; y < image.height; y += 1) {
    for (let x = 0; x < image.width; x += 1) {
      const o = (Math.floor(y / f) * width + Math.floor(x / f)) * 3;
      for (let c = 0; c < 3; c += 1) out[o + c] += image.data[(y * image.width + x) * 4 + c] / (f * f);
    }
  }
  return out;
}

/** Mean level difference over the image and over its worst 16 x 16 block. */
function difference(canvas, reduced) {
  const { width, height, data } = canvas;
  let total = 0;
  let worst = 0;
  let at = [0, 0];
  for (let by = 0; by < height; by += BLOCK) {
    for (let bx = 0; bx < width; bx += BLOCK) {
      let sum = 0;
      let n = 0;
      for (let y = by; y < Math.min(by + BLOCK, height); y += 1) {
        for (let x = bx; x < Math.min(bx + BLOCK, width); x += 1, n += 3) {
          for (let c = 0; c < 3; c += 1)
            sum += Math.abs(data[(y * width + x) * 4 + c] - reduced[(y * width + x) * 3 + c]);
        }
      }
      total += sum;
      if (sum / n > worst) [worst, at] = [sum / n, [bx, by]];
    }
  }
  return { mean: total / (width * height * 3), worst, at };
}

test("the preview shows what the export writes, for every look", { timeout: 600_000 }, async () => {
  const { page, errors } = await openPage(env);
  await createAccount(page);
  await createProject(page, { name: "Teste cor" });
  await importFolder(page, env.host, path.join(env.work, "fotos"), 1);
  await navEntry(page, "Pre-edicao").click();
  const project = await storedProject(page, "Teste cor");

  const results = [];
  let previous = null;
  for (const [index, [name, look]] of LOOKS.entries()) {
    if (index > 0) {
      await page.locator(".manual-preset-bar input[type=file]").setInputFiles({
        name: "look.json",
        mimeType: "application/json",
        buffer: Buffer.from(JSON.stringify(look)),
      });
    }
    const canvas = await settledCanvas(page, previous);
    previous = canvas.base64;
    await page.waitForFunction(() => !document.querySelector(".manual-save-status .spin"));
    const destination = path.join(env.work, `export-${index}`);
    mkdirSync(destination);
    await env.host.setDialogAnswers([destination]);
    const result = await invoke(page, "export_project_photos", {
      payload: { projectId: project.id, onlySelected: false, outputMode: "new", exportScope: "all" },
    });
    assert.equal(result.exportedTotal, 1, name);
    const [file] = readdirSync(result.outputFolder).filter((entry) => entry.endsWith(".jpg"));
    const exported = decoded(path.join(result.outputFolder, file));
    results.push({ name, ...difference(canvas, areaAverage(exported, canvas.width, canvas.height)) });
  }
  console.log(
    results.map(({ name, mean, worst, at }) => `${name}: ${mean.toFixed(2)} / ${worst.toFixed(2)} at ${at}`).join("\n"),
  );
  const [route] = results;
  for (const { name, mean, worst } of results.slice(1)) {
    assert.ok(
      mean <= route.mean + 1.5,
      `${name}: mean ${mean.toFixed(2)} against the route's ${route.mean.toFixed(2)}`,
    );
    assert.ok(
      worst <= route.worst + 6,
      `${name}: worst block ${worst.toFixed(2)} against the route's ${route.worst.toFixed(2)}`,
    );
  }
  assert.deepEqual(errors, []);
});
