import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { AppShell } from "./app/AppShell";
// The stylesheets in cascade order, which settles rules of equal weight.
import "./styles/tokens.css";
import "./styles/base.css";
import "./styles/login.css";
import "./styles/frame.css";
import "./styles/dashboard.css";
import "./styles/projects.css";
import "./styles/library.css";
import "./styles/export.css";
import "./styles/preedit.css";
import "./styles/agent.css";
import "./styles/narrow.css";

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <AppShell />
  </StrictMode>,
);
