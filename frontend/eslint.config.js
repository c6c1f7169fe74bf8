import js from "@eslint/js";
import reactHooks from "eslint-plugin-react-hooks";
import globals from "globals";
import { defineConfig } from "eslint/config";
import tseslint from "typescript-eslint";

export default defineConfig(
  { ignores: ["dist/", "node_modules/"] },
  js.configs.recommended,
  tseslint.configs.recommended,
  {
    files: ["src/**/*.{ts,tsx,js}", "bench/**/*.{ts,js}"],
    languageOptions: { globals: globals.browser },
  },
  {
    files: ["src/**/*.{ts,tsx}"],
    extends: [reactHooks.configs.flat["recommended-latest"]],
    rules: {
      // A missing dependency is a stale value on screen: an error, not a warning.
      "react-hooks/exhaustive-deps": "error",
    },
  },
  {
    files: ["e2e/**/*.mjs", "bench/**/*.mjs", "*.{js,ts}"],
    languageOptions: { globals: globals.node },
  },
  {
    // The functions these tests hand to page.evaluate run in the browser.
    files: ["e2e/**/*.mjs", "bench/**/*.mjs"],
    languageOptions: { globals: globals.browser },
  },
);
