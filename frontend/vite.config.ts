import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";

export default defineConfig({
  plugins: [react()],
  base: "/",
  build: {
    outDir: "dist",
    emptyOutDir: true,
    // The page ships as one script and one stylesheet.
    cssCodeSplit: false,
    assetsInlineLimit: 0,
  },
  test: {
    environment: "node",
    // A zone west of UTC, where reading a date-only text as UTC midnight would show the day before.
    env: { TZ: "America/Sao_Paulo" },
    include: ["src/**/*.test.ts", "src/**/*.test.tsx"],
  },
});
